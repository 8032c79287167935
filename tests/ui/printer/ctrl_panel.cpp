// The control panel driven through its real widgets against the emulated printer, judged by
// the printer's wire log: what each control sends, when the panel opens and closes, that a
// continuous jog always ends with exactly one stop, and the speed fields and sliders.

#include "MessageBoxAnswerer.h"
#include "PrinterTestUtil.h"

#include "appcore/ComCmd.h"
#include "appcore/ComDatMgr.h"
#include "appcore/MessageCatalog.h"
#include "appcore/TaskMgr.h"
#include "appcore/TaskStartPrint.h"
#include "ui/kit/ImgPushBtn.h"
#include "ui/kit/UiImages.h"
#include "ui/printer/ConnectMgr.h"
#include "ui/printer/CtrlExtruderWgt.h"
#include "ui/printer/CtrlPanelDlg.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

const char kMarker[] = "~M650";

// Queues a marker query behind everything queued so far and waits until the cache has its
// answer: by then the printer has received all that came before it (one priority keeps its
// order), and the user interface has taken every record reported before it.
void flush() {
    ComDatMgr* cache = ComDatMgr::instance();
    QSignalSpy answered(cache, &ComDatMgr::extruderDistUpdated);
    ASSERT_TRUE(ComMgr::instance()->addCmd(new ComGetExtruderDist, ComMgr::kUserPriority, false));
    ASSERT_TRUE(waitUntil([&] { return answered.count() > 0; }));
}

// What the printer received since the last clearWire, up to the first marker, without the
// temperature and progress polls and without the status polls. A status query that follows
// a homing line is the panel's own: queued with the homing in one go, it leaves right after
// it, before any poll.
Lines wireUpToMarker(const EmulatedPrinter& emulated) {
    Lines lines;
    for (const std::string& line : emulated.sent(true)) {
        if (line == kMarker)
            break;
        if (line.rfind("~M105", 0) == 0 || line.rfind("~M27", 0) == 0)
            continue;
        if (line == "~M119" && (lines.empty() || lines.back().rfind("~G28", 0) != 0))
            continue;
        lines.push_back(line);
    }
    return lines;
}

// What an action sent: the wire up to a marker queued right after it.
Lines sentBy(EmulatedPrinter& emulated, const std::function<void()>& act) {
    emulated.clearWire();
    act();
    flush();
    return wireUpToMarker(emulated);
}

long countOf(const Lines& lines, const std::string& line) {
    return long(std::count(lines.begin(), lines.end(), line));
}

long indexOf(const Lines& lines, const std::string& prefix) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0)
            return long(i);
    return -1;
}

template <typename T> T* named(QWidget* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The panel's own push button with the catalog text (the extruder widgets' are left out).
QPushButton* panelButton(CtrlPanelDlg& panel, MsgId id) {
    for (QPushButton* b : panel.findChildren<QPushButton*>()) {
        if (b->text() == MessageCatalog::text(id) && !qobject_cast<CtrlExtruderWgt*>(b->parent()))
            return b;
    }
    ADD_FAILURE() << "no button " << MessageCatalog::text(id).toStdString();
    return nullptr;
}

QAction* homingAction(CtrlPanelDlg& panel, MsgId id) {
    for (QAction* a : panel.findChild<QMenuBar*>()->findChildren<QAction*>()) {
        if (a->text() == MessageCatalog::text(id))
            return a;
    }
    ADD_FAILURE() << "no action " << id;
    return nullptr;
}

// Everything the tests touch, found once.
struct Panel {
    Panel() {
        initUiImages();
        ensureTestApplication();
    }

    ImgPushBtn* jog(const char* name) { return named<ImgPushBtn>(&dlg, name); }
    void setMode(const char* itemText) {
        QComboBox* mode = named<QComboBox>(&dlg, "jogMode");
        const int index = mode->findText(QString::fromLatin1(itemText));
        ASSERT_GE(index, 0) << itemText;
        mode->setCurrentIndex(index);
    }
    void setContinuous() {
        QComboBox* mode = named<QComboBox>(&dlg, "jogMode");
        mode->setCurrentIndex(mode->count() - 1);
    }
    // Shows the panel as the main window's action does; no box may come.
    void open() {
        const std::vector<BoxSeen> boxes = answerBoxes([&] { dlg.show(); });
        EXPECT_TRUE(boxes.empty());
        ASSERT_TRUE(dlg.isVisible());
    }
    QTabWidget* tabs() { return dlg.findChild<QTabWidget*>(); }
    QGroupBox* extruderGroup() {
        for (QGroupBox* g : dlg.findChildren<QGroupBox*>())
            if (g->title() == MessageCatalog::text(198))
                return g;
        return nullptr;
    }

