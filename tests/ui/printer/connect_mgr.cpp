// The connection door: doConnect with and without a printer or a dialog, the errors it shows,
// and a disconnection that waits for its end or for the consent of a running upload.

#include "PrinterTestUtil.h"

#include "MessageBoxAnswerer.h"
#include "OffscreenApplication.h"
#include "QtPrinters.h"

#include "appcore/MessageCatalog.h"
#include "appcore/TaskAbortMgr.h"
#include "appcore/TaskStartPrint.h"
#include "ui/printer/ConnectDlg.h"
#include "ui/printer/ConnectMgr.h"

#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

// Drives the ConnectMgr singleton against an emulated printer, with answerBoxes running each step
// and collecting the message boxes that appear, so an empty list means the step stayed silent.
// EmulatedPrinter connects on construction unless given false. The managers are shared singletons,
// so a test that registers a dialog or a task with them withdraws it before its local object dies.
TEST(ConnectMgr, ConnectedPrinterNeedsNoDialogAndDisconnectWaitsForTheEnd) {
    EmulatedPrinter emulated;
    ConnectMgr* mgr = ConnectMgr::instance();
    std::vector<BoxSeen> boxes = answerBoxes([&] { EXPECT_TRUE(mgr->doConnect()); });
    EXPECT_TRUE(boxes.empty());
    boxes = answerBoxes([&] { EXPECT_TRUE(mgr->doDisconnect()); });
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(ComMgr::instance()->isConnected());
    // Told at once when nothing is connected: the wait must not miss it.
    EXPECT_TRUE(mgr->doDisconnect());
}

TEST(ConnectMgr, DialogClosedWithoutConnectingMeansNoPrinter) {
    EmulatedPrinter emulated(false);
    ConnectMgr* mgr = ConnectMgr::instance();
    ConnectDlg* previous = mgr->connectDlg();
    mgr->setConnectDlg(nullptr);
    // Starts at the opposite of the expected result, so a lambda that never ran would fail the
    // check.
    bool withoutDialog = true;
    std::vector<BoxSeen> boxes = answerBoxes([&] { withoutDialog = mgr->doConnect(); });
    EXPECT_FALSE(withoutDialog);
    EXPECT_TRUE(boxes.empty());

    ConnectDlg dlg;
    mgr->setConnectDlg(&dlg);
    bool shown = false;
    bool connected = true;
    boxes = answerBoxes([&] {
        // Queued before doConnect because that call does not return while the dialog is open: the
        // timer fires in the event loop running meanwhile, and closing the dialog lets the call
        // finish.
        QTimer::singleShot(0, &dlg, [&] {
            shown = dlg.isVisible();
            dlg.close();
        });
        connected = mgr->doConnect();
    });
    // Restored before dlg leaves scope, or the manager would keep a pointer to a dead local.
    mgr->setConnectDlg(previous);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(connected);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(ComMgr::instance()->isConnected());
    EXPECT_TRUE(emulated.sent(true).empty());
}

TEST(ConnectMgr, ConnectionErrorsAreShownInACriticalBox) {
    EmulatedPrinter emulated(false);
    ConnectMgr::instance();
    ComMgr* com = ComMgr::instance();

    // The command thread gives up on a USB printer that has left the bus.
    bool toldGivenUp = false;
    // Declared after toldGivenUp and so destroyed first, which cuts the connection before the
    // captured flag goes away.
    QObject receiver;
    QObject::connect(
        com, &ComMgr::connectErrored, &receiver, [&] { toldGivenUp = true; }, Qt::QueuedConnection);
    std::vector<BoxSeen> boxes = answerBoxes([&] {
        // The spy must exist before connectUsb, or an early connectDone would go uncounted.
        QSignalSpy done(com, &ComMgr::connectDone);
        com->connectUsb(usbRecord());
        ASSERT_TRUE(waitUntil([&] { return done.count() > 0; }));
        ASSERT_TRUE(com->isConnected());
        // Unplugged only once connected, so the error comes from losing a live connection, not
        // from failing to open one.
        emulated.usb.unplug(0);
        EXPECT_TRUE(waitUntil([&] { return toldGivenUp; }));
    });
    // An error of the thread itself.
    const std::vector<BoxSeen> more =
        answerBoxes([&] { emit com->comErrored(QStringLiteral("Log folder is full")); });
    // Appended in order of occurrence, so that boxes[i] pairs with texts[i] below.
    boxes.insert(boxes.end(), more.begin(), more.end());

    const QString texts[] = {MessageCatalog::text(232), QStringLiteral("Log folder is full")};
    ASSERT_EQ(boxes.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(boxes[i].title, MessageCatalog::text(8)) << i;
        EXPECT_EQ(boxes[i].text, texts[i]) << i;
        EXPECT_EQ(boxes[i].icon, QMessageBox::Critical) << i;
        EXPECT_EQ(boxes[i].buttons, QMessageBox::StandardButtons(QMessageBox::Ok)) << i;
    }
    EXPECT_TRUE(waitUntil([&] { return !com->isConnected(); }));
}

TEST(ConnectMgr, DisconnectDuringAnUploadAsksFirst) {
    EmulatedPrinter emulated;
    ConnectMgr* mgr = ConnectMgr::instance();
    TaskAbortMgr* guard = TaskAbortMgr::instance();
    ASSERT_EQ(guard->running(), nullptr);
    TaskStartPrint print;
    guard->onTaskStarted(&print);
    QSignalSpy disconnecting(mgr, &ConnectMgr::disconnecting);
    // Cancel has to come first: it leaves the printer connected, which the Ok round needs.
    const struct {
        QMessageBox::StandardButton answer;
        bool agreed;
    } cases[] = {{QMessageBox::Cancel, false}, {QMessageBox::Ok, true}};
    for (const auto& c : cases) {
        bool result = !c.agreed;
        const std::vector<BoxSeen> boxes =
            answerBoxes([&] { result = mgr->doDisconnect(); }, {c.answer});
        ASSERT_EQ(boxes.size(), 1u) << c.agreed;
        EXPECT_EQ(boxes[0].text, MessageCatalog::text(228)) << c.agreed;
        EXPECT_EQ(result, c.agreed);
        // The spy counts across both rounds: 0 after Cancel, then 1 after Ok.
        EXPECT_EQ(disconnecting.count(), c.agreed ? 1 : 0);
        EXPECT_EQ(ComMgr::instance()->isConnected(), !c.agreed);
    }
    guard->onTaskStoped();
}
