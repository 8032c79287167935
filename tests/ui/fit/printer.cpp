// The windows that need a connected printer, against the emulated printer: the print status
// panel in each state, the control panel with both extruder tabs and with one extruder, the
// machine information, the on-board preferences, the connection dialog in both modes and the
// machine type menu. No text is cut off in the process's language.

#include "../dialogs/DialogTestUtil.h"
#include "FitTestUtil.h"
#include "PrinterTestUtil.h"
#include "WaitLimits.h"
#include "WindowTestUtil.h"

#include "ui/overlay/MStatusDlg.h"
#include "ui/printer/BoardPrefDlg.h"
#include "ui/printer/ConnectDlg.h"
#include "ui/printer/CtrlPanelDlg.h"
#include "ui/printer/MInfoDlg.h"

#include <QComboBox>
#include <QMenuBar>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using dialogtest::whileModal;
using fittest::expectFits;
using fittest::expectOverlayFits;
using windowtest::processUntil;

// Makes the cache report a printer with count extruders, as its handshake would.
void reportExtruders(int count) {
    // Only toolCount changes: the rest of the current info is copied and handed back through
    // onInfoUpdated, the way new info arrives. Writing the field directly would skip whatever that
    // call sets off.
    ComInfo info = ComDatMgr::instance()->info;
    info.toolCount = count;
    ComDatMgr::instance()->onInfoUpdated(info);
}

TEST(Fit, PrintStatusPanelInEachState) {
    MainWindow& w = windowtest::freshWindow();
    EmulatedPrinter emulated;
    MStatusDlg* panel = w.overlay()->statusPanel();
    // The panel's visibility comes with events, so the test processes them until it shows;
    // measuring earlier would look at a hidden panel.
    ASSERT_TRUE(processUntil([&] { return panel->isVisible(); }));
    expectOverlayFits(w, "status-ready");
    const struct {
        const char* name;
        emu::PrinterState state;
        int reported;
    } states[] = {
        {"preheat", emu::PrinterState::WaitingOnPlatform, ComStatus::Preheat},
        {"printing", emu::PrinterState::Printing, ComStatus::Printing},
        {"paused", emu::PrinterState::Paused, ComStatus::Paused},
        {"error", emu::PrinterState::Error, ComStatus::Error},
    };
    // Set before the loop reaches the Printing row, so the model already has the hold when that
    // state begins.
    emulated.printer.update([](emu::PrinterModel& m) { m.holdPrintAt = 40; });
    for (const auto& s : states) {
        // The emulated state and the ComStatus code expected for it go in as a pair. A failure
        // ends the test here, as the fit check would otherwise measure the previous row's panel
        // under this row's name.
        ASSERT_TRUE(emulated.setState(s.state, s.reported)) << s.name;
        expectOverlayFits(w, QStringLiteral("status-%1").arg(s.name));
    }
    // The printer is still in the error state of the last row, so the one-extruder layout is
    // measured in that state.
    reportExtruders(1);
    expectOverlayFits(w, "status-one-extruder");
    // The count is kept by ComDatMgr and not by a local of this test, so it is put back by hand,
    // and the state after it.
    reportExtruders(2);
    ASSERT_TRUE(emulated.setState(emu::PrinterState::Ready, ComStatus::Ready));
}

