// The print status panel and the machine-status button: what each printer state, temperature
// and extruder count shows, Pause, Continue and Abort reaching the emulated printer, and the
// button following the connection.

#include "MessageBoxAnswerer.h"
#include "PrinterTestUtil.h"
#include "QtPrinters.h"
#include "WaitLimits.h"

#include "appcore/ComDatMgr.h"
#include "appcore/MessageCatalog.h"
#include "ui/kit/ImgPushBtn.h"
#include "ui/kit/UiImages.h"
#include "ui/overlay/MStatusBtn.h"
#include "ui/overlay/MStatusDlg.h"
#include "ui/overlay/StatusBar.h"

#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The degree sign and C as one character, appended to the expected temperature texts below, so
// that a reading of 24 is compared as 24 followed by this sign.
const QString kCelsius = QString::fromUtf8("\u2103");

// Puts the cache's records back as they were, so that the next test's connection waits for
// its own handshake.
class StatusPanelTest : public ::testing::Test {
protected:
    void SetUp() override { initUiImages(); }
    // Runs after the test body has returned, so its panels and emulated printer are already
    // destroyed when the records are written back.
    void TearDown() override {
        ComDatMgr* data = ComDatMgr::instance();
        data->info = info_;
        data->printInfo = printInfo_;
        data->status = status_;
        data->temp = temp_;
    }

    // Hands a status to the cache with no printer connected. The state is a plain int so that bare
    // numbers such as 7 and -1 can be given as well as the named states.
    static void setState(int state) {
        ComStatus status;
        status.state = state;
        ComDatMgr::instance()->onStatusUpdated(status);
    }

private:
    // These four copies are taken while the fixture is constructed, before SetUp and the test
    // body, and gtest constructs a new fixture for each test.
    ComInfo info_ = ComDatMgr::instance()->info;
    ComPrintInfo printInfo_ = ComDatMgr::instance()->printInfo;
    ComStatus status_ = ComDatMgr::instance()->status;
    ComTemp temp_ = ComDatMgr::instance()->temp;
};

// Which of the progress and controls widgets the panel shows, as a person would list them.
struct Controls {
    // Stands for three labels at once: the progress caption, the progress value and the controls
    // caption, which controlsOf expects to be shown or hidden together.
    bool progress;
    bool pause;
    bool resume;
    bool abort;
    bool operator==(const Controls& o) const {
        return progress == o.progress && pause == o.pause && resume == o.resume && abort == o.abort;
    }
};

// gtest picks this up when a comparison fails, so the message names the flags, as in "progress 1
// pause 0 continue 1 abort 1", instead of dumping bytes.
std::ostream& operator<<(std::ostream& out, const Controls& c) {
    return out << "progress " << c.progress << " pause " << c.pause << " continue " << c.resume
               << " abort " << c.abort;
}

// Asks isHidden and not isVisible, because a child of a panel that is not on screen is never
// visible, while isHidden still tells whether the widget itself was hidden.
Controls controlsOf(const MStatusDlg& p) {
    const bool progress = !p.progressCaptionLabel()->isHidden();
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not compile
    // in a function that returns one.
    EXPECT_EQ(!p.progressLabel()->isHidden(), progress);
    EXPECT_EQ(!p.controlsCaptionLabel()->isHidden(), progress);
    return {progress, !p.pauseButton()->isHidden(), !p.continueButton()->isHidden(),
            !p.abortButton()->isHidden()};
}

TEST_F(StatusPanelTest, EachStateShowsItsTextAndControls) {
    MStatusDlg panel;
    EXPECT_FALSE(panel.isVisible()) << "the machine-status button shows it";
    // Before the first status everything is offered and no state is named.
    EXPECT_EQ(panel.stateLabel()->text(), "");
    EXPECT_EQ(controlsOf(panel), (Controls{true, true, true, true}));

    const Controls none{false, false, false, false};
    // One panel goes through these rows in order, and the order matters: rows with controls
    // alternate with rows without, so every hiding is tried on controls that were showing and each
    // later row has to bring them back. Homing and the bare numbers 7 and -1 are all expected to
    // read Busy.
    const struct {
        int state;
        const char* text;
        Controls shown;
    } cases[] = {
        {ComStatus::Printing, "Printing", {true, true, false, true}},
        {ComStatus::Ready, "Ready", none},
        {ComStatus::Paused, "Paused", {true, false, true, true}},
        {ComStatus::Busy, "Busy", none},
        {ComStatus::Preheat, "Preheat", {true, true, false, true}},
        {ComStatus::Error, "Error", none},
        {ComStatus::Paused, "Paused", {true, false, true, true}},
        {ComStatus::Homing, "Busy", none},
        {ComStatus::Printing, "Printing", {true, true, false, true}},
        {7, "Busy", none},
        {ComStatus::Paused, "Paused", {true, false, true, true}},
        {-1, "Busy", none},
    };
    for (const auto& c : cases) {
        // Nothing is waited for here: the panel has to be up to date by the time the cache's
        // update call returns.
        setState(c.state);
        EXPECT_EQ(panel.stateLabel()->text(), c.text) << c.state;
        EXPECT_EQ(controlsOf(panel), c.shown) << c.state;
    }
}