    CtrlPanelDlg dlg;
};

// Keeps the command thread inside a slow exchange for a while (the printer answers a
// position query 300 ms late), so that what is queued meanwhile waits in the queue.
void keepBusy(EmulatedPrinter& emulated) {
    emu::Fault slow;
    slow.code = "M114";
    slow.delayMs = 300;
    emulated.printer.addFault(slow);
    const long before = countOf(emulated.sent(), "~M114");
    ASSERT_TRUE(ComMgr::instance()->addCmd(new ComGetPos, ComMgr::kUserPriority, false));
    ASSERT_TRUE(waitUntil([&] { return countOf(emulated.sent(), "~M114") > before; }));
}

// Puts the printer into a fresh print, held half way, and waits until the cache reports it.
bool startPrinting(EmulatedPrinter& emulated) {
    emulated.printer.update([](emu::PrinterModel& m) {
        m.printTotal = 1000;
        m.printDone = 0;
    });
    return emulated.setState(emu::PrinterState::Printing, ComStatus::Printing);
}

// Connects the emulated printer with toolCount extruders (the constructor's connection
// waits for a cache that another test may have filled already).
class PrinterWithTools {
public:
    explicit PrinterWithTools(int toolCount) : emulated(false) {
        emulated.printer.update([&](emu::PrinterModel& m) { m.toolCount = toolCount; });
        ComMgr* mgr = ComMgr::instance();
        QSignalSpy done(mgr, &ComMgr::connectDone);
        mgr->connectWifi(QStringLiteral("127.0.0.1"), emulated.server.port());
        EXPECT_TRUE(waitUntil([&] { return done.count() > 0; }));
        EXPECT_TRUE(waitUntil([&] {
            return ComDatMgr::instance()->info.toolCount == toolCount &&
                   ComDatMgr::instance()->status.state == ComStatus::Ready;
        }));
    }
    EmulatedPrinter emulated;
};