TEST(Fit, ControlPanelWithTwoExtrudersAndWithOne) {
    windowtest::freshWindow();
    EmulatedPrinter emulated;
    CtrlPanelDlg* panel = windowtest::window().ctrlPanel();
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel, kStuckMs));
    auto* tabs = panel->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    // A tab widget shows one page at a time, so a page has to be made current before its texts can
    // be measured.
    for (int t = 0; t < tabs->count(); ++t) {
        tabs->setCurrentIndex(t);
        expectFits(panel, QStringLiteral("control-panel-tab%1").arg(t));
    }
    // Back to the first tab, so that the one-extruder check does not depend on where the loop
    // stopped.
    tabs->setCurrentIndex(0);
    reportExtruders(1);
    // A shown window does not shrink by itself when its contents need less room. Without this the
    // check would run at the size left over from two extruders, where a cut text could go
    // unnoticed.
    panel->resize(panel->sizeHint());
    expectFits(panel, "control-panel-one-extruder");
    reportExtruders(2);
    // The menu bar's one menu as it drops down.
    QMenuBar* bar = panel->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QMenu* homing = bar->actions().value(0)->menu();
    ASSERT_NE(homing, nullptr);
    // The menu is opened at the lower left corner of its entry in the bar, mapped to screen
    // coordinates, which is where a click would drop it.
    ASSERT_TRUE(fittest::popupShown(
        homing, bar->mapToGlobal(bar->actionGeometry(bar->actions()[0]).bottomLeft())));
    // The language is part of the picture's name, so runs in different languages do not write the
    // same name.
    keepScreenshot(homing->grab().toImage(),
                   QStringLiteral("fit-%1-control-panel-menu").arg(fittest::language()));
    homing->hide();
    panel->close();
}

TEST(Fit, MachineInformationOnBoardPreferencesAndMachineTypes) {
    MainWindow& w = windowtest::freshWindow();
    EmulatedPrinter emulated;
    auto* info = w.findChild<MInfoDlg*>();
    ASSERT_NE(info, nullptr);
    // exec() blocks until the dialog closes, so the check is passed along to run while it is open.
    // The close() at its end is what lets exec() return.
    EXPECT_TRUE(whileModal<MInfoDlg>([&] { info->exec(); },
                                     [&](MInfoDlg* d) {
                                         expectFits(d, "machine-information");
                                         d->close();
                                     }));
    auto* board = w.findChild<BoardPrefDlg*>();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(whileModal<BoardPrefDlg>([&] { board->exec(); },
                                         [&](BoardPrefDlg* d) {
                                             expectFits(d, "on-board-preferences");
                                             d->close();
                                         }));
    // The machine type menu while a printer is connected (its entries greyed out).
    QAction* types = windowtest::action(w, 46);
    // The action is tested before its menu is asked for, so a missing action fails the test
    // instead of crashing it.
    ASSERT_TRUE(types && types->menu());
    ASSERT_TRUE(fittest::popupShown(types->menu(), w.mapToGlobal(QPoint(40, 40))));
    keepScreenshot(types->menu()->grab().toImage(),
                   QStringLiteral("fit-%1-machine-types").arg(fittest::language()));
    types->menu()->hide();
}

TEST(Fit, ConnectionDialogInBothModes) {
    MainWindow& w = windowtest::freshWindow();
    EmulatedPrinter emulated(false);
    ConnectDlg* connect = w.connectDlg();
    EXPECT_TRUE(whileModal<ConnectDlg>([&] { connect->exec(); },
                                       [&](ConnectDlg* d) {
                                           QComboBox* mode = nullptr;
                                           // The mode box is recognised by its contents: findText
                                           // gives -1 for a box without a "Wi-Fi" entry. If
                                           // several boxes had one, the last would be taken.
                                           for (QComboBox* box : d->findChildren<QComboBox*>())
                                               if (box->findText("Wi-Fi") >= 0)
                                                   mode = box;
                                           ASSERT_NE(mode, nullptr);
                                           const int before = mode->currentIndex();
                                           const char* names[] = {"usb", "wifi"};
                                           // The index doubles as the position in names, so index
                                           // 1 is measured as "connect-wifi". The names must keep
                                           // the order of the box's entries.
                                           for (int m = 0; m < 2; ++m) {
                                               mode->setCurrentIndex(m);
                                               expectFits(
                                                   d, QStringLiteral("connect-%1").arg(names[m]));
                                           }
                                           // The mode found at the start is selected again before
                                           // closing, so the dialog is not left in the last mode
                                           // measured.
                                           mode->setCurrentIndex(before);
                                           d->close();
                                       }));
}

} // namespace