TEST_F(StatusPanelTest, TemperaturesExtrudersAndProgress) {
    MStatusDlg panel;
    ComDatMgr* data = ComDatMgr::instance();
    EXPECT_EQ(panel.rightCaptionLabel()->text(), "Right Extruder:");
    // The right label shows t0 and the left one t1. A target follows the reading after a slash
    // when it is set: 187 with target 210 gives "187/210", while 24 with no target gives "24".
    // Fields left alone keep their defaults, which the first row expects to read as 0.
    const struct {
        const char* what;
        ComTemp temp;
        QString right, left, platform;
    } cases[] = {
        {"nothing heating", {}, "0", "0", "0"},
        {"first extruder heating",
         [] {
             ComTemp t;
             t.t0 = 187;
             t.t0Target = 210;
             t.t1 = 24;
             t.platform = 25;
             return t;
         }(),
         "187/210", "24", "25"},
        {"second extruder and platform heating, cooling below zero",
         [] {
             ComTemp t;
             t.t0 = -3;
             t.t1 = 230;
             t.t1Target = 230;
             t.platform = 61;
             t.platformTarget = 100;
             return t;
         }(),
         "-3", "230/230", "61/100"},
    };
    for (const auto& c : cases) {
        data->onTempUpdated(c.temp);
        EXPECT_EQ(panel.rightLabel()->text(), c.right + kCelsius) << c.what;
        EXPECT_EQ(panel.leftLabel()->text(), c.left + kCelsius) << c.what;
        EXPECT_EQ(panel.platformLabel()->text(), c.platform + kCelsius) << c.what;
    }

    // The count goes back to 2 after 1 and after 0, so the left extruder's labels must return as
    // well as disappear. A count of 0 is shown like a single extruder.
    for (int tools : {1, 2, 0, 2}) {
        ComInfo info;
        info.toolCount = tools;
        data->onInfoUpdated(info);
        const bool two = tools == 2;
        EXPECT_EQ(panel.rightCaptionLabel()->text(), two ? "Right Extruder:" : "Extruder:")
            << tools;
        EXPECT_EQ(panel.leftCaptionLabel()->isHidden(), !two) << tools;
        EXPECT_EQ(panel.leftLabel()->isHidden(), !two) << tools;
    }

    for (int percent : {0, 37, 100}) {
        ComPrintInfo print;
        print.percent = percent;
        data->onPrintInfoUpdated(print);
        // In the pattern, %1 is the placeholder and the last % is literal, so 37 gives "37%".
        EXPECT_EQ(panel.progressLabel()->text(), QString("%1%").arg(percent));
    }
}

