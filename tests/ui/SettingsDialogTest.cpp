// The settings dialog driven through the real main window: values applied
// to the next run and remembered across two program starts (a test HOME),
// malformed values refused with nothing applied, the start-up precedence,
// and a pasted cookie that reaches the server but no file.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "EventLoopWait.h"
#include "net/FetchSettings.h"
#include "net/HttpFetch.h"
#include "sim/Simulator.h"
#include "ui/main/MainWindow.h"
#include "ui/mining/MiningWindow.h"
#include "ui/mining/MiningWindowManager.h"
#include "ui/settings/RememberedSettings.h"
#include "ui/settings/SettingsDialog.h"
#include "ui/settings/SettingsResolution.h"
#include "ui/startup/AppContext.h"
#include "ui/startup/StartupOptions.h"

using namespace mofeng;

namespace {

// One program start as GuiProgram makes it: remembered settings resolved
// after the command line and the environment, then the context and window.
struct Program {
    explicit Program(const ui::StartupOptions& options = {},
                     const net::Environment& environment = nullptr) {
        std::string error;
        const bool resolved = ui::ResolveStartupSettings(
            options, environment, ui::LoadRememberedSettings(), startup, error);
        if (!resolved) {
            qFatal("start-up settings refused: %s", error.c_str());
        }
        startup.run.Apply();
        context = std::make_unique<ui::AppContext>(
            startup.run.endpoints,
            ui::WebPages::FromEnvironment(QCoreApplication::applicationDirPath()));
        context->SetSettings(startup.applied);
        context->SetJobs(startup.applied.jobs);
        window = std::make_unique<ui::MainWindow>(*context);
        window->show();
    }

    // Ctrl+, in the main window; the dialog it opened.
    ui::SettingsDialog* OpenSettings() {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) {
            qWarning("the main window did not become active");
        }
        QTest::keyClick(window.get(), Qt::Key_Comma, Qt::ControlModifier);
        return window->findChild<ui::SettingsDialog*>(QStringLiteral("settingsDialog"));
    }

    ui::StartupSettings startup;
    std::unique_ptr<ui::AppContext> context;
    std::unique_ptr<ui::MainWindow> window;
};

QLineEdit* Edit(QWidget* dialog, const char* name) {
    return dialog->findChild<QLineEdit*>(QLatin1String(name));
}

void ClickOk(ui::SettingsDialog* dialog) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("确定")) {
            button->click();
        }
    }
}

QByteArray SettingsFileBytes() {
    QSettings settings;
    settings.sync();
    QFile file(settings.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file under folder that holds needle.
QStringList FilesHolding(const QString& folder, const QByteArray& needle) {
    QStringList holding;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle)) {
            holding << file.fileName();
        }
    }
    return holding;
}

}  // namespace