TEST(CtrlPanelDlg, EveryControlSendsItsCommandsInOrder) {
    Panel panel;
    EmulatedPrinter emulated;
    CtrlPanelDlg& dlg = panel.dlg;
    panel.open();
    flush();
    QSlider* xySlider = named<QSlider>(&dlg, "xySpeedSlider");
    QLineEdit* xyEdit = named<QLineEdit>(&dlg, "xySpeedEdit");
    auto* extruder = qobject_cast<CtrlExtruderWgt*>(panel.tabs()->widget(0));
    ASSERT_NE(extruder, nullptr);
    auto extruderButton = [&](MsgId id) {
        for (QPushButton* b : extruder->findChildren<QPushButton*>())
            if (b->text() == MessageCatalog::text(id))
                return b;
        return static_cast<QPushButton*>(nullptr);
    };
    auto click = [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); };
    auto press = [](QAbstractButton* b) { QTest::mousePress(b, Qt::LeftButton); };
    auto release = [](QAbstractButton* b) { QTest::mouseRelease(b, Qt::LeftButton); };
    auto chooseColour = [&] {
        QTimer::singleShot(0, &dlg, [&] {
            auto* colours = dlg.findChild<QColorDialog*>();
            ASSERT_NE(colours, nullptr);
            colours->setCurrentColor(QColor(10, 20, 30));
            colours->accept();
        });
        click(panelButton(panel.dlg, 90));
    };
    const struct {
        const char* what;
        std::function<void()> act;
        Lines expected;
    } rows[] = {
        {"homing all", [&] { homingAction(dlg, 59)->trigger(); }, {"~G28 X Y Z", "~M119"}},
        {"homing X", [&] { homingAction(dlg, 60)->trigger(); }, {"~G28 X", "~M119"}},
        {"homing Y", [&] { homingAction(dlg, 61)->trigger(); }, {"~G28 Y", "~M119"}},
        {"homing Z", [&] { homingAction(dlg, 62)->trigger(); }, {"~G28 Z", "~M119"}},
        {"step 0.1mm: click Y-",
         [&] {
             panel.setMode("0.1mm");
             click(panel.jog("jogYDec"));
         },
         {"~M112", "~M114", "~G1 Y-0.100 F2000.000", "~M114"}},
        {"step: press Y+ sends nothing", [&] { press(panel.jog("jogYInc")); }, {}},
        {"step: its release stops, then the click moves",
         [&] { release(panel.jog("jogYInc")); },
         {"~M112", "~M114", "~G1 Y0.100 F2000.000", "~M114"}},
        {"step 10mm: Z+ at the Z speed",
         [&] {
             panel.setMode("10mm");
             click(panel.jog("jogZInc"));
         },
         {"~M112", "~M114", "~G1 Z10.000 F800.000", "~M114"}},
        {"Enter in a speed field presses no button",
         [&] {
             xyEdit->selectAll();
             QTest::keyClicks(xyEdit, "2000");
             QTest::keyClick(xyEdit, Qt::Key_Return);
         },
         {}},
        {"step 50mm: X- at a speed typed into the field",
         [&] {
             panel.setMode("50mm");
             xyEdit->selectAll();
             QTest::keyClicks(xyEdit, "3000");
             QTest::keyClick(xyEdit, Qt::Key_Return);
             click(panel.jog("jogXDec"));
         },
         {"~M112", "~M114", "~G1 X-50.000 F3000.000", "~M114"}},
        {"continuous: press X+ starts the long move",
         [&] {
             panel.setContinuous();
             xySlider->setValue(2500);
             press(panel.jog("jogXInc"));
         },
         {"~G1 X1000.000 F2500.000"}},
        {"continuous: release X+ stops",
         [&] { release(panel.jog("jogXInc")); },
         {"~M112", "~M114"}},
        {"continuous: a click moves and stops, the click itself adds nothing",
         [&] { click(panel.jog("jogZDec")); },
         {"~G1 Z-1000.000 F800.000", "~M112", "~M114"}},
        {"Stop", [&] { click(panelButton(dlg, 85)); }, {"~M112", "~M114"}},
        {"Center X",
         [&] { click(panelButton(dlg, 86)); },
         {"~G90", "~G1 X0.000 F2500.000", "~G91", "~M114"}},
        {"Center Y",
         [&] { click(panelButton(dlg, 87)); },
         {"~G90", "~G1 Y0.000 F2500.000", "~G91", "~M114"}},
        {"Center Z",
         [&] { click(panelButton(dlg, 88)); },
         {"~G90", "~G1 Z0.000 F800.000", "~G91", "~M114"}},
        {"Make current position zero",
         [&] { click(panelButton(dlg, 89)); },
         {"~G92 X0.000 Y0.000 Z0.000", "~M114"}},
        {"fan on", [&] { click(panelButton(dlg, 91)); }, {"~M106"}},
        {"fan off", [&] { click(panelButton(dlg, 92)); }, {"~M107"}},
        {"motors on", [&] { click(panelButton(dlg, 93)); }, {"~M17"}},
        {"motors off", [&] { click(panelButton(dlg, 94)); }, {"~M18"}},
        {"LED colour chosen", chooseColour, {"~M146 r10 g20 b30 F0"}},
        {"left extruder tab", [&] { panel.tabs()->setCurrentIndex(1); }, {"~M108 T1"}},
        {"right extruder tab", [&] { panel.tabs()->setCurrentIndex(0); }, {"~M108 T0"}},
        // 5.0 rpm for 5 s: 5 x 34.55749 mm/min for 1/12 min.
        {"extrude forward", [&] { click(extruderButton(95)); }, {"~G1 E14.399 F172.787"}},
        {"extrude reverse", [&] { click(extruderButton(96)); }, {"~G1 E-14.399 F172.787"}},
        {"extrude stop", [&] { click(extruderButton(85)); }, {"~M112"}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(sentBy(emulated, row.act), row.expected) << row.what;
        // A homing ends with the cache's own position query once the printer is ready
        // again; it must not land in the next row.
        EXPECT_TRUE(waitUntil([] {
            return ComDatMgr::instance()->status.state == ComStatus::Ready;
        })) << row.what;
        flush();
    }
    // The position fields show the printer's answers to the queries after the moves.
    QLineEdit* posX = named<QLineEdit>(&dlg, "posX");
    QLineEdit* posY = named<QLineEdit>(&dlg, "posY");
    panel.setMode("0.5mm");
    click(panel.jog("jogYDec"));
    flush();
    EXPECT_EQ(posY->text(), "-0.5");
    EXPECT_EQ(posX->text(), "0.0");
    click(panel.jog("jogXInc"));
    flush();
    EXPECT_EQ(posX->text(), "0.5");
    click(panelButton(dlg, 89));
    flush();
    EXPECT_EQ(posX->text(), "0.0");
    EXPECT_EQ(posY->text(), "0.0");

    const emu::PrinterModel model = emulated.printer.model();
    EXPECT_FALSE(model.absolute);
    EXPECT_EQ(model.extruder, 0);
    EXPECT_TRUE(emulated.printer.violations().empty());
    dlg.close();
}

