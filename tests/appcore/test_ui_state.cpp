// The user interface state: what each setter does to the scene and when it announces it, and
// a stored machine type outside the table that is never used as an index.

#include "SceneTestUtil.h"
#include "appcore/AppSettings.h"
#include "appcore/BuiltinTables.h"
#include "scene/Scene.h"

#include <QSettings>
#include <gtest/gtest.h>

using scenetest::GraphSignalLog;

namespace {

TEST(UiState, ModesReachTheSceneAndAnnounceAfterwards) {
    GraphMgr* g = scenetest::freshScene();
    UiStateMgr* ui = UiStateMgr::instance();
    GraphSignalLog log(g);
    // The rows run in order, and each starts from the mode the row before it left: SupportEdit
    // switches the scene the first time and changes nothing the second. Mode 7 has no scene mode
    // of its own, so the scene stays in SupportEdit while the number is still stored and
    // announced.
    const struct {
        int mode;
        SceneMode scene;
        bool modeChange; // projStateUpdated comes first
    } steps[] = {
        {UiStateMgr::Snap, SceneMode::ModelEdit, false},
        {UiStateMgr::ModelEdit, SceneMode::ModelEdit, false},
        {UiStateMgr::SupportEdit, SceneMode::SupportEdit, true},
        {UiStateMgr::SupportEdit, SceneMode::SupportEdit, false},
        {7, SceneMode::SupportEdit, false},
        {UiStateMgr::ModelEdit, SceneMode::ModelEdit, true},
    };
    for (const auto& s : steps) {
        // Dropping the names of the step before leaves just this step's signals for the
        // comparison, which also checks their order.
        log.clear();
        ui->setUiMode(s.mode, nullptr);
        std::vector<std::string> expected;
        if (s.modeChange)
            expected.push_back("projStateUpdated");
        expected.push_back("uiModeChanged " + std::to_string(s.mode));
        EXPECT_EQ(log.names, expected) << s.mode;
        EXPECT_EQ(Scene::instance()->mode(), s.scene) << s.mode;
        EXPECT_EQ(ui->uiMode(), s.mode);
    }
}

TEST(UiState, ReceiversSeeTheOldValueAndTheSenderOfEachChange) {
    scenetest::freshScene();
    UiStateMgr* ui = UiStateMgr::instance();
    // Reading the getter inside the slot shows that the signal goes out before the value is
    // stored. A receiver must take the new mode from the argument.
    std::vector<std::pair<int, int>> seen; // (signal value, getter during the signal)
    QObject* sender = nullptr;
    QObject receiver;
    QObject::connect(ui, &UiStateMgr::modelEditModeChanged, &receiver,
                     [&](int mode, QObject* from) {
                         seen.emplace_back(mode, ui->modelEditMode());
                         sender = from;
                     });
    QObject::connect(ui, &UiStateMgr::supportEditModeChanged, &receiver,
                     [&](int mode) { seen.emplace_back(mode, ui->supportEditMode()); });
    // The mode is View already, and the call still announces it, which gives the first pair (View,
    // View).
    ui->setModelEditMode(UiStateMgr::View, nullptr);
    ui->setModelEditMode(UiStateMgr::Rotate, &receiver);
    EXPECT_EQ(sender, &receiver);
    ui->setModelEditMode(UiStateMgr::View, nullptr);
    ui->setSupportEditMode(UiStateMgr::Remove, nullptr);
    ui->setSupportEditMode(UiStateMgr::Add, nullptr);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{UiStateMgr::View, UiStateMgr::View},
                                                      {UiStateMgr::Rotate, UiStateMgr::View},
                                                      {UiStateMgr::View, UiStateMgr::Rotate},
                                                      {UiStateMgr::Remove, UiStateMgr::Add},
                                                      {UiStateMgr::Add, UiStateMgr::Remove}}));
}

TEST(UiState, MachineTypesAreSavedAndUnknownOnesNeverIndexTheTable) {
    scenetest::freshScene();
    UiStateMgr* ui = UiStateMgr::instance();
    // The last row of the table, so last + 1 is the nearest type that must be refused.
    const int last = static_cast<int>(BuiltinTables::machineTypes().size()) - 1;
    std::vector<int> announced;
    QObject receiver;
    QObject::connect(ui, &UiStateMgr::machineTypeChanged, &receiver,
                     [&](int type) { announced.push_back(type); });
    // Setting the same type twice announces it twice, while last + 1 and -1 are refused without a
    // signal.
    for (int type : {last, last, last + 1, -1, 0}) {
        ui->setMachineType(type, nullptr);
        QSettings file(AppSettings::instance().fileName(), QSettings::IniFormat);
        // A refused type leaves the last announced one in the file and in the state. The list has
        // to begin with an accepted type, since back() needs an element.
        const int expected = type < 0 || type > last ? announced.back() : type;
        EXPECT_EQ(file.value("history/machineId").toInt(), expected) << type;
        EXPECT_EQ(ui->machineType(), expected) << type;
    }
    EXPECT_EQ(announced, (std::vector<int>{last, last, 0}));

    // A stored row that does not exist (the setting changed behind the program's back) falls
    // back to machine type 0 for the state and for the scene's first build volume.
    const struct {
        int stored;
        int used;
    } stored[] = {{1 << 28, 0}, {-1, 0}, {last + 1, 0}, {last, last}};
    for (const auto& c : stored) {
        AppSettings::historySettings().machineId = c.stored;
        EXPECT_EQ(UiStateMgr::storedMachineType(), c.used) << c.stored;
        // A separate object is built here because the stored type is taken up at construction,
        // which the shared instance has long behind it.
        UiStateMgr fresh;
        EXPECT_EQ(fresh.machineType(), c.used) << c.stored;
    }
    // The settings outlive this test, so the last stored row is put back to 0 for the tests that
    // follow.
    AppSettings::historySettings().machineId = 0;
}

} // namespace
