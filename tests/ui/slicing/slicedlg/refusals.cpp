// The requests the slicing dialog turns down, and where: an empty scene and a busy worker
// before it opens; a left extruder the machine lacks, models off the platform (unless the
// user goes on) and no output file with the dialog still open. None of them posts a job.
// Also what an opening shows when "Print When Slice Done" is stored but no printer is there.

#include "SliceDlgTestUtil.h"
#include "appcore/BuiltinTables.h"
#include "appcore/ComMgr.h"
#include "appcore/PathUtil.h"

namespace {

using namespace slicetest;

QString text(MsgId id) {
    return MessageCatalog::text(id);
}

const std::vector<std::vector<float>> kCube = {{-5, -5, 0, 5, 5, 10}};

TEST(SliceDlgRefusals, ExecRefusesBeforeTheDialogOpens) {
    const struct {
        const char* what;
        bool model;
        bool busy;
        MsgId message;
    } cases[] = {
        {"empty scene", false, false, 250},
        {"busy worker", true, true, 257},
        {"empty scene while busy", false, true, 250},
    };
    SliceSettingsGuard settings;
    TestDir dir;
    for (const auto& c : cases) {
        if (c.model)
            ASSERT_NE(sceneWith(dir, kCube), nullptr) << c.what;
        else
            freshScene();
        Blocker blocker;
        if (c.busy)
            blocker.post();
        SliceDlg dlg;
        TaskSignalLog log(TaskMgr::instance());
        const Opening o = openAndOk(dlg, {});
        EXPECT_FALSE(o.shown) << c.what;
        ASSERT_EQ(o.refusals.size(), 1u) << c.what;
        EXPECT_EQ(o.refusals[0].title, text(10)) << c.what;
        EXPECT_EQ(o.refusals[0].text, text(c.message)) << c.what;
        for (TaskBase* job : startedJobs(log))
            EXPECT_EQ(job, blocker.job()) << c.what;
        blocker.release();
    }
}

// A machine type like the built-in one but without a left extruder, added once.
int typeWithoutLeftExtruder() {
    static const int type = [] {
        MachineType t = BuiltinTables::machineTypes()[0];
        t.id = static_cast<int>(BuiltinTables::machineTypes().size());
        t.name = QStringLiteral("One-Extruder Test Machine");
        t.leftExtruder = false;
        BuiltinTables::addMachineTypeForTest(t);
        return t.id;
    }();
    return type;
}

TEST(SliceDlgRefusals, OkStopsWithTheDialogOpen) {
    GraphMgr* graph = GraphMgr::instance();
    // The dialog shows the filters without their trailing blanks; G-code also by the suffix
    // ".gcode", which the G-code reader takes.
    const QString gcodeFilter = "*.g *.gcode";
    const QString gxFilter = makeFilter(graph->gxSuffixes()).trimmed();
    const struct {
        const char* what;
        std::vector<std::vector<float>> model;
        bool leftExtruderOnly; // the model on the left extruder of a machine without one
        std::vector<DialogAnswer> script;
        std::vector<MsgId> boxes; // then the save dialog when the script has one
    } cases[] = {
        {"left extruder unsupported", kCube, true, {DialogAnswer::box(QMessageBox::Ok)}, {261}},
        {"off the platform, cancelled",
         {{300, 300, 0, 310, 310, 10}},
         false,
         {DialogAnswer::box(QMessageBox::Cancel)},
         {241}},
        {"off the platform, going on, no output file",
         {{300, 300, 0, 310, 310, 10}},
         false,
         {DialogAnswer::box(QMessageBox::Ok), DialogAnswer::cancel(DialogSeen::Save)},
         {241}},
        {"no output file", kCube, false, {DialogAnswer::cancel(DialogSeen::Save)}, {}},
    };
    SliceSettingsGuard settings;
    storeChoices(false, false);
    TestDir dir;
    for (const auto& c : cases) {
        ASSERT_NE(sceneWith(dir, c.model), nullptr) << c.what;
        EXPECT_EQ(graph->isModelOnPlatform(nullptr), c.model == kCube) << c.what;
        if (c.leftExtruderOnly) {
            UiStateMgr::instance()->setMachineType(typeWithoutLeftExtruder(), nullptr);
            graph->pickAll();
            ASSERT_TRUE(graph->setPickedModelExtruder(1)) << c.what;
            graph->unpickAll();
        }
        SliceDlg dlg;
        TaskSignalLog log(TaskMgr::instance());
        const Opening o = openAndOk(dlg, c.script);
        UiStateMgr::instance()->setMachineType(0, nullptr);

        EXPECT_TRUE(o.shown) << c.what;
        EXPECT_TRUE(o.openAfterOk) << c.what;
        ASSERT_EQ(o.dialogs.size(), c.script.size()) << c.what;
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(o.dialogs[i].kind, DialogSeen::Box) << c.what;
            EXPECT_EQ(o.dialogs[i].title, text(10)) << c.what;
            EXPECT_EQ(o.dialogs[i].text, text(c.boxes[i])) << c.what;
        }
        if (c.boxes.size() < o.dialogs.size()) {
            // The G-code entry first, the printer file second.
            const DialogSeen& save = o.dialogs.back();
            ASSERT_EQ(save.filters.size(), 2) << c.what;
            EXPECT_EQ(save.filters[0], gcodeFilter) << c.what;
            EXPECT_EQ(save.filters[1], gxFilter) << c.what;
        }
        EXPECT_FALSE(dlg.isPending()) << c.what;
        EXPECT_TRUE(startedJobs(log).empty()) << c.what;
    }
}

TEST(SliceDlgRefusals, StoredPrintWithoutPrinterIsClearedAndSavable) {
    ASSERT_FALSE(ComMgr::instance()->isConnected());
    const struct {
        bool storedPrint;
        bool saveEnabled;
    } cases[] = {{true, true}, {false, false}};
    SliceSettingsGuard settings;
    TestDir dir;
    ASSERT_NE(sceneWith(dir, kCube), nullptr);
    SliceDlg dlg;
    for (const auto& c : cases) {
        storeChoices(true, c.storedPrint);
        bool printShown = true;
        const Opening o = openAndOk(dlg, {DialogAnswer::cancel(DialogSeen::Save)},
                                    [&] { printShown = dlg.cfgWidget()->printChecked(); });
        ASSERT_TRUE(o.shown) << c.storedPrint;
        EXPECT_FALSE(printShown) << c.storedPrint;
        EXPECT_EQ(o.saveEnabledAtOpen, c.saveEnabled) << c.storedPrint;
        // Cancel saved nothing.
        EXPECT_EQ(AppSettings::instance().slice.printAfterSlice, c.storedPrint);
    }
}

} // namespace