// Each way the mouse or the panel can go away while a jog button is held in continuous mode
// sends the stop exactly once, after the move; the release that may still come afterwards
// sends nothing more.
TEST(CtrlPanelDlg, AHeldJogStopsExactlyOnceWhateverEndsIt) {
    Panel panel;
    CtrlPanelDlg& dlg = panel.dlg;
    TestDir dir;
    TaskStartPrint print;
    print.setFile(QString::fromStdString(dir.write("part.g", "G28\nG1 X10 Y10 F3000\n")));
    QWidget elsewhere;
    const struct {
        const char* what;
        std::function<void(EmulatedPrinter&)> act;
    } cases[] = {
        {"the panel closed", [&](EmulatedPrinter&) { dlg.close(); }},
        {"the printer reports printing",
         [&](EmulatedPrinter& e) {
             ASSERT_TRUE(startPrinting(e));
             EXPECT_TRUE(waitUntil([&] { return dlg.isHidden(); }));
         }},
        {"a print upload started while the printer is busy",
         [&](EmulatedPrinter& e) {
             // Both the upload and the stop wait in the queue: the stop must go first.
             keepBusy(e);
             TaskSignalLog log(TaskMgr::instance());
             ASSERT_TRUE(TaskMgr::instance()->addTask(&print));
             EXPECT_TRUE(log.waitForStops(1));
             EXPECT_TRUE(waitUntil([&] { return dlg.isHidden(); }));
             const Lines lines = e.sent();
             ASSERT_GE(indexOf(lines, "~M28"), 0);
             EXPECT_LT(indexOf(lines, "~M112"), indexOf(lines, "~M28"));
         }},
        {"a disconnection asked for while the printer is busy",
         [&](EmulatedPrinter& e) {
             // The stop would be dropped with the queue unless it is waited for.
             keepBusy(e);
             std::vector<BoxSeen> boxes =
                 answerBoxes([] { EXPECT_TRUE(ConnectMgr::instance()->doDisconnect()); });
             EXPECT_TRUE(boxes.empty());
             EXPECT_FALSE(ComMgr::instance()->isConnected());
             EXPECT_TRUE(waitUntil([&] { return dlg.isHidden(); }));
         }},
        {"the panel deactivated",
         [&](EmulatedPrinter&) {
             elsewhere.show();
             QApplication::setActiveWindow(&elsewhere);
             EXPECT_FALSE(dlg.isActiveWindow());
         }},
        {"a message box opened",
         [&](EmulatedPrinter&) {
             const std::vector<BoxSeen> boxes = answerBoxes([] {
                 QMessageBox::information(nullptr, QStringLiteral("Box"), QStringLiteral("Held"));
             });
             EXPECT_EQ(boxes.size(), 1u);
         }},
        {"a popup opened",
         [&](EmulatedPrinter&) {
             QMenu menu;
             menu.addAction(QStringLiteral("Item"));
             menu.popup(dlg.mapToGlobal(QPoint(10, 10)));
             EXPECT_TRUE(waitUntil([&] { return menu.isVisible(); }));
             menu.close();
         }},
    };
    for (const auto& c : cases) {
        EmulatedPrinter emulated;
        elsewhere.hide();
        panel.open();
        panel.setContinuous();
        QApplication::setActiveWindow(&dlg);
        ASSERT_TRUE(dlg.isActiveWindow()) << c.what;
        ImgPushBtn* button = panel.jog("jogYDec");
        flush();
        emulated.clearWire();
        QTest::mousePress(button, Qt::LeftButton);
        c.act(emulated);
        ASSERT_TRUE(waitUntil([&] { return countOf(emulated.sent(), "~M112") > 0; })) << c.what;
        // The late release, on the button or lost; then everything queued has arrived.
        QTest::mouseRelease(button, Qt::LeftButton);
        if (ComMgr::instance()->isConnected())
            flush();
        const Lines lines = emulated.sent();
        EXPECT_EQ(countOf(lines, "~M112"), 1) << c.what << testing::PrintToString(lines);
        EXPECT_EQ(countOf(lines, "~G1 Y-1000.000 F2000.000"), 1) << c.what;
        EXPECT_LT(indexOf(lines, "~G1 Y-1000.000"), indexOf(lines, "~M112")) << c.what;
        EXPECT_FALSE(button->isDown()) << c.what;
        dlg.close();
    }
}

