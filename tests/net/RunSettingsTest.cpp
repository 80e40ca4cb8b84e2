#include <gtest/gtest.h>

#include <map>

#include "net/RunSettings.h"

namespace mofeng::net {
namespace {

Environment Fake(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> const char* {
        const auto found = values.find(name);
        return found == values.end() ? nullptr : found->second.c_str();
    };
}

TEST(ResolveRunSettings, ExplicitBeatsDemoBeatsEnvironmentBeatsDefault) {
    SettingsSources sources;
    sources.demo = true;
    sources.indexUrl = "http://127.0.0.1:9001/";
    RunSettings resolved;
    std::string error;
    ASSERT_TRUE(ResolveRunSettings(
        sources,
        Fake({{"MOFENG_SEARCH_URL", "http://env:1"}, {"MOFENG_SUGGEST_URL", "http://env:2"}}),
        resolved, error));
    EXPECT_TRUE(resolved.searchFromDemo);
    EXPECT_FALSE(resolved.indexFromDemo);
    resolved.UseDemoBase("http://127.0.0.1:5000");
    EXPECT_EQ(resolved.endpoints.searchBase, "http://127.0.0.1:5000");
    EXPECT_EQ(resolved.endpoints.indexBase, "http://127.0.0.1:9001");
    EXPECT_EQ(resolved.endpoints.suggestBase, "http://127.0.0.1:5000");

    sources.demo = false;
    ASSERT_TRUE(ResolveRunSettings(sources, Fake({{"MOFENG_SEARCH_URL", "http://env:1"}}), resolved,
                                   error));
    EXPECT_FALSE(resolved.NeedsDemo());
    EXPECT_EQ(resolved.endpoints.searchBase, "http://env:1");
    EXPECT_EQ(resolved.endpoints.suggestBase, EndpointConfig{}.suggestBase);
    EXPECT_EQ(resolved.fetch.retries, 2);
    EXPECT_EQ(resolved.limits.connectTimeout, std::chrono::seconds(30));
    EXPECT_EQ(resolved.limits.stallTimeout, std::chrono::seconds(60));
}

TEST(ResolveRunSettings, EveryMalformedValueIsAnErrorNamingItsSetting) {
    struct Case {
        std::function<void(SettingsSources&)> set;
        std::map<std::string, std::string> environment;
        std::string named;
    };
    const Case cases[] = {
        {[](SettingsSources&) {}, {{"MOFENG_INDEX_URL", "ftp://x"}}, "MOFENG_INDEX_URL"},
        {[](SettingsSources& s) { s.searchUrl = "s.taobao.com"; }, {}, "--search-url"},
        {[](SettingsSources& s) { s.retries = "-1"; }, {}, "--retries"},
        {[](SettingsSources& s) { s.retries = "11"; }, {}, "--retries"},
        {[](SettingsSources& s) { s.delayMs = "1.5"; }, {}, "--delay-ms"},
        {[](SettingsSources& s) { s.connectTimeoutS = "0"; }, {}, "--connect-timeout-s"},
        {[](SettingsSources& s) { s.stallTimeoutS = ""; }, {}, "--stall-timeout-s"},
        {[](SettingsSources& s) { s.proxy = "127.0.0.1:3128"; }, {}, "--proxy"},
        {[](SettingsSources& s) { s.proxy = "ftp://user:secretvalue@127.0.0.1"; }, {}, "--proxy"},
        {[](SettingsSources& s) { s.cookieFile = "/nonexistent/cookies.txt"; },
         {},
         "--cookie-file"},
        {[](SettingsSources& s) { s.cookie = "secretvalue"; }, {}, "--cookie"},
    };
    for (const Case& each : cases) {
        SettingsSources sources;
        each.set(sources);
        RunSettings resolved;
        std::string error;
        EXPECT_FALSE(ResolveRunSettings(sources, Fake(each.environment), resolved, error))
            << each.named;
        EXPECT_EQ(error.find(each.named), 0u) << error;
        EXPECT_EQ(error.find("secretvalue"), std::string::npos);
    }
}

TEST(ResolveRunSettings, ReadsTheFetchSettings) {
    SettingsSources sources;
    sources.retries = "0";
    sources.delayMs = "250";
    sources.proxy = "socks5://127.0.0.1:1080";
    sources.cookie = "Cookie: a=1; b=2";
    sources.connectTimeoutS = "5";
    sources.stallTimeoutS = "7";
    RunSettings resolved;
    std::string error;
    ASSERT_TRUE(ResolveRunSettings(sources, Fake({}), resolved, error)) << error;
    EXPECT_EQ(resolved.fetch.retries, 0);
    EXPECT_EQ(resolved.fetch.minInterval, std::chrono::milliseconds(250));
    EXPECT_EQ(resolved.fetch.proxy, "socks5://127.0.0.1:1080");
    EXPECT_EQ(resolved.fetch.login.pasted.size(), 2u);
    EXPECT_EQ(resolved.limits.connectTimeout, std::chrono::seconds(5));
    EXPECT_EQ(resolved.limits.stallTimeout, std::chrono::seconds(7));
}

}  // namespace
}  // namespace mofeng::net