class SettingsDialogTest final : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        QSettings().clear();
        net::RunSettings{}.Apply();  // later tests fetch with the defaults
    }

    void AppliedToTheNextRunAndRememberedAcrossTwoStarts() {
        QTemporaryDir folder;
        const QString cookieFile = folder.filePath(QStringLiteral("cookies.txt"));
        std::ofstream(QFile::encodeName(cookieFile).toStdString())
            << "127.0.0.1\tFALSE\t/\tFALSE\t0\tfromfile\tv1\n";
        const QString caFile = folder.filePath(QStringLiteral("ca.pem"));
        std::ofstream(QFile::encodeName(caFile).toStdString())
            << "-----BEGIN CERTIFICATE-----\nAA==\n-----END CERTIFICATE-----\n";
        {
            Program first;
            ui::SettingsDialog* dialog = first.OpenSettings();
            QVERIFY(dialog != nullptr && dialog->isVisible());
            QCOMPARE(dialog->windowTitle(), QStringLiteral("设置"));
            QCOMPARE(Edit(dialog, "retries")->text(), QStringLiteral("2"));  // the defaults
            QCOMPARE(Edit(dialog, "stallTimeoutS")->text(), QStringLiteral("60"));
            QCOMPARE(Edit(dialog, "indexUrl")->text(), QStringLiteral("https://shu.taobao.com"));
            QCOMPARE(Edit(dialog, "cookie")->echoMode(), QLineEdit::Password);
            Edit(dialog, "retries")->setText(QStringLiteral("5"));
            Edit(dialog, "delayMs")->setText(QStringLiteral("10"));
            Edit(dialog, "connectTimeoutS")->setText(QStringLiteral("7"));
            Edit(dialog, "stallTimeoutS")->setText(QStringLiteral(" 9 "));
            Edit(dialog, "proxy")->setText(QStringLiteral("socks5://127.0.0.1:1080"));
            Edit(dialog, "cookieFile")->setText(cookieFile);
            Edit(dialog, "caFile")->setText(caFile);
            Edit(dialog, "cookie")->setText(QStringLiteral("sess=pasted-secret-42"));
            Edit(dialog, "indexUrl")->setText(QStringLiteral("http://127.0.0.1:9/"));
            dialog->findChild<QSpinBox*>(QStringLiteral("jobs"))->setValue(4);
            dialog->findChild<QCheckBox*>(QStringLiteral("restoreSession"))->setChecked(false);
            QVERIFY(!dialog->findChild<QCheckBox*>(QStringLiteral("suggestionTags"))->isChecked());
            dialog->findChild<QCheckBox*>(QStringLiteral("suggestionTags"))->setChecked(true);
            ClickOk(dialog);
            QTRY_VERIFY(first.window->findChild<ui::SettingsDialog*>() == nullptr);

            // What the next run reads.
            QCOMPARE(first.context->Jobs(), 4);
            QCOMPARE(first.context->Endpoints().indexBase, std::string("http://127.0.0.1:9"));
            QCOMPARE(first.context->Endpoints().searchBase, std::string("https://s.taobao.com"));
            const auto fetch = net::CurrentFetchSettings();
            QCOMPARE(fetch->retries, 5);
            QCOMPARE(fetch->minInterval.count(), 10);
            QCOMPARE(fetch->proxy, std::string("socks5://127.0.0.1:1080"));
            QCOMPARE(fetch->caFile, QFile::encodeName(caFile).toStdString());
            QCOMPARE(fetch->login.fromFile.size(), std::size_t(1));
            QCOMPARE(fetch->login.pasted.size(), std::size_t(1));
            QCOMPARE(net::CurrentTransportLimits().connectTimeout.count(), 7000);
            QCOMPARE(net::CurrentTransportLimits().stallTimeout.count(), 9000);
            // Reopened in the same program, the pasted cookie is still there.
            ui::SettingsDialog* again = first.OpenSettings();
            QCOMPARE(Edit(again, "cookie")->text(), QStringLiteral("sess=pasted-secret-42"));
            again->reject();
        }
        QVERIFY(!SettingsFileBytes().isEmpty());
        QVERIFY(!SettingsFileBytes().contains("pasted-secret-42"));
        net::RunSettings{}.Apply();

        Program second;
        QCOMPARE(second.context->Jobs(), 4);
        QCOMPARE(second.context->Endpoints().indexBase, std::string("http://127.0.0.1:9"));
        QCOMPARE(net::CurrentFetchSettings()->retries, 5);
        QVERIFY(net::CurrentFetchSettings()->login.pasted.empty());
        QCOMPARE(net::CurrentFetchSettings()->login.fromFile.size(), std::size_t(1));
        ui::SettingsDialog* dialog = second.OpenSettings();
        const std::map<const char*, QString> shown = {
            {"retries", QStringLiteral("5")},
            {"delayMs", QStringLiteral("10")},
            {"connectTimeoutS", QStringLiteral("7")},
            {"stallTimeoutS", QStringLiteral("9")},
            {"proxy", QStringLiteral("socks5://127.0.0.1:1080")},
            {"cookieFile", cookieFile},
            {"caFile", caFile},
            {"cookie", QString()},
            {"indexUrl", QStringLiteral("http://127.0.0.1:9")},
            {"searchUrl", QStringLiteral("https://s.taobao.com")},
        };
        for (const auto& [name, text] : shown) {
            QCOMPARE(Edit(dialog, name)->text(), text);
        }
        QCOMPARE(dialog->findChild<QSpinBox*>(QStringLiteral("jobs"))->value(), 4);
        QVERIFY(!dialog->findChild<QCheckBox*>(QStringLiteral("restoreSession"))->isChecked());
        QVERIFY(dialog->findChild<QCheckBox*>(QStringLiteral("suggestionTags"))->isChecked());
        QVERIFY(second.context->Settings().suggestionTags);
        dialog->reject();
    }

    void CheckButtonJudgesTheEnteredAddressesOnAWorker() {
        sim::SimulatorOptions slow;
        slow.latencyMs = 300;  // long enough to see the dialog answer meanwhile
        sim::Simulator simulator(slow);
        QVERIFY(simulator.Start());
        Program program;
        ui::SettingsDialog* dialog = program.OpenSettings();
        QVERIFY(dialog != nullptr);
        const QString base = QString::fromStdString(simulator.BaseUrl());
        Edit(dialog, "searchUrl")->setText(base);
        Edit(dialog, "indexUrl")->setText(QStringLiteral("http://127.0.0.1:1"));
        Edit(dialog, "suggestUrl")->setText(base);
        auto* check = dialog->findChild<QPushButton*>(QStringLiteral("checkEndpoints"));
        QVERIFY(check != nullptr);
        QCOMPARE(check->text(), QStringLiteral("检测接口"));
        check->click();
        QVERIFY(!check->isEnabled());  // returned at once: the requests run on a worker
        QVERIFY(dialog->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(check->isEnabled(), 20000);
        const QString verdicts = dialog->CheckText();
        QVERIFY2(verdicts.contains(QStringLiteral("搜索页：可用（宝贝数量 ")),
                 qPrintable(verdicts));
        QVERIFY2(verdicts.contains(QStringLiteral("指数：无法连接（连接失败）")),
                 qPrintable(verdicts));
        QVERIFY(verdicts.contains(QStringLiteral("联想词：可用")));
        QCOMPARE(simulator.RequestCount(), std::uint64_t(2));
        // Checking applies nothing.
        QCOMPARE(program.context->Endpoints().searchBase, std::string("https://s.taobao.com"));
        // Closing mid-check cancels it without waiting for the replies.
        check->click();
        dialog->reject();
        QTRY_VERIFY(program.window->findChild<ui::SettingsDialog*>() == nullptr);
    }

    void SearchSourceAndH5UrlAreAppliedAndRemembered() {
        {
            Program first;
            ui::SettingsDialog* dialog = first.OpenSettings();
            QVERIFY(dialog != nullptr);
            auto* source = dialog->findChild<QComboBox*>(QStringLiteral("searchSource"));
            QCOMPARE(source->currentData().toString(), QStringLiteral("page"));
            QCOMPARE(Edit(dialog, "h5Url")->text(), QStringLiteral("https://h5api.m.taobao.com"));
            source->setCurrentIndex(source->findData(QStringLiteral("h5")));
            Edit(dialog, "h5Url")->setText(QStringLiteral("ftp://127.0.0.1"));
            ClickOk(dialog);
            QVERIFY(dialog->isVisible());
            QVERIFY2(dialog->ErrorText().contains(QStringLiteral("「h5 接口」")),
                     qPrintable(dialog->ErrorText()));
            QCOMPARE(first.context->Endpoints().searchSource, net::SearchSource::Page);
            Edit(dialog, "h5Url")->setText(QStringLiteral("http://127.0.0.1:9"));
            ClickOk(dialog);
            QTRY_VERIFY(first.window->findChild<ui::SettingsDialog*>() == nullptr);
            QCOMPARE(first.context->Endpoints().searchSource, net::SearchSource::H5);
            QCOMPARE(first.context->Endpoints().h5Base, std::string("http://127.0.0.1:9"));
        }
        Program second;
        QCOMPARE(second.context->Endpoints().searchSource, net::SearchSource::H5);
        QCOMPARE(second.context->Endpoints().h5Base, std::string("http://127.0.0.1:9"));
    }

    void MalformedValuesAreRefusedWithNothingApplied() {
        Program program;
        const std::tuple<const char*, QString, QString> cases[] = {
            {"indexUrl", QStringLiteral("ftp://127.0.0.1"),
             QStringLiteral("「指数」不是可用的地址")},
            {"searchUrl", QStringLiteral("http://"), QStringLiteral("「搜索页」")},
            {"suggestUrl", QStringLiteral("127.0.0.1:80/path"), QStringLiteral("「联想词」")},
            {"retries", QStringLiteral("11"), QStringLiteral("0 到 10")},
            {"delayMs", QStringLiteral("-1"), QStringLiteral("「请求间隔」")},
            {"connectTimeoutS", QStringLiteral("0"), QStringLiteral("「连接超时」")},
            {"stallTimeoutS", QStringLiteral("1e3"), QStringLiteral("「无响应超时」")},
            {"cookieFile", QStringLiteral("/nonexistent/cookies.txt"),
             QStringLiteral("「Cookie 文件」")},
            {"cookie", QStringLiteral("novalue"), QStringLiteral("「Cookie」")},
            {"caFile", QStringLiteral("/nonexistent/ca.pem"),
             QStringLiteral("「证书颁发机构文件」")},
            {"proxy", QStringLiteral("ftp://user:hidden-pw@127.0.0.1"), QStringLiteral("「代理」")},
        };
        for (const auto& [name, text, message] : cases) {
            ui::SettingsDialog* dialog = program.OpenSettings();
            Edit(dialog, "retries")->setText(QStringLiteral("7"));  // valid, must not apply
            dialog->findChild<QSpinBox*>(QStringLiteral("jobs"))->setValue(9);
            Edit(dialog, name)->setText(text);
            ClickOk(dialog);
            QVERIFY2(dialog->isVisible(), name);
            QVERIFY2(dialog->ErrorText().contains(message), qPrintable(dialog->ErrorText()));
            QVERIFY(dialog->ErrorText().contains(QStringLiteral("未应用")));
            QVERIFY(!dialog->ErrorText().contains(QStringLiteral("hidden-pw")));
            QCOMPARE(net::CurrentFetchSettings()->retries, 2);
            QCOMPARE(program.context->Jobs(), 1);
            QCOMPARE(program.context->Endpoints().indexBase, std::string("https://shu.taobao.com"));
            QVERIFY(!QSettings().contains(QLatin1String(ui::kRetriesKey)));
            QVERIFY(!QSettings().contains(QLatin1String(ui::kJobsKey)));
            dialog->reject();
            QTRY_VERIFY(program.window->findChild<ui::SettingsDialog*>() == nullptr);
        }
    }

    void StartUpTakesOptionsThenDemoThenEnvironmentThenRemembered() {
        ui::SettingsTexts remembered;
        remembered.indexUrl = QStringLiteral("http://remembered.example:81");
        remembered.retries = QStringLiteral("4");
        remembered.cookie = QStringLiteral("a=b");  // never used from here
        const auto environment = [](const char* name) -> const char* {
            return std::string(name) == "MOFENG_INDEX_URL" ? "http://env.example:82" : nullptr;
        };
        ui::StartupOptions explicitUrl;
        explicitUrl.indexUrl = "http://option.example:83";
        ui::StartupOptions demo;
        demo.demo = true;
        struct Case {
            const char* name;
            ui::StartupOptions options;
            net::Environment environment;
            std::string indexBase;  // empty: from the demo
        };
        const Case cases[] = {
            {"remembered", {}, nullptr, "http://remembered.example:81"},
            {"environment", {}, environment, "http://env.example:82"},
            {"demo", demo, environment, ""},
            {"option", explicitUrl, environment, "http://option.example:83"},
        };
        for (const Case& c : cases) {
            ui::StartupSettings resolved;
            std::string error;
            QVERIFY2(
                ui::ResolveStartupSettings(c.options, c.environment, remembered, resolved, error),
                c.name);
            QCOMPARE(resolved.run.indexFromDemo, c.indexBase.empty());
            if (!c.indexBase.empty()) {
                QCOMPARE(resolved.run.endpoints.indexBase, c.indexBase);
            }
            QCOMPARE(resolved.run.fetch.retries, 4);
            QVERIFY(resolved.run.fetch.login.pasted.empty());
            QVERIFY(resolved.applied.cookie.isEmpty());
        }

        // A remembered value that no longer resolves leaves all of them out,
        // but the program still starts; a bad environment still refuses.
        remembered.cookieFile = QStringLiteral("/nonexistent/cookies.txt");
        ui::StartupSettings resolved;
        std::string error;
        QVERIFY(ui::ResolveStartupSettings({}, nullptr, remembered, resolved, error));
        QVERIFY(!resolved.ignored.empty());
        QCOMPARE(resolved.run.fetch.retries, 2);
        QCOMPARE(resolved.run.endpoints.indexBase, std::string("https://shu.taobao.com"));
        const auto bad = [](const char* name) -> const char* {
            return std::string(name) == "MOFENG_SEARCH_URL" ? "localhost:1" : nullptr;
        };
        QVERIFY(!ui::ResolveStartupSettings({}, bad, remembered, resolved, error));
        QVERIFY(error.find("MOFENG_SEARCH_URL") != std::string::npos);
    }

    void PastedCookieReachesTheServerAndNoFile() {
        QTemporaryDir logFolder;
        sim::SimulatorOptions options;
        options.requireCookie = "sess=abc123XYZ";
        options.logPath = logFolder.filePath(QStringLiteral("sim.log")).toStdString();
        sim::Simulator simulator(options);
        QVERIFY(simulator.Start());
        ui::StartupOptions urls;
        urls.searchUrl = urls.indexUrl = urls.suggestUrl = simulator.BaseUrl();
        Program program(urls);
        ui::SettingsDialog* dialog = program.OpenSettings();
        Edit(dialog, "cookie")->setText(QStringLiteral("sess=abc123XYZ; other=1"));
        ClickOk(dialog);
        QTRY_VERIFY(program.window->findChild<ui::SettingsDialog*>() == nullptr);
        // A settings change before the run reaches it: a mining run with the
        // cookie is let through instead of meeting the login page.
        ui::MiningWindow* mining = program.window->MiningWindows().Open();
        mining->findChild<QLineEdit*>(QStringLiteral("编辑框_关键词"))
            ->setText(QStringLiteral("连衣裙"));
        mining->findChild<QLineEdit*>(QStringLiteral("编辑框_关键词1"))
            ->setText(QStringLiteral("裙"));
        mining->findChild<QComboBox*>(QStringLiteral("组合框1"))->setCurrentIndex(0);
        mining->StartMining();
        QVERIFY(RunEventLoopUntil([&] { return !mining->IsRunning(); }));
        QVERIFY(mining->Model().rowCount() > 0);
        mining->close();
        program.window->close();
        program.window.reset();

        QFile log(QString::fromStdString(options.logPath));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("abc123XYZ"));
        QVERIFY(FilesHolding(QDir::homePath(), "abc123XYZ").isEmpty());
        QVERIFY(!SettingsFileBytes().contains("abc123XYZ"));
    }
};

int main(int argc, char** argv) {
    // A HOME of its own, so the settings and the session start empty and the
    // seller's own are never touched.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mofeng-settings-test"));
    SettingsDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SettingsDialogTest.moc"
