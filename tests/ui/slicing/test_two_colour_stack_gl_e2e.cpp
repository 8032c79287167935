// A two-colour stack as a person prints it in the real window under Xvfb: a smaller block
// resting on a larger one that stands on the plate. Both are loaded through the window's
// loading path; the upper one is left where it is when the window offers to put it on the
// plate, and the Extruder panel puts it on the left extruder. Each program that cuts through
// the middle of its layers then slices the pair from the dialog, with "Models are off the
// platform" answered Ok. The blocks meet where the program cuts a layer: there both
// extruders used to print one layer into one place and the print check refused the job. The
// file must be written, and the tools must hand over from one layer to the next there.

#include "WindowTestUtil.h"
#include "appcore/AppPaths.h"
#include "appcore/MachineType.h"
#include "appcore/TaskSlice.h"
#include "printcheck/CellGrid.h"
#include "printcheck/PrintLayers.h"
#include "slicedlg/SliceDlgTestUtil.h"
#include "ui/kit/ImgExpandBtn.h"
#include "ui/kit/ImgPushBtn.h"
#include "ui/overlay/EditMenu.h"
#include "ui/overlay/ExtruderDlg.h"

#include <QComboBox>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace windowtest;

QString text(MsgId id) {
    return MessageCatalog::text(id);
}

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Where the blocks meet, mm: a cut of the programs' layers (0.3 mm, then 0.2 mm), which runs
// through the lower block's top face and the upper block's bottom face alike.
constexpr float kMeeting = 10.0f;
constexpr int kRight = 0; // PrintLayers' tools
constexpr int kLeft = 1;

// A height kept in hundredths of a millimetre, in millimetres.
std::string mm(long key) {
    return QString::number(key / 100.0, 'f', 2).toStdString();
}

// The heights, in hundredths, at which the print extrudes, with each tool and with both.
struct ToolHeights {
    std::vector<long> all;
    std::vector<long> of[2];
    std::vector<long> both;
};

ToolHeights toolHeights(const PrintLayers& print) {
    ToolHeights h;
    h.all = print.heights();
    for (const auto& [key, layer] : print.layers()) {
        for (int tool : {kRight, kLeft})
            if (!layer.beads[tool].empty())
                h.of[tool].push_back(key);
        if (!layer.beads[kRight].empty() && !layer.beads[kLeft].empty())
            h.both.push_back(key);
    }
    return h;
}

// Loads the file through the window's loading path, answering its questions by the script;
// the texts of the boxes it showed.
std::vector<QString> loadAnswering(const QString& file, std::vector<DialogAnswer> script) {
    TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);
    const std::vector<DialogSeen> seen = answerDialogs(
        [&] {
            LoadDlgMgr::instance()->loadFile(file);
            // Queued after the controller's own receiver of the job's end, which asks.
            EXPECT_TRUE(log.waitForStops(1));
        },
        std::move(script));
    std::vector<QString> texts;
    for (const DialogSeen& d : seen)
        texts.push_back(d.text);
    return texts;
}

// Selects the slicing program by its item data in the dialog's engine list; its name as the
// list shows it.
std::string chooseEngine(SliceDlg& dlg, int engine) {
    auto* engines = dlg.findChild<QComboBox*>(QStringLiteral("engineCombo"));
    const int index = engines ? engines->findData(engine) : -1;
    EXPECT_GE(index, 0) << engine;
    if (index < 0)
        return std::to_string(engine);
    engines->setCurrentIndex(index);
    return engines->currentText().toStdString();
}

// The item data of the programs that cut through the middle of their layers, where the fault
// lay: the first and the third of the list.
constexpr int kCuttingEngines[] = {0, 2};

