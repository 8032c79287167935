// The printer as a person drives it from the real window under Xvfb: connects to the emulated
// printer through Print > Connect Machine by typing its address, opens the control panel,
// jogs, sets a temperature and watches the plot, then prints a file from the preview and
// watches the print status panel. The emulator's wire log judges what went out; screenshots
// of the control panel and of the window during the print go to the build folder.

#include "MessageBoxAnswerer.h"
#include "PrinterTestUtil.h"
#include "WaitLimits.h"
#include "WindowTestUtil.h"
#include "appcore/TaskStartPrint.h"
#include "geometry/GxHeader.h"
#include "ui/kit/ImgPushBtn.h"
#include "ui/kit/Ip4Edit.h"
#include "ui/overlay/GinfoDlg.h"
#include "ui/overlay/MStatusBtn.h"
#include "ui/overlay/MStatusDlg.h"
#include "ui/overlay/StatusBar.h"
#include "ui/printer/ConnectDlg.h"
#include "ui/printer/CtrlPanelDlg.h"
#include "ui/printer/CtrlTempPlot.h"
#include "ui/printer/CtrlTempWgt.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <qwt_plot_curve.h>

namespace {

using namespace windowtest;

QString text(MsgId id) {
    return MessageCatalog::text(id);
}

// Whether a line with this start reached the printer since the wire was last cleared.
bool sentLine(const EmulatedPrinter& emu, const std::string& start) {
    for (const std::string& line : emu.sent())
        if (line.compare(0, start.size(), start) == 0)
            return true;
    return false;
}

bool waitSentLine(const EmulatedPrinter& emu, const std::string& start) {
    return waitUntil([&] { return sentLine(emu, start); });
}

// A printer file of a few square layers, long enough for the print to be seen running.
std::string printerFile() {
    GxHeader header;
    header.printTime = 600;
    header.rightMaterial = 100;
    const GxHeader::Bytes bytes = header.toBytes();
    std::string gcode(bytes.begin(), bytes.end());
    double e = 0;
    for (int layer = 1; layer <= 40; ++layer) {
        gcode += "G1 X0 Y0 Z" + std::to_string(0.2 * layer) + " F3000\n";
        for (const char* corner : {"X20 Y0", "X20 Y20", "X0 Y20", "X0 Y0"}) {
            e += 0.8;
            gcode += std::string("G1 ") + corner + " E" + std::to_string(e) + " F1200\n";
        }
    }
    return gcode;
}

// Connects through the Connect Machine entry: Wi-Fi chosen with the keyboard, the address
// typed, Connect clicked.
void connectThroughTheDialog(MainWindow& w, const EmulatedPrinter& emu) {
    ConnectDlg* dlg = w.connectDlg();
    QTimer::singleShot(0, dlg, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg, kStuckMs));
        QComboBox* mode = nullptr;
        for (QComboBox* combo : dlg->findChildren<QComboBox*>())
            if (combo->findText("Wi-Fi") >= 0)
                mode = combo;
        ASSERT_NE(mode, nullptr);
        mode->setFocus();
        QTest::keyClick(mode, Qt::Key_Down);
        ASSERT_EQ(mode->currentText(), "Wi-Fi");
        typeAddress(dlg->findChild<Ip4Edit*>(), "127.0.0.1", emu.server.port());
        for (QPushButton* button : dlg->findChildren<QPushButton*>())
            if (button->text() == text(100))
                QTest::mouseClick(button, Qt::LeftButton);
    });
    const std::vector<BoxSeen> boxes = answerBoxes([&] { action(w, 5)->trigger(); });
    EXPECT_TRUE(boxes.empty());
}

