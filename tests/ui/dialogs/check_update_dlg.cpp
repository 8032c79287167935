// The update check against the update service's stand-in on a loopback port: every outcome
// of a check the user asked for and of the silent start-up check, the failures (no address,
// a closed port, a missing or broken document, a stalled reply), two requests answered by
// one check, the address offered for download as written, and the check thread stopped at
// once when the dialog goes in the middle of a fetch. No browser opens: a test handler takes
// the addresses that the dialog opens.

#include "../../appcore/SceneTestUtil.h"
#include "../../appcore/UpdateServerTestUtil.h"
#include "DialogTestUtil.h"
#include "MessageBoxAnswerer.h"

#include "appcore/AppSettings.h"
#include "appcore/FirmwareMgr.h"
#include "appcore/MessageCatalog.h"
#include "ui/dialogs/CheckUpdateDlg.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QTcpServer>
#include <QUrl>
#include <gtest/gtest.h>
#include <vector>

namespace {

using dialogtest::KeepGeneralSettings;
using scenetest::processUntil;

const QString kAppInfo = QString::fromLatin1(_CheckUpdateThd::kAppInfoPath);

// Takes the addresses that QDesktopServices::openUrl is given for http and https.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() {
        QDesktopServices::setUrlHandler("http", this, "open");
        QDesktopServices::setUrlHandler("https", this, "open");
    }
    ~UrlCatcher() override {
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("https");
    }
    std::vector<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

// The outcomes a dialog's check thread reports from now on, received on this thread after
// the dialog's own slot has taken each.
struct Outcome {
    bool newer;
    bool failed;
    QString url;
};
class Outcomes : public QObject {
public:
    explicit Outcomes(CheckUpdateDlg& dialog) {
        connect(&dialog.checkThread(), &_CheckUpdateThd::checkDone, this,
                [this](bool newer, bool failed, const QString& url) {
                    list.push_back({newer, failed, url});
                });
    }
    bool waitFor(size_t n) {
        return processUntil([&] { return list.size() >= n; });
    }
    std::vector<Outcome> list;
};

// Waits until the dialog's thread has reported n checks and has no request left, then lets
// the dialog take the last answer.
bool waitChecked(CheckUpdateDlg& dialog, int n) {
    _CheckUpdateThd& thread = dialog.checkThread();
    const bool done = processUntil([&] { return thread.checks() >= n && !thread.isRequested(); });
    // The answer was queued before the request was cleared.
    QCoreApplication::processEvents();
    return done;
}

_CheckUpdateThd::Config configFor(const QString& base, int idleTimeoutMs = 30000) {
    _CheckUpdateThd::Config config;
    config.baseUrl = base;
    config.idleTimeoutMs = idleTimeoutMs;
    return config;
}

// Sets the start-up check for the dialogs made in the scope.
class StartUpCheck : public KeepGeneralSettings {
public:
    explicit StartUpCheck(bool on) { AppSettings::generalSettings().autoCheckUpdate = on; }
};

// A check the user asks for: the boxes it showed (the question answered with answer) and the
// outcome reported.
struct Asked {
    std::vector<BoxSeen> boxes;
    std::vector<Outcome> outcomes;
};
Asked askUser(CheckUpdateDlg& dialog, QMessageBox::StandardButton answer = QMessageBox::Cancel) {
    Outcomes outcomes(dialog);
    Asked asked;
    asked.boxes = answerBoxes([&] { dialog.exec(); }, {answer});
    EXPECT_FALSE(dialog.isVisible()) << "the checking box stayed open";
    EXPECT_TRUE(outcomes.waitFor(1)) << "no outcome reported";
    asked.outcomes = outcomes.list;
    return asked;
}

// The start-up check of a new dialog on config: the boxes it showed.
std::vector<BoxSeen> startUp(const _CheckUpdateThd::Config& config,
                             QMessageBox::StandardButton answer = QMessageBox::Cancel) {
    StartUpCheck on(true);
    CheckUpdateDlg dialog(config, nullptr);
    return answerBoxes([&] { EXPECT_TRUE(waitChecked(dialog, 1)); }, {answer});
}