// The panel opens only for a connected, ready printer, and closes when the printer starts
// printing or pauses or the connection ends.
TEST(CtrlPanelDlg, OpensOnlyForAReadyPrinterAndClosesWithPrintsAndTheConnection) {
    Panel panel;
    CtrlPanelDlg& dlg = panel.dlg;
    {
        // No printer, and no connection dialog to ask for one.
        ConnectDlg* dialog = ConnectMgr::instance()->connectDlg();
        ConnectMgr::instance()->setConnectDlg(nullptr);
        const std::vector<BoxSeen> boxes = answerBoxes([&] { dlg.show(); });
        ConnectMgr::instance()->setConnectDlg(dialog);
        EXPECT_TRUE(boxes.empty());
        EXPECT_FALSE(dlg.isVisible());
    }
    EmulatedPrinter emulated;
    const struct {
        emu::PrinterState state;
        int reported;
        bool opens;
    } states[] = {
        {emu::PrinterState::BuildingOnboard, ComStatus::Busy, false},
        {emu::PrinterState::Paused, ComStatus::Paused, false},
        {emu::PrinterState::Error, ComStatus::Error, false},
        {emu::PrinterState::Ready, ComStatus::Ready, true},
    };
    for (const auto& s : states) {
        ASSERT_TRUE(emulated.setState(s.state, s.reported)) << s.reported;
        std::vector<BoxSeen> boxes;
        const Lines lines = sentBy(emulated, [&] { boxes = answerBoxes([&] { dlg.show(); }); });
        EXPECT_EQ(dlg.isVisible(), s.opens) << s.reported;
        if (s.opens) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(lines, (Lines{"~G91", "~M108 T0"}));
        } else {
            ASSERT_EQ(boxes.size(), 1u) << s.reported;
            EXPECT_EQ(boxes[0].title, MessageCatalog::text(10));
            EXPECT_EQ(boxes[0].text, MessageCatalog::text(238));
            EXPECT_TRUE(lines.empty()) << s.reported;
        }
    }
    // The printer's states while the panel is open: only a print (paused, heating or
    // running) closes it.
    const struct {
        emu::PrinterState state;
        int reported;
        bool closes;
    } running[] = {
        {emu::PrinterState::Error, ComStatus::Error, false},
        {emu::PrinterState::BuildingOnboard, ComStatus::Busy, false},
        {emu::PrinterState::Paused, ComStatus::Paused, true},
        {emu::PrinterState::WaitingOnPlatform, ComStatus::Preheat, true},
        {emu::PrinterState::Printing, ComStatus::Printing, true},
    };
    for (const auto& s : running) {
        ASSERT_TRUE(emulated.setState(emu::PrinterState::Ready, ComStatus::Ready));
        panel.open();
        if (s.state == emu::PrinterState::Printing)
            ASSERT_TRUE(startPrinting(emulated));
        else
            ASSERT_TRUE(emulated.setState(s.state, s.reported)) << s.reported;
        EXPECT_EQ(dlg.isHidden(), s.closes) << s.reported;
    }
    ASSERT_TRUE(emulated.setState(emu::PrinterState::Ready, ComStatus::Ready));
    panel.open();
    ComMgr::instance()->disconnect();
    EXPECT_TRUE(waitUntil([&] { return dlg.isHidden(); }));
}