// The panel follows the real printer, and its buttons' commands reach it in the order clicked.
TEST_F(StatusPanelTest, ControlsReachThePrinter) {
    // Declared before the printer, so the panel is there for the first reports and, as locals are
    // destroyed in reverse order, outlives the connection.
    MStatusDlg panel;
    EmulatedPrinter emulated;
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, kStuckMs));
    // Temperatures at their targets, or at room temperature without one, stay put: the
    // emulator moves them toward their targets at every query, and one reply might come too
    // late to be seen.
    emulated.printer.update([](emu::PrinterModel& m) {
        m.t0 = 199;
        m.t0Target = 199;
        m.platform = 25;
        m.platformTarget = 0;
    });
    ASSERT_TRUE(waitUntil([&] {
        return panel.rightLabel()->text() == "199/199" + kCelsius &&
               panel.platformLabel()->text() == "25" + kCelsius;
    }));

    // The print stays half way until the test moves the printer on.
    ASSERT_TRUE(emulated.setState(emu::PrinterState::Printing, ComStatus::Printing));
    ASSERT_TRUE(waitUntil([&] { return panel.stateLabel()->text() == "Printing"; }));
    ASSERT_FALSE(panel.pauseButton()->isHidden());
    // The wire is not cleared again until both commands are out, so waitSent(2) counts Pause and
    // Continue together and the list below also proves their order.
    emulated.clearWire();
    QTest::mouseClick(panel.pauseButton(), Qt::LeftButton);
    ASSERT_TRUE(emulated.waitSent(1));

    ASSERT_TRUE(emulated.setState(emu::PrinterState::Paused, ComStatus::Paused));
    ASSERT_TRUE(waitUntil([&] { return panel.stateLabel()->text() == "Paused"; }));
    ASSERT_FALSE(panel.continueButton()->isHidden());
    QTest::mouseClick(panel.continueButton(), Qt::LeftButton);
    ASSERT_TRUE(emulated.waitSent(2));
    EXPECT_EQ(emulated.sent(), (std::vector<std::string>{"~M25", "~M24"}));

    // Cancel queues nothing: the next command is the first to arrive.
    ASSERT_TRUE(emulated.setState(emu::PrinterState::Paused, ComStatus::Paused));
    emulated.clearWire();
    std::vector<BoxSeen> boxes = answerBoxes(
        [&] { QTest::mouseClick(panel.abortButton(), Qt::LeftButton); }, {QMessageBox::Cancel});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Information");
    EXPECT_EQ(boxes[0].text, "Do you want to abort printing?");
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    // That nothing was sent cannot be waited for, so a command known to be sent serves as the
    // marker: an abort queued by the cancelled question would stand before ~M24 in the list.
    QTest::mouseClick(panel.continueButton(), Qt::LeftButton);
    ASSERT_TRUE(emulated.waitSent(1));
    EXPECT_EQ(emulated.sent(), std::vector<std::string>{"~M24"});

    // The Continue just sent may have moved the printer on, so it is paused again to have Abort on
    // offer.
    ASSERT_TRUE(emulated.setState(emu::PrinterState::Paused, ComStatus::Paused));
    emulated.clearWire();
    boxes = answerBoxes([&] { QTest::mouseClick(panel.abortButton(), Qt::LeftButton); },
                        {QMessageBox::Ok});
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_TRUE(emulated.waitSent(1));
    EXPECT_EQ(emulated.sent(), std::vector<std::string>{"~M26"});
    // The test sets no state this time: Ready has to come from the printer's own answer to the
    // abort.
    EXPECT_TRUE(waitUntil(
        [&] { return panel.stateLabel()->text() == "Ready" && panel.abortButton()->isHidden(); }));
}

// The picture a widget shows when it draws picture over its background.
QImage lookOf(QWidget* w, const QString& picture) {
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    // Transparent parts of the picture let this colour through, as they do on the widget.
    image.fill(w->palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.drawPixmap(w->rect(), QPixmap(picture));
    painter.end();
    return image;
}

// Which of the machine-status button's pictures a grab of it shows.
std::string pictureOf(QWidget* button) {
    // Images of different formats do not compare equal, so the grab is brought to the format
    // lookOf paints in.
    const QImage shown =
        button->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The first match wins, so a picture identical to an earlier one would be reported under the
    // earlier name.
    for (const char* name : {"Disconnect", "Connect", "ConnectPress", "ConnectHover"})
        if (shown == lookOf(button, QString(":/status-machine") + name))
            return name;
    return "none of them";
}

TEST_F(StatusPanelTest, MachineButtonFollowsTheConnection) {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    // Created without a parent; adding it to the layout makes host its owner, and likewise for the
    // bar.
    auto* panel = new MStatusDlg;
    auto* bar = new StatusBar(panel);
    layout->addWidget(panel);
    layout->addWidget(bar);
    host.resize(600, 300);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, kStuckMs));
    MStatusBtn* button = bar->statusButton();
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1: in a bar 580 wide
    // the button must end at pixel 569, leaving 10 free.
    EXPECT_EQ(button->geometry().right(), bar->width() - 1 - 10) << "at the bar's right end";

    // If these two looked alike, pictureOf would answer Disconnect for both and the checks below
    // would prove nothing.
    ASSERT_NE(lookOf(button, ":/status-machineDisconnect"),
              lookOf(button, ":/status-machineConnect"));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(pictureOf(button), "Disconnect");
    // A disabled button ignores the click, so its check mark, the panel and the picture must all
    // stay as they were.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(button->isChecked());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(pictureOf(button), "Disconnect");

    {
        EmulatedPrinter emulated;
        // Connecting alone checks the button and opens the panel, with no click.
        ASSERT_TRUE(waitUntil([&] { return button->isEnabled() && button->isChecked(); }));
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(pictureOf(button), "ConnectPress");
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(panel->isVisible());
        // The pointer is still over the button after the click, so the unchecked button shows its
        // hover picture and not the plain Connect one.
        EXPECT_EQ(pictureOf(button), "ConnectHover");
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(pictureOf(button), "ConnectPress");
    }
    // Leaving the block destroyed the emulated printer, and the button learns of the lost
    // connection only as events are processed. The panel was open at that moment, so its closing
    // is tested too.
    ASSERT_TRUE(waitUntil([&] { return !button->isEnabled(); }));
    EXPECT_FALSE(button->isChecked());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(pictureOf(button), "Disconnect");
}

} // namespace