enum Said { Newer, Latest, Failure };

void expectSaid(const std::vector<BoxSeen>& boxes, Said said, const std::string& what) {
    ASSERT_EQ(boxes.size(), 1u) << what;
    switch (said) {
    case Newer:
        EXPECT_EQ(boxes[0].title, "Information") << what;
        EXPECT_EQ(boxes[0].text, MessageCatalog::text(255)) << what;
        EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok | QMessageBox::Cancel) << what;
        break;
    case Latest:
        EXPECT_EQ(boxes[0].title, "Information") << what;
        EXPECT_EQ(boxes[0].text, MessageCatalog::text(254)) << what;
        break;
    case Failure:
        EXPECT_EQ(boxes[0].title, "Error") << what;
        EXPECT_EQ(boxes[0].text, MessageCatalog::text(224)) << what;
        EXPECT_EQ(boxes[0].icon, QMessageBox::Warning) << what;
        break;
    }
}

TEST(CheckUpdateDlg, TellsEveryOutcomeOfTheDocumentWhenAskedAndOnlyANewerOneAtStartUp) {
    UpdateServer server;
    ASSERT_FALSE(server.base().isEmpty());
    const QString dl = "http://127.0.0.1:9/get/Ulmasquire-setup.exe";
    const struct {
        const char* what;
        QByteArray document; // empty: none, the service answers 404
        Said said;
        QString url; // the download address reported
    } cases[] = {
        {"3.1.9 is newer as text", "win32Ver=3.1.9\nwin32Url=" + dl.toUtf8() + "\n", Newer, dl},
        {"3.10.0 is newer as text", "win32Ver=3.10.0\nwin32Url=" + dl.toUtf8() + "\n", Newer, dl},
        {"the same version", "win32Ver=3.1.20150615\nwin32Url=" + dl.toUtf8() + "\n", Latest, ""},
        {"an older version", "win32Ver=3.1.2015\r\nwin32Url=" + dl.toUtf8() + "\r\n", Latest, ""},
        {"keys under [General]", "[General]\nwin32Ver=4.0\nwin32Url=" + dl.toUtf8() + "\n", Newer,
         dl},
        {"other platforms' keys and sections",
         "mac32Ver=9\nwin64Ver=9\nwin32Url=" + dl.toUtf8() +
             "\nwin32Ver=3.1.20150615\n[linux]\nwin32Ver=9\n",
         Latest, ""},
        {"an address with commas",
         "win32Ver=3.2\nwin32Url=http://127.0.0.1:9/get?files=a,b,c&v=3.2\n", Newer,
         "http://127.0.0.1:9/get?files=a,b,c&v=3.2"},
        {"a quoted address", "win32Ver=3.2\nwin32Url=\"http://127.0.0.1:9/a,b\"\n", Newer,
         "http://127.0.0.1:9/a,b"},
        {"a newer version without an address", "win32Ver=3.2\nwin32Url=\n", Latest, ""},
        {"keys only in another section", "[win]\nwin32Ver=4.0\nwin32Url=" + dl.toUtf8() + "\n",
         Failure, ""},
        {"no address key", "win32Ver=4.0\n", Failure, ""},
        {"no version key", "win32Url=" + dl.toUtf8() + "\n", Failure, ""},
        {"not a document", "<html>moved</html>", Failure, ""},
        {"a newer version at a local file", "win32Ver=3.2\nwin32Url=file:///etc/passwd\n", Failure,
         ""},
        {"no document (404)", "", Failure, ""},
    };
    for (const auto& c : cases) {
        if (c.document.isEmpty())
            server.remove("appInfo");
        else
            server.write("appInfo", c.document);
        const bool newer = c.said == Newer;
        const bool failed = c.said == Failure;
        {
            StartUpCheck off(false);
            CheckUpdateDlg dialog(configFor(server.base()), nullptr);
            const Asked asked = askUser(dialog);
            expectSaid(asked.boxes, c.said, c.what);
            ASSERT_EQ(asked.outcomes.size(), 1u) << c.what;
            EXPECT_EQ(asked.outcomes[0].newer, newer) << c.what;
            EXPECT_EQ(asked.outcomes[0].failed, failed) << c.what;
            EXPECT_EQ(asked.outcomes[0].url, c.url) << c.what;
        }
        const std::vector<BoxSeen> silent = startUp(configFor(server.base()));
        if (newer)
            expectSaid(silent, Newer, std::string(c.what) + " at start-up");
        else
            EXPECT_TRUE(silent.empty()) << c.what << " at start-up";
    }
    EXPECT_EQ(server.count(kAppInfo), 2 * int(std::size(cases)));
    for (const QString& path : server.requests())
        EXPECT_EQ(path, kAppInfo);
}