TEST(PrinterE2e, ConnectJogHeatAndWatchAPrint) {
    MainWindow& w = freshWindow();
    w.resize(1000, 720);
    EmulatedPrinter emu(false);
    ComMgr::instance()->setTimeDivisor(1);

    // Connecting: the handshake goes out, the machine-status button wakes and shows the panel.
    connectThroughTheDialog(w, emu);
    ASSERT_TRUE(ComMgr::instance()->isConnected());
    EXPECT_TRUE(sentLine(emu, "~M601 S1"));
    // The window hears of the connection through a queued signal.
    MStatusDlg* status = w.overlay()->statusPanel();
    EXPECT_TRUE(waitUntil([&] {
        return status->isVisible() && w.overlay()->statusBar()->statusButton()->isEnabled() &&
               !action(w, 5)->isEnabled() && action(w, 44)->isEnabled();
    }));

    // The control panel switches the printer to relative moves.
    emu.clearWire();
    action(w, 7)->trigger();
    CtrlPanelDlg* panel = w.ctrlPanel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel, kStuckMs));
    EXPECT_TRUE(waitSentLine(emu, "~G91"));

    // A 10 mm step on X+, then a continuous jog on Y- held and let go.
    auto* jogMode = panel->findChild<QComboBox*>("jogMode");
    jogMode->setCurrentIndex(jogMode->findText("10mm"));
    emu.clearWire();
    QTest::mouseClick(panel->findChild<ImgPushBtn*>("jogXInc"), Qt::LeftButton);
    EXPECT_TRUE(waitSentLine(emu, "~G1 X10.000"));
    jogMode->setCurrentIndex(jogMode->count() - 1);
    auto* yDec = panel->findChild<ImgPushBtn*>("jogYDec");
    emu.clearWire();
    QTest::mousePress(yDec, Qt::LeftButton);
    EXPECT_TRUE(waitSentLine(emu, "~G1 Y-1000.000"));
    QTest::mouseRelease(yDec, Qt::LeftButton);
    EXPECT_TRUE(waitSentLine(emu, "~M112"));

    // A target for the right extruder, applied, heats the printer; the plot draws it.
    CtrlTempWgt* right = panel->findChildren<CtrlTempWgt*>().value(0);
    ASSERT_NE(right, nullptr);
    QLineEdit* target = nullptr;
    for (QLineEdit* edit : right->findChildren<QLineEdit*>())
        if (edit->isEnabled())
            target = edit;
    ASSERT_NE(target, nullptr);
    emu.clearWire();
    QTest::mouseClick(target, Qt::LeftButton);
    target->selectAll();
    QTest::keyClicks(target, "210");
    for (QPushButton* button : right->findChildren<QPushButton*>())
        if (button->text() == text(97))
            QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(waitSentLine(emu, "~M104 S210"));
    auto* plot = panel->findChild<CtrlTempPlot*>();
    ASSERT_NE(plot, nullptr);
    const auto curves = plot->itemList(QwtPlotItem::Rtti_PlotCurve);
    ASSERT_FALSE(curves.isEmpty());
    auto* t0 = static_cast<QwtPlotCurve*>(curves[0]);
    // The plot samples once a second; three samples, the last above the room's 25 degrees,
    // show the heating as a curve.
    EXPECT_TRUE(waitUntil(
        [&] { return t0->dataSize() >= 3 && t0->sample(int(t0->dataSize()) - 1).y() > 25.0; }));
    keepShot(panel, "printer-control-panel");

    // Printing the preview's file: the panel steps aside, the status panel follows the print,
    // which the printer holds half done until it is aborted.
    emu.printer.update([](emu::PrinterModel& m) { m.holdPrintAt = 50; });
    TestDir dir;
    const std::string path = dir.write("part.gx", printerFile());
    LoadDlgMgr::instance()->loadFile(QString::fromStdString(path));
    // The preview is in place once the panels show the file's name as the project's.
    ASSERT_TRUE(processUntil([&] {
        return GraphMgr::instance()->projFileName() == QString::fromStdString(path) &&
               w.overlay()->gcodeInfo()->isVisible();
    }));
    QPushButton* print = nullptr;
    for (QPushButton* button : w.overlay()->gcodeInfo()->findChildren<QPushButton*>())
        if (button->text() == text(79))
            print = button;
    ASSERT_NE(print, nullptr);
    const std::vector<BoxSeen> boxes = answerBoxes([&] {
        print->click();
        EXPECT_TRUE(waitUntil([&] { return !panel->isVisible(); }));
        EXPECT_TRUE(waitUntil([&] { return status->pauseButton()->isVisible(); }));
    });
    for (const BoxSeen& box : boxes)
        ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
    EXPECT_TRUE(waitUntil([&] {
        return status->stateLabel()->text() == text(115) ||
               status->stateLabel()->text() == text(116);
    })) << status->stateLabel()->text().toStdString();
    std::string card;
    EXPECT_TRUE(emu.printer.cardFile("0:/user/part.gx", &card));
    EXPECT_TRUE(card == printerFile());
    const QImage printing = keepShot(&w, "printer-print-status");
    // The panel is drawn where it lies: its caption's colour differs from the plain view.
    // The overlay lies over the view's viewport, whose corner it shares.
    const QPoint corner = w.view()->viewport()->mapTo(
        &w, status->mapTo(w.overlay(), QPoint(status->width() / 2, status->height() / 2)));
    EXPECT_NE(printing.pixel(corner), printing.pixel(QPoint(w.width() / 2, 80)));

    // Abort, confirmed, reaches the printer; Disconnect ends the connection.
    emu.clearWire();
    const std::vector<BoxSeen> asked =
        answerBoxes([&] { QTest::mouseClick(status->abortButton(), Qt::LeftButton); });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, text(225));
    EXPECT_TRUE(waitSentLine(emu, "~M26"));
    action(w, 44)->trigger();
    EXPECT_FALSE(ComMgr::instance()->isConnected());
    EXPECT_TRUE(waitUntil([&] { return !status->isVisible(); }));
    ComMgr::instance()->setTimeDivisor(kTimeDivisor);
    EXPECT_TRUE(emu.printer.violations().empty());
}

} // namespace