// Slices the scene with the engine through the window's slicing dialog into a G-code file in
// dir, going on when the dialog asks about the models off the platform, and checks that the
// two tools hand over at the meeting.
void sliceAndCheckTheMeeting(MainWindow& w, const TestDir& dir, int engine) {
    SliceDlg* dlg = w.sliceDlg();
    std::string what = std::to_string(engine);
    const QString out = qs(dir.path("stack-" + std::to_string(engine) + ".gcode"));
    TaskSignalLog jobs(TaskMgr::instance(), Qt::QueuedConnection);
    const slicetest::Opening o = slicetest::openAndOk(
        *dlg, {DialogAnswer::box(QMessageBox::Ok), DialogAnswer::save(out)},
        [&] { what = chooseEngine(*dlg, engine); },
        [&] { QTest::mouseClick(w.overlay()->printButton(), Qt::LeftButton); });
    ASSERT_TRUE(o.shown) << what;
    EXPECT_FALSE(o.openAfterOk) << what;
    ASSERT_EQ(o.dialogs.size(), 2u) << what;
    EXPECT_EQ(o.dialogs[0].text, text(241)) << what;
    EXPECT_EQ(o.dialogs[0].buttons, QMessageBox::Ok | QMessageBox::Cancel) << what;
    // Nothing asks anything while the job runs; the print check's refusal would end it
    // with an error.
    answerDialogs([&] { EXPECT_TRUE(jobs.waitForStops(1)) << what; }, {});
    bool finished = false;
    for (const TaskEvent& e : jobs.events()) {
        EXPECT_EQ(e.task, SliceDlg::sliceTask()) << what << ": " << e;
        EXPECT_NE(e.kind, TaskEvent::Errored) << what << ": " << e;
        finished = finished || e.kind == TaskEvent::Finished;
    }
    EXPECT_TRUE(finished) << what;
    ASSERT_TRUE(QFileInfo::exists(out)) << what;

    // The premise: the job's layers cut through the meeting.
    const SliceParam& param = SliceDlg::sliceTask()->param();
    const double cut = (kMeeting - param.firstLayerHeight) / param.layerHeight + 0.5;
    ASSERT_NEAR(cut, std::round(cut), 1e-4) << what;

    const MachineType& machine = UiStateMgr::instance()->machineTypeRow();
    PrintLayers print(CellGrid(machine.sizeX, machine.sizeY, 10.0));
    std::string error;
    ASSERT_TRUE(print.readFile(out, &error)) << what << ": " << error;
    const ToolHeights h = toolHeights(print);
    ASSERT_FALSE(h.of[kRight].empty()) << what;
    ASSERT_FALSE(h.of[kLeft].empty()) << what;
    for (long both : h.both)
        ADD_FAILURE() << what << ": both tools extrude at Z " << mm(both);
    // The right tool ends at the meeting, lifted as much as the program lifts the first
    // layer; the left one begins on the next layer and nowhere below.
    const long lift = h.all.front() - PrintLayers::key(param.firstLayerHeight);
    const long meeting = PrintLayers::key(kMeeting) + lift;
    const long rightTop = h.of[kRight].back();
    const long leftBottom = h.of[kLeft].front();
    EXPECT_LE(std::abs(rightTop - meeting), PrintLayers::key(param.layerHeight))
        << what << ": the right tool ends at Z " << mm(rightTop) << ", the meeting is at "
        << mm(meeting);
    const auto next = std::upper_bound(h.all.begin(), h.all.end(), rightTop);
    ASSERT_NE(next, h.all.end()) << what;
    EXPECT_EQ(leftBottom, *next) << what << ": the left tool begins at Z " << mm(leftBottom)
                                 << ", the right one ends at Z " << mm(rightTop);
}

TEST(TwoColourStack, MeetingOnACutIsPrintedByOneToolAtATime) {
    AppPaths::setProgramDir(QStringLiteral(ULM_BINARY_DIR "/bin"));
    useWidgetFileDialogs();
    MainWindow& w = freshWindow();
    w.resize(1000, 720);
    slicetest::SliceSettingsGuard settings;
    slicetest::storeChoices(false, false);
    TestDir dir;
    GraphMgr* graph = GraphMgr::instance();
    const QString lower =
        qs(dir.write("lower.stl", scenetest::boxesStl({{-15, -15, 0, 15, 15, kMeeting}})));
    const QString upper = qs(
        dir.write("upper.stl", scenetest::boxesStl({{-10, -10, kMeeting, 10, 10, 2 * kMeeting}})));

    // The upper block first: the window asks to put it on the plate, and No leaves it where
    // the lower one will hold it. Alone in the scene, Select All picks it for the Extruder
    // panel, whose first click on the button selects the tool and the second opens the panel.
    EXPECT_EQ(loadAnswering(upper, {DialogAnswer::box(QMessageBox::No)}),
              std::vector<QString>{text(240)});
    ASSERT_EQ(graph->modelCount(), 1);
    action(w, 39)->trigger();
    ASSERT_EQ(graph->pickedModelCount(), 1);
    EditMenu* menu = w.overlay()->editMenu();
    for (int click = 0; click < 2 && menu->openPanel() != menu->extruderPanel(); ++click)
        QTest::mouseClick(menu->extruderButton(), Qt::LeftButton, Qt::NoModifier, QPoint(24, 24));
    ASSERT_EQ(menu->openPanel(), menu->extruderPanel());
    ASSERT_TRUE(menu->extruderPanel()->leftButton()->isVisible());
    QTest::mouseClick(menu->extruderPanel()->leftButton(), Qt::LeftButton);
    graph->unpickAll();
    // The lower block stands on the plate and stays on the right extruder, where models start.
    EXPECT_TRUE(loadAnswering(lower, {}).empty());
    ASSERT_EQ(graph->modelCount(), 2);
    EXPECT_FALSE(graph->isModelOnPlatform(nullptr));
    bool right = false, left = false;
    graph->usedExtruders(&right, &left);
    ASSERT_TRUE(right && left);

    for (const int engine : kCuttingEngines)
        sliceAndCheckTheMeeting(w, dir, engine);
}

} // namespace