// The extruder area follows the printer: one feed widget for one extruder (and no extruder
// choice on opening), a tab per extruder for two, opened on the chosen tab.
TEST(CtrlPanelDlg, ExtruderAreaFollowsTheExtruderCount) {
    Panel panel;
    const struct {
        int tools;
        int tab; // chosen before opening
        Lines opening;
    } cases[] = {
        {1, 0, {"~G91"}},
        {2, 1, {"~G91", "~M108 T1"}},
        {1, 1, {"~G91"}},
        {2, 0, {"~G91", "~M108 T0"}},
    };
    for (const auto& c : cases) {
        PrinterWithTools printer(c.tools);
        panel.tabs()->setCurrentIndex(c.tab);
        flush();
        const Lines lines = sentBy(printer.emulated, [&] { panel.open(); });
        EXPECT_EQ(lines, c.opening) << c.tools;
        EXPECT_EQ(panel.tabs()->isVisible(), c.tools == 2) << c.tools;
        EXPECT_EQ(panel.extruderGroup()->isVisible(), c.tools == 1) << c.tools;
        panel.dlg.close();
    }
}

TEST(CtrlPanelDlg, LimitSwitchesShowTheReportedEndstops) {
    Panel panel;
    EmulatedPrinter emulated;
    QLabel* labels[3] = {named<QLabel>(&panel.dlg, "xMaxSwitch"),
                         named<QLabel>(&panel.dlg, "yMaxSwitch"),
                         named<QLabel>(&panel.dlg, "zMinSwitch")};
    const QString on =
        QStringLiteral("<font color='#800000'>") + MessageCatalog::text(194) + "</font>";
    const QString off =
        QStringLiteral("<font color='#008000'>") + MessageCatalog::text(195) + "</font>";
    const struct { int x, y, z; } cases[] = {{1, 0, 0}, {0, 1, 1}, {0, 0, 0}};
    for (const auto& c : cases) {
        emulated.printer.update([&](emu::PrinterModel& m) {
            m.endstopX = c.x;
            m.endstopY = c.y;
            m.endstopZ = c.z;
        });
        const QStringList expected = {c.x ? on : off, c.y ? on : off, c.z ? on : off};
        EXPECT_TRUE(waitUntil([&] {
            return QStringList{labels[0]->text(), labels[1]->text(), labels[2]->text()} == expected;
        })) << c.x
            << c.y << c.z;
    }
}

// Slider and field of each speed stay equal; a number above the range cannot be typed, and a
// confirmed value below it becomes the lower bound.
TEST(CtrlPanelDlg, SpeedFieldsAndSlidersStayInStep) {
    Panel panel;
    const struct {
        const char* slider;
        const char* edit;
        int bottom, top, initial;
        const char* tooHigh; // typed: its last digit is refused
    } groups[] = {
        {"xySpeedSlider", "xySpeedEdit", 500, 9000, 2000, "9500"},
        {"zSpeedSlider", "zSpeedEdit", 300, 1200, 800, "1300"},
    };
    for (const auto& g : groups) {
        auto* slider = named<QSlider>(&panel.dlg, g.slider);
        auto* edit = named<QLineEdit>(&panel.dlg, g.edit);
        EXPECT_EQ(slider->minimum(), g.bottom);
        EXPECT_EQ(slider->maximum(), g.top);
        EXPECT_EQ(slider->value(), g.initial);
        EXPECT_EQ(edit->text(), QString::number(g.initial));

        // Above the range: the digit that would cross the top is refused.
        edit->selectAll();
        QTest::keyClicks(edit, g.tooHigh);
        EXPECT_EQ(edit->text(), QString(g.tooHigh).chopped(1)) << g.edit;

        edit->selectAll();
        QTest::keyClicks(edit, "12");
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(edit->text(), QString::number(g.bottom)) << g.edit;
        EXPECT_EQ(slider->value(), g.bottom) << g.edit;

        edit->selectAll();
        QTest::keyClicks(edit, QByteArray::number(g.top - 100).constData());
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(slider->value(), g.top - 100) << g.edit;

        slider->triggerAction(QAbstractSlider::SliderToMaximum);
        EXPECT_EQ(edit->text(), QString::number(g.top)) << g.edit;
        slider->setValue(g.initial);
        EXPECT_EQ(edit->text(), QString::number(g.initial)) << g.edit;
    }
}

} // namespace
