// The built program's start-up update check against the update service's stand-in: a newer
// version is offered as the window opens, and quitting while the check waits on a stalled
// reply ends the program at once with 0.

#include "../../appcore/UpdateServerTestUtil.h"
#include "AppDriver.h"
#include "Screenshots.h"

#include "appcore/FirmwareMgr.h"
#include "ui/dialogs/CheckUpdateThd.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char* const kTitle = "^Ulmasquire - ";
const QString kAppInfo = QString::fromLatin1(_CheckUpdateThd::kAppInfoPath);

QApplication& app() {
    static int argc = 1;
    static char name[] = "test_update_exit_gl_e2e";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

// Whether the picture shows more than a plain area.
bool drawn(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width() && colours.size() < 3; x += 4)
            colours.insert(image.pixel(x, y));
    return colours.size() >= 3;
}

// Waits until the server has had n requests for the document.
bool waitForRequests(const UpdateServer& server, int n, int timeoutMs = kStuckMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (server.count(kAppInfo) < n) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// Starts the program on the service at base, with the start-up check on (the default).
bool startOn(AppDriver& driver, const QString& base) {
    qputenv(FirmwareMgr::kBaseUrlVariable, base.toUtf8());
    const bool started = driver.start(QStringLiteral(ULM_APP_EXE), {});
    qunsetenv(FirmwareMgr::kBaseUrlVariable);
    return started;
}

// Presses Escape in the window with the title until it is gone; false when it stays.
bool dismiss(const QString& titleRegex) {
    QDeadlineTimer deadline(kStuckMs);
    for (;;) {
        const qulonglong window = AppDriver::findWindow(titleRegex, 500);
        if (window == 0)
            return true;
        if (deadline.hasExpired())
            return false;
        AppDriver::key(window, {"Escape"});
    }
}

// Chooses the File menu's last entry, Quit, by keyboard.
void quit(qulonglong window) {
    AppDriver::key(window, {"alt+f", "Up", "Return"});
}

TEST(UpdateCheckApp, OffersANewerVersionAtStartUp) {
    app();
    UpdateServer server;
    server.write("appInfo", "win32Ver=3.2\nwin32Url=http://127.0.0.1:9/get?files=a,b\n");
    QTemporaryDir home;
    AppDriver driver(home.path());
    ASSERT_TRUE(startOn(driver, server.base()));
    const qulonglong window = AppDriver::findWindow(kTitle);
    ASSERT_NE(window, 0u);
    const qulonglong question = AppDriver::findWindow("^Information$");
    ASSERT_NE(question, 0u) << "no offer of the newer version";
    // The box as drawn: its picture stays plain until it paints.
    QImage offer;
    QDeadlineTimer deadline(kStuckMs);
    while (!drawn(offer) && !deadline.hasExpired()) {
        QThread::msleep(100);
        offer = AppDriver::shot(question);
    }
    keepScreenshot(offer, "app-update-offer");
    // Cancel: no browser is opened.
    ASSERT_TRUE(dismiss("^Information$")) << "the offer does not close";
    quit(window);
    const bool ended = driver.waitForExit();
    if (!ended)
        keepScreenshot(AppDriver::shot(0), "app-update-not-ended");
    ASSERT_TRUE(ended);
    EXPECT_EQ(driver.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(driver.process().exitCode(), 0);
    EXPECT_EQ(server.count(kAppInfo), 1);
}

TEST(UpdateCheckApp, QuittingDuringAStalledCheckEndsAtOnceWithZero) {
    app();
    // Headers and half the body, then a byte a second: the reply is never idle and never
    // ends, so a program that waited for its fetch would not end before the stand-in stops
    // (its lifetime is longer than the stuck limit).
    UpdateServer server({"--trickle", kAppInfo});
    server.write("appInfo", "win32Ver=3.2\nwin32Url=http://127.0.0.1:9/\n");
    QTemporaryDir home;
    AppDriver driver(home.path());
    ASSERT_TRUE(startOn(driver, server.base()));
    const qulonglong window = AppDriver::findWindow(kTitle);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForRequests(server, 1)) << "the start-up check asked nothing";
    quit(window);
    ASSERT_TRUE(driver.waitForExit()) << "the program waits for the stalled check at exit";
    EXPECT_EQ(driver.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(driver.process().exitCode(), 0);
}

} // namespace