TEST(CheckUpdateDlg, OkOpensTheDownloadAddressAsWrittenAndCancelOpensNothing) {
    UpdateServer server;
    const QString dl = "http://127.0.0.1:9/get?files=setup,notes&lang=en_US";
    server.write("appInfo", "win32Ver=3.2\nwin32Url=" + dl.toUtf8() + "\n");
    UrlCatcher catcher;
    StartUpCheck off(false);
    CheckUpdateDlg dialog(configFor(server.base()), nullptr);
    expectSaid(askUser(dialog, QMessageBox::Cancel).boxes, Newer, "Cancel");
    EXPECT_TRUE(catcher.opened.empty());
    expectSaid(askUser(dialog, QMessageBox::Ok).boxes, Newer, "Ok");
    ASSERT_EQ(catcher.opened.size(), 1u);
    EXPECT_EQ(catcher.opened[0].toString(), dl);
    // A newer version found by the start-up check is offered as well.
    EXPECT_EQ(startUp(configFor(server.base()), QMessageBox::Ok).size(), 1u);
    ASSERT_EQ(catcher.opened.size(), 2u);
    EXPECT_EQ(catcher.opened[1].toString(), dl);
}

// Failures of the service itself, each a failure when asked and silent at start-up; no
// address asks nobody at all.
TEST(CheckUpdateDlg, AnUnreachableServiceIsAFailureWhenAskedAndSilentAtStartUp) {
    UpdateServer failing({"--error", kAppInfo});
    failing.write("appInfo", "win32Ver=3.2\nwin32Url=http://127.0.0.1:9/\n");
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString closedBase = QString("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    const struct {
        const char* what;
        QString base;
    } cases[] = {
        {"no address", ""},
        {"blanks for an address", "  "},
        {"not a web address", "file:///tmp"},
        {"a closed port", closedBase},
        {"a server error", failing.base()},
    };
    for (const auto& c : cases) {
        {
            StartUpCheck off(false);
            CheckUpdateDlg dialog(configFor(c.base), nullptr);
            const Asked asked = askUser(dialog);
            expectSaid(asked.boxes, Failure, c.what);
            ASSERT_EQ(asked.outcomes.size(), 1u) << c.what;
            EXPECT_TRUE(asked.outcomes[0].failed) << c.what;
        }
        EXPECT_TRUE(startUp(configFor(c.base)).empty()) << c.what;
    }
    EXPECT_EQ(failing.count(kAppInfo), 2);
}

TEST(CheckUpdateDlg, AStalledReplyFailsAfterTheTransferTimeoutAndALaterCheckWorks) {
    UpdateServer server({"--stall-once", kAppInfo});
    server.write("appInfo", "win32Ver=3.1.20150615\nwin32Url=\n");
    StartUpCheck off(false);
    CheckUpdateDlg dialog(configFor(server.base(), 300), nullptr);
    QElapsedTimer clock;
    clock.start();
    expectSaid(askUser(dialog).boxes, Failure, "stalled");
    EXPECT_GE(clock.elapsed(), 250);
    // The later check must not time out however slowly the server answers.
    dialog.checkThread().setIdleTimeoutMs(kStuckMs);
    expectSaid(askUser(dialog).boxes, Latest, "after the stall");
    EXPECT_EQ(server.count(kAppInfo), 2);
}

TEST(CheckUpdateDlg, TwoRequestsBeforeTheAnswerMakeOneCheckAndOneAnswer) {
    UpdateServer server({"--delay", kAppInfo + "=400"});
    server.write("appInfo", "win32Ver=3.1.20150615\nwin32Url=\n");
    StartUpCheck on(true);
    CheckUpdateDlg dialog(configFor(server.base()), nullptr);
    EXPECT_TRUE(dialog.checkThread().isRequested());
    // The user asks while the start-up check waits for its answer, which then answers the
    // user, no longer silently.
    const Asked asked = askUser(dialog);
    expectSaid(asked.boxes, Latest, "one answer");
    EXPECT_EQ(asked.outcomes.size(), 1u);
    EXPECT_EQ(dialog.checkThread().checks(), 1);
    EXPECT_EQ(server.count(kAppInfo), 1);
}

TEST(CheckUpdateDlg, TheStartUpCheckIsRequestedOnlyWhenSwitchedOn) {
    UpdateServer server({"--delay", kAppInfo + "=200"});
    server.write("appInfo", "win32Ver=3.1.20150615\nwin32Url=\n");
    {
        StartUpCheck off(false);
        CheckUpdateDlg dialog(configFor(server.base()), nullptr);
        EXPECT_FALSE(dialog.checkThread().isRequested());
    }
    StartUpCheck on(true);
    CheckUpdateDlg dialog(configFor(server.base()), nullptr);
    EXPECT_TRUE(dialog.checkThread().isRequested());
    EXPECT_TRUE(answerBoxes([&] { EXPECT_TRUE(waitChecked(dialog, 1)); }).empty());
    EXPECT_EQ(server.count(kAppInfo), 1);
}

TEST(CheckUpdateDlg, TheApplicationsDialogAsksTheServiceOfTheEnvironment) {
    UpdateServer server;
    server.write("appInfo", "win32Ver=3.1.20150615\nwin32Url=\n");
    qputenv(FirmwareMgr::kBaseUrlVariable, server.base().toUtf8());
    const _CheckUpdateThd::Config config = _CheckUpdateThd::applicationConfig();
    qunsetenv(FirmwareMgr::kBaseUrlVariable);
    EXPECT_EQ(config.baseUrl, server.base());
    qputenv(FirmwareMgr::kBaseUrlVariable, (server.base() + "/").toUtf8());
    StartUpCheck off(false);
    CheckUpdateDlg dialog;
    qunsetenv(FirmwareMgr::kBaseUrlVariable);
    EXPECT_EQ(dialog.windowTitle(), "Check for Updates");
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), "<font size=5>Checking for Updates...</font>");
    expectSaid(askUser(dialog).boxes, Latest, "from the environment");
    EXPECT_EQ(server.requests(), QStringList({kAppInfo}));
}

// Closing the program destroys the dialog: in the middle of a fetch that would otherwise wait
// for its timeouts or the server (the stuck limit), the thread must end at once, and no answer
// may arrive afterwards.
TEST(CheckUpdateDlg, GoingInTheMiddleOfAFetchEndsTheThreadAtOnce) {
    const struct {
        const char* what;
        QStringList modes;
    } cases[] = {
        {"a stalled reply", {"--stall", kAppInfo}},
        {"a reply not yet begun", {"--stall-silent", kAppInfo}},
        {"a slow reply", {"--delay", kAppInfo + "=" + QString::number(kStuckMs)}},
    };
    for (const auto& c : cases) {
        UpdateServer server(c.modes);
        server.write("appInfo", "win32Ver=3.2\nwin32Url=http://127.0.0.1:9/\n");
        StartUpCheck on(true);
        QElapsedTimer clock;
        std::vector<BoxSeen> boxes = answerBoxes([&] {
            auto dialog =
                std::make_unique<CheckUpdateDlg>(configFor(server.base(), kStuckMs), nullptr);
            EXPECT_TRUE(processUntil([&] { return server.count(kAppInfo) == 1; })) << c.what;
            clock.start();
            dialog.reset();
            QCoreApplication::processEvents();
        });
        EXPECT_LT(clock.elapsed(), kStuckMs / 4) << c.what;
        EXPECT_TRUE(boxes.empty()) << c.what;
    }
}

} // namespace

#include "check_update_dlg.moc"
