// The edit manager's slots in every scene mode, with and without picked models: what each one
// pushes, where, and that a refusal changes nothing.

#include "CommandTestUtil.h"
#include "scene/BaseFrame.h"
#include "scene/EditManagerImpl.h"
#include "scene/ModelRegistry.h"
#include "scene/SupportEditBackend.h"
#include "scene/SupportNode.h"
#include "scene/interface/Handles.h"
#include "scene/interface/ManagerFactory.h"
#include "scene/interface/SupportParam.h"

#include <QCoreApplication>
#include <functional>
#include <thread>

using namespace scenetest;
using commandtest::capture;
using commandtest::clearHistories;
using commandtest::expectSame;
using commandtest::expectVec;
using commandtest::ModelState;
using graph::EditManagerImpl;
using graph::MeshId;

namespace {

// The position in this array is also the history index in World and in the failure messages: 0 for
// model editing, 1 for the preview, 2 for support editing.
const SceneMode kModes[] = {SceneMode::ModelEdit, SceneMode::GcodePreview, SceneMode::SupportEdit};

const char* modeName(SceneMode mode) {
    switch (mode) {
    case SceneMode::ModelEdit:
        return "model editing";
    case SceneMode::GcodePreview:
        return "G-code preview";
    default:
        return "support editing";
    }
}

// A command that hangs one column under the first model: what generation does, in small.
class FakeGenerateCommand : public graph::Command {
public:
    // The column is made once, with the command, so every redo hangs the same node and a redone
    // state can equal the first one.
    explicit FakeGenerateCommand(QSharedPointer<FaceModel> model)
        : model_(std::move(model)), column_(QSharedPointer<SupportNode>::create()) {}
    void redo() override {
        model_->addSupport(column_);
        column_->setOwner(model_);
    }
    // The command's own reference keeps the column alive while it is off the model.
    void undo() override { model_->removeSupport(column_); }

private:
    QSharedPointer<FaceModel> model_;
    QSharedPointer<SupportNode> column_;
};

// Builds generation commands without the generator and remembers where it ran.
class FakeBackend : public SupportEditBackend {
public:
    // Reads the first model, so the list must not be empty.
    std::unique_ptr<graph::Command>
    buildGenerateCommand(const std::vector<QSharedPointer<FaceModel>>& models, const SupportParam&,
                         ProgressCallback, void*) override {
        builtOn = std::this_thread::get_id();
        supportsWhileBuilding = models.front()->supportCount();
        // A null command is how a failed build is reported to the manager, which then has nothing
        // to push.
        if (fail)
            return nullptr;
        return std::make_unique<FakeGenerateCommand>(models.front());
    }
    QSharedPointer<SupportNode> placeSupport(const QSharedPointer<FaceModel>&, const Vec3&,
                                             const Vec3&, bool, bool,
                                             const SupportParam&) override {
        return {};
    }

    bool fail = false;
    std::thread::id builtOn;
    int supportsWhileBuilding = -1;
};

// Everything a slot may change: the models with their columns, the picks, and the histories.
struct World {
    std::vector<ModelState> models;
    // Counted from the fixture's own pointers in the order a, b, c, so a model that is not on the
    // plate is covered too.
    std::vector<int> supports;
    size_t pickedSupports;
    // Both arrays are indexed like kModes.
    bool undo[3];
    bool redo[3];
};

// Two registered 20 mm cubes on the plate, the first 5 mm above it with a column and extruder 3;
// a third registered but not on the plate. Every history starts empty.
class EditManagerTest : public ::testing::Test {
public:
    // Also called directly, once for every round of the table test, so it has to rebuild the
    // models, handles and picks completely rather than rely on a new fixture object.
    void SetUp() override {
        resetScene();
        a = boxModel(Vec3(-30, -10, 5), Vec3(-10, 10, 25));
        b = boxModel(Vec3(10, -10, 0), Vec3(30, 10, 20));
        c = boxModel(Vec3(-10, 40, 0), Vec3(10, 60, 20));
        column = QSharedPointer<SupportNode>::create();
        // The handles of the previous round were freed in TearDown. Without this, ids[0] would
        // still be one of them.
        ids.clear();
        // Differs from the extruder 2 that the tests set, so setting it is a real change that an
        // undo has to take back.
        a->setExtruder(3);
        clearHistories();
        scene->setBaseFrame(std::make_unique<BaseFrame>(Vec3(200, 200, 200), nullptr));
        for (const QSharedPointer<FaceModel>& m : {a, b, c}) {
            ModelRegistry::instance().addModel(m);
            // The fixture is named as the owner, which lets TearDown free all handles in one call.
            // The index follows the loop: 0 is a, 1 is b, and 2 is c, the model addModel puts on
            // the plate.
            ids.push_back(graph::newMeshId(m.data(), this));
        }
        scene->addModel(a);
        scene->addModel(b);
        // The link goes both ways: the model lists the column and the column knows its owner.
        a->addSupport(column);
        column->setOwner(a);
        SupportEditBackend::install(backend);
    }
    // The installed backend is shared by the whole program, so it is taken out again; otherwise
    // the next user of it would generate through this fixture's fake.
    void TearDown() override {
        SupportEditBackend::install(nullptr);
        graph::freeHandlesOf(this);
        ModelRegistry::instance().clear();
        clearHistories();
        resetScene();
    }

    // Picks a, the model that has a column, so slots that clear the picked columns find something
    // to clear. The pick is made before the switch and has to last through it.
    void enter(SceneMode mode, bool picked) {
        if (picked)
            PickSet::instance().pickModel(a);
        scene->setMode(mode, true);
    }

    // The stack answers only for the current mode's history, so this visits all three modes and
    // then returns to the one it started in. It switches on the scene itself, because leaving
    // support editing through the scene manager deletes that mode's history, and a snapshot must
    // not change what it records.
    World world() {
        World w;
        w.models = capture();
        for (const QSharedPointer<FaceModel>& m : {a, b, c})
            w.supports.push_back(m->supportCount());
        w.pickedSupports = PickSet::instance().pickedSupports().size();
        const SceneMode mode = scene->mode();
        for (int i = 0; i < 3; ++i) {
            // The true asks for a history per mode. With false the modes would share one, and the
            // three answers would not tell the histories apart.
            scene->setMode(kModes[i], true);
            w.undo[i] = CommandStack::instance()->canUndo();
            w.redo[i] = CommandStack::instance()->canRedo();
        }
        scene->setMode(mode, true);
        return w;
    }

    // The text names the slot, mode and pick state in every message; one test runs the whole
    // table, so a failure could not be placed without it.
    static void expectSameWorld(const World& expected, const World& actual, const char* when) {
        expectSame(expected.models, actual.models, when);
        EXPECT_EQ(expected.supports, actual.supports) << when;
        EXPECT_EQ(expected.pickedSupports, actual.pickedSupports) << when;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(expected.undo[i], actual.undo[i]) << when << ", history " << i;
            EXPECT_EQ(expected.redo[i], actual.redo[i]) << when << ", history " << i;
        }
    }

    Scene* scene = Scene::instance();
    QSharedPointer<FaceModel> a, b, c;
    QSharedPointer<SupportNode> column;
    std::vector<MeshId*> ids;
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    // Not rebuilt by SetUp. One manager serves all rounds of the table test, and what it remembers
    // is carried from one round to the next.
    graph::EditManagerImpl manager;
    SupportParam param;
};

// What a slot does in one mode with or without a picked model.
enum class Outcome {
    Refused,       // false, nothing changed
    Model,         // true, one command in the model-editing history
    Current,       // true, one command in the current mode's history
    NothingPushed, // true, no history changed
};

// One row of the table: a slot call on the fixture, and a function that predicts its outcome from
// the mode and from whether a model is picked.
struct SlotCase {
    const char* name;
    std::function<bool(EditManagerTest&)> call;
    std::function<Outcome(SceneMode, bool)> outcome;
};

// Ignores the mode and the pick. The parameters are there so that, once the outcome is bound, the
// result has the signature a table row needs.
Outcome always(Outcome o, SceneMode, bool) {
    return o;
}

// In model editing the current history is the model-editing one, so Current and Model would mean
// the same here.
Outcome pickedModelEditing(SceneMode mode, bool picked) {
    return mode == SceneMode::ModelEdit && picked ? Outcome::Current : Outcome::Refused;
}

// These slots are given their models as handles, so picks make no difference.
Outcome supportEditing(SceneMode mode, bool) {
    return mode == SceneMode::SupportEdit ? Outcome::Current : Outcome::Refused;
}

// Test-side access to the fixture's members from the table.
class EditManagerSlots : public EditManagerTest {
public:
    static std::vector<SlotCase> cases() {
        using std::placeholders::_1;
        using std::placeholders::_2;
        // Binds the outcome now and leaves the mode and the pick as the two open arguments.
        const auto any = [](Outcome o) { return std::bind(always, o, _1, _2); };
        // Needs a pick but accepts any mode, and the command goes to the history of the mode the
        // scene is in.
        const auto picked = [](SceneMode, bool p) {
            return p ? Outcome::Current : Outcome::Refused;
        };
        // Clearing for good removes the columns and answers true, but leaves no command behind.
        const auto pickedNoPush = [](SceneMode, bool p) {
            return p ? Outcome::NothingPushed : Outcome::Refused;
        };
        const auto supportPicked = [](SceneMode m, bool p) {
            return m == SceneMode::SupportEdit && p ? Outcome::Current : Outcome::Refused;
        };
        // For a single null handle: support editing answers true although nothing is generated,
        // while the other modes refuse.
        const auto supportNoPush = [](SceneMode m, bool) {
            return m == SceneMode::SupportEdit ? Outcome::NothingPushed : Outcome::Refused;
        };
        // Captured by value below, because the row outlives this function and passes the address
        // of its own copy. A captured reference would dangle.
        const int extruder = 2;
        return {
            {"addModel", [](EditManagerTest& t) { return t.manager.addModel(t.ids[2]); },
             any(Outcome::Model)},
            {"deleteModel", [](EditManagerTest& t) { return t.manager.deleteModel(t.ids[1]); },
             any(Outcome::Model)},
            {"centerModel", [](EditManagerTest& t) { return t.manager.centerModel(t.ids[1]); },
             any(Outcome::Model)},
            {"centerAndPlatformModel",
             [](EditManagerTest& t) { return t.manager.centerAndPlatformModel(t.ids[1]); },
             any(Outcome::Model)},
            {"addModel of a null handle",
             [](EditManagerTest& t) { return t.manager.addModel(nullptr); }, any(Outcome::Refused)},
            {"duplicatePickedModel",
             [](EditManagerTest& t) { return t.manager.duplicatePickedModel(); },
             pickedModelEditing},
            {"deletePickedModel", [](EditManagerTest& t) { return t.manager.deletePickedModel(); },
             pickedModelEditing},
            {"movePickedModel",
             [](EditManagerTest& t) { return t.manager.movePickedModel(5, 6, 7); },
             pickedModelEditing},
            {"rotatePickedModel",
             [](EditManagerTest& t) { return t.manager.rotatePickedModel(0, 0, 1, 30); },
             pickedModelEditing},
            {"platformPickedModel",
             [](EditManagerTest& t) { return t.manager.platformPickedModel(); },
             pickedModelEditing},
            {"centerPickedModel", [](EditManagerTest& t) { return t.manager.centerPickedModel(); },
             pickedModelEditing},
            {"maximizePickedModel",
             [](EditManagerTest& t) { return t.manager.maximizePickedModel(true, 1.0f); },
             pickedModelEditing},
            {"scalePickedModel",
             [](EditManagerTest& t) { return t.manager.scalePickedModel(2, 1, 0.5f); },
             pickedModelEditing},
            {"resetPickedModelPos",
             [](EditManagerTest& t) { return t.manager.resetPickedModelPos(); },
             pickedModelEditing},
            {"resetPickedModelRotation",
             [](EditManagerTest& t) { return t.manager.resetPickedModelRotation(); },
             pickedModelEditing},
            {"resetPickedModelSize",
             [](EditManagerTest& t) { return t.manager.resetPickedModelSize(); },
             pickedModelEditing},
            {"setPickedModelExtruder",
             [extruder](EditManagerTest& t) { return t.manager.setPickedModelExtruder(&extruder); },
             pickedModelEditing},
            {"resetPickedModelExtruder",
             [](EditManagerTest& t) { return t.manager.resetPickedModelExtruder(); },
             pickedModelEditing},
            {"generateSupports",
             [](EditManagerTest& t) {
                 // Model b starts without a column, so the generated one is its first.
                 return t.manager.generateSupports({t.ids[1]}, &t.param, nullptr, nullptr);
             },
             supportEditing},
            {"generateSupports of null handles",
             [](EditManagerTest& t) {
                 // The list has one entry, and that entry is null. It is refused in every mode,
                 // unlike the empty list that clearSupports takes as every model.
                 return t.manager.generateSupports({nullptr}, &t.param, nullptr, nullptr);
             },
             any(Outcome::Refused)},
            {"generateModelSupports",
             [](EditManagerTest& t) {
                 return t.manager.generateModelSupports(t.ids[1], &t.param, nullptr, nullptr);
             },
             supportEditing},
            {"generateModelSupports of a null handle",
             [](EditManagerTest& t) {
                 return t.manager.generateModelSupports(nullptr, &t.param, nullptr, nullptr);
             },
             supportNoPush},
            {"generatePickedSupports",
             [](EditManagerTest& t) {
                 // Works on the picked model a, which already has a column when the command runs.
                 return t.manager.generatePickedSupports(&t.param, nullptr, nullptr);
             },
             supportPicked},
            {"reservedEdit41", [](EditManagerTest& t) { return t.manager.reservedEdit41(1, 2, 3); },
             any(Outcome::NothingPushed)},
            {"reservedEdit42", [](EditManagerTest& t) { return t.manager.reservedEdit42(1, 2); },
             any(Outcome::NothingPushed)},
            {"reservedEdit43", [](EditManagerTest& t) { return t.manager.reservedEdit43(); },
             any(Outcome::NothingPushed)},
            {"clearPickedSupports undoable",
             [](EditManagerTest& t) { return t.manager.clearPickedSupports(true); }, picked},
            {"clearPickedSupports for good",
             [](EditManagerTest& t) { return t.manager.clearPickedSupports(false); }, pickedNoPush},
            {"clearSupports of every model",
             [](EditManagerTest& t) { return t.manager.clearSupports({}, true); },
             any(Outcome::Current)},
            {"clearSupports of a handle",
             [](EditManagerTest& t) { return t.manager.clearSupports({t.ids[0]}, true); },
             any(Outcome::Current)},
            {"clearSupports of null handles",
             [](EditManagerTest& t) { return t.manager.clearSupports({nullptr}, true); },
             any(Outcome::Refused)},
            {"clearModelSupports of every model",
             [](EditManagerTest& t) { return t.manager.clearModelSupports(nullptr, true); },
             any(Outcome::Current)},
            {"clearModelSupports of a handle",
             [](EditManagerTest& t) { return t.manager.clearModelSupports(t.ids[0], false); },
             any(Outcome::NothingPushed)},
        };
    }
};

TEST_F(EditManagerSlots, EachSlotActsOrRefusesByModeAndPicksAndUndoesExactly) {
    for (const SlotCase& slot : cases()) {
        for (const SceneMode mode : kModes) {
            for (const bool picked : {false, true}) {
                // The framework has already run SetUp once, so each round first takes the old
                // world down and then builds a new one. The last world is left to the framework's
                // own TearDown, which keeps the calls paired.
                TearDown();
                SetUp();
                enter(mode, picked);
                const std::string when = std::string(slot.name) + " in " + modeName(mode) +
                                         (picked ? ", picked" : ", nothing picked");
                const Outcome outcome = slot.outcome(mode, picked);
                // Taken after the mode switch and the pick, so the only difference between the two
                // snapshots is the slot call.
                const World before = world();
                const bool result = slot.call(*this);
                const World after = world();
                EXPECT_EQ(result, outcome != Outcome::Refused) << when;
                // The histories start empty, so a false undo flag is enough to show that nothing
                // was pushed.
                if (outcome == Outcome::Refused || outcome == Outcome::NothingPushed) {
                    for (int i = 0; i < 3; ++i)
                        EXPECT_FALSE(after.undo[i]) << when << ", history " << i;
                    // NothingPushed may still change the models, as clearing for good does, so
                    // only a refusal is held to an unchanged world.
                    if (outcome == Outcome::Refused)
                        expectSameWorld(before, after, when.c_str());
                    continue;
                }
                // Slots marked Model push to the model-editing history from any mode. deleteModel
                // called in the preview, for example, must set flag 0 and not flag 1.
                const SceneMode history = outcome == Outcome::Model ? SceneMode::ModelEdit : mode;
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(after.undo[i], kModes[i] == history) << when << ", history " << i;
                // Undo acts on the current mode's history, so the test goes to the one holding the
                // command and then back, to take the next snapshot in the original mode.
                scene->setMode(history, true);
                // Uses the stack directly, because the manager refuses undo and redo in the
                // preview.
                ASSERT_TRUE(CommandStack::instance()->undo()) << when;
                scene->setMode(mode, true);
                World undone = world();
                // Only the history's own stacks differ after the undo.
                std::copy(before.undo, before.undo + 3, undone.undo);
                // The undone command now waits for a redo, a difference that is expected here.
                // With the flag cleared, the models, columns and picks can be compared with the
                // state before the call.
                std::fill(undone.redo, undone.redo + 3, false);
                expectSameWorld(before, undone, (when + ", undone").c_str());
                scene->setMode(history, true);
                ASSERT_TRUE(CommandStack::instance()->redo()) << when;
                scene->setMode(mode, true);
                // After the redo even the history flags must match: the command can be undone
                // again and nothing is left to redo.
                expectSameWorld(after, world(), (when + ", redone").c_str());
            }
        }
    }
}

TEST_F(EditManagerTest, UndoAndRedoActOutsideThePreviewOnly) {
    enter(SceneMode::ModelEdit, true);
    ASSERT_TRUE(manager.movePickedModel(5, 0, 0));
    ASSERT_TRUE(manager.undo());
    ASSERT_TRUE(manager.canRedo());
    scene->setMode(SceneMode::GcodePreview, true);
    // Model editing has an undone command waiting at this point, so a refused redo that acted on
    // it anyway would show in the snapshot.
    const World before = world();
    EXPECT_FALSE(manager.undo());
    EXPECT_FALSE(manager.redo());
    expectSameWorld(before, world(), "in the preview");
    scene->setMode(SceneMode::ModelEdit, true);
    // The waiting command is still there after the refusals. It is the only one, so the second
    // redo fails.
    EXPECT_TRUE(manager.redo());
    EXPECT_FALSE(manager.redo());
}

TEST_F(EditManagerTest, DuplicatesStepThroughTheGridUntilAnotherEdit) {
    enter(SceneMode::ModelEdit, true);
    const Vec3 start = a->getBoundingBox().center();
    // A copy is added at the end of the scene's list, so the last model is the newest.
    const auto newest = [this] { return scene->models().back()->getBoundingBox().center(); };
    ASSERT_TRUE(manager.duplicatePickedModel());
    const Vec3 first = newest();
    ASSERT_TRUE(manager.duplicatePickedModel());
    const Vec3 second = newest();
    // The plate starts with a and b, and the two copies make four.
    EXPECT_EQ(scene->modelCount(), 4);
    // The cubes are 20 mm wide and grid cells add a gap, so centres in different cells are more
    // than 20 mm apart. Two copies in one cell would give 0.
    EXPECT_GT(Vec3::distance(first, start), 20.0f);
    EXPECT_GT(Vec3::distance(second, first), 20.0f);
    EXPECT_GT(Vec3::distance(second, start), 20.0f);
    // The copies are registered, and their placement is folded into the transform.
    EXPECT_TRUE(ModelRegistry::instance().find(scene->models().back().data()));
    // A move by nothing still counts as an edit and restarts the grid. Since the model stays where
    // it was, the next copy has to land exactly where the first one did.
    ASSERT_TRUE(manager.movePickedModel(0, 0, 0));
    ASSERT_TRUE(manager.duplicatePickedModel());
    expectVec(first, newest());
}

TEST_F(EditManagerTest, ExtruderSlotsAnswerWhetherTheSceneNeedsARedraw) {
    enter(SceneMode::ModelEdit, true);
    const int extruder = 2;
    EXPECT_TRUE(manager.setPickedModelExtruder(&extruder));
    EXPECT_EQ(a->getExtruder(), 2);
    // The mode and the pick are the same as in the accepted call, so the false comes from the null
    // extruder alone.
    EXPECT_FALSE(manager.setPickedModelExtruder(nullptr));
}

TEST_F(EditManagerTest, PickedModelQueriesAnswerOnlyInModelEditing) {
    enter(SceneMode::ModelEdit, true);
    // No size or position expected here has -1 in all three values, so the same values later show
    // whether a refused query wrote anything.
    float x = -1, y = -1, z = -1;
    EXPECT_EQ(manager.getPickedModelSize(&x, &y, &z), 1);
    expectVec(Vec3(20, 20, 20), Vec3(x, y, z));
    EXPECT_EQ(manager.getPickedModelPos(&x, &y, &z), 1);
    // The position is the middle of the box in x and y but its lowest z: a spans -30 to -10, -10
    // to 10 and 5 to 25, which gives -20, 0, 5.
    expectVec(Vec3(-20, 0, 5), Vec3(x, y, z));
    EXPECT_EQ(manager.getPickedSupportCount(), 1);
    EXPECT_EQ(manager.getPickedModelCount(), 1);
    scene->setMode(SceneMode::SupportEdit, true);
    x = y = z = -1;
    EXPECT_EQ(manager.getPickedModelSize(&x, &y, &z), 0);
    EXPECT_EQ(manager.getPickedModelPos(&x, &y, &z), 0);
    expectVec(Vec3(-1, -1, -1), Vec3(x, y, z));
    // The column count, unlike size and position, is still answered in support editing, which also
    // shows that the pick outlasted the switch.
    EXPECT_EQ(manager.getPickedSupportCount(), 1);
}

TEST_F(EditManagerTest, ClearingForGoodLeavesNoUndoThatBringsColumnsBack) {
    const QSharedPointer<SupportNode> child = QSharedPointer<SupportNode>::create();
    // The child hangs below the column, not directly on the model, so the checks further down also
    // cover nodes reached through a parent.
    column->addChild(child);
    child->setParent(column);
    enter(SceneMode::SupportEdit, true);
    ASSERT_TRUE(manager.clearPickedSupports(true));
    ASSERT_TRUE(manager.undo());
    ASSERT_TRUE(manager.redo());
    // Ends with the columns back on the model and the clearing command waiting for a redo, so
    // clearing for good meets a history that is not empty.
    ASSERT_TRUE(manager.undo());
    PickSet::instance().pickSupport(child);
    // The model lists only the column itself; the child is not counted here.
    ASSERT_EQ(a->getSupports().size(), 1u);

    // An empty list means every model, and false means without a command to undo.
    ASSERT_TRUE(manager.clearSupports({}, false));
    EXPECT_EQ(a->supportCount(), 0);
    EXPECT_TRUE(PickSet::instance().pickedSupports().empty());
    // The pick has to go in both places, the pick set and the node's own state bit, even for a
    // child.
    EXPECT_EQ(child->getState() & SupportNode::Picked, 0u);
    // Both directions must be empty, because an old command still holds the columns and could hang
    // them on the model again.
    EXPECT_FALSE(manager.canUndo());
    EXPECT_FALSE(manager.canRedo());
    EXPECT_FALSE(manager.undo());
    EXPECT_FALSE(manager.redo());
    EXPECT_EQ(a->supportCount(), 0);
}

TEST_F(EditManagerTest, AFailedGenerationPushesNothingAndSaysSo) {
    enter(SceneMode::SupportEdit, true);
    backend->fail = true;
    EXPECT_FALSE(manager.generatePickedSupports(&param, nullptr, nullptr));
    EXPECT_FALSE(manager.canUndo());
    SupportEditBackend::install(nullptr);
    // With the fake's failure switched off, the second refusal can only come from having no
    // backend installed.
    backend->fail = false;
    EXPECT_FALSE(manager.generatePickedSupports(&param, nullptr, nullptr));
    EXPECT_FALSE(manager.canUndo());
}

// The job builds the command on its thread without touching the columns; the push waits for
// the application's thread, and is dropped when the scene left support editing meanwhile.
TEST_F(EditManagerTest, GenerationOnAJobThreadIsPushedOnTheApplicationThread) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    // Built on the test's thread, which makes this the application's thread. The argument count
    // and array are kept in locals because the application object refers to them for as long as it
    // lives.
    QCoreApplication app(argc, argv);
    enter(SceneMode::SupportEdit, false);
    for (const bool leave : {false, true}) {
        const std::string when = leave ? "after leaving" : "staying";
        bool result = false;
        std::thread job(
            [&] { result = manager.generateModelSupports(ids[1], &param, nullptr, nullptr); });
        // The lambda captures by reference, so the thread must be finished before the round's
        // locals are read or go out of scope.
        job.join();
        // True here means that the command was built, not that it was pushed: the model still has
        // no column and the history is empty.
        EXPECT_TRUE(result) << when;
        EXPECT_NE(backend->builtOn, std::this_thread::get_id()) << when;
        EXPECT_EQ(b->supportCount(), 0) << when;
        EXPECT_FALSE(manager.canUndo()) << when;
        // The mode changes after the build but before the waiting push is delivered, which is the
        // moment the second round is about.
        if (leave)
            scene->setMode(SceneMode::ModelEdit, true);
        // Delivers the waiting push on this thread.
        QCoreApplication::processEvents();
        EXPECT_EQ(b->supportCount(), leave ? 0 : 1) << when;
        // Looks into the model-editing history as well, since a late push must not end up there
        // when the scene has moved on.
        scene->setMode(SceneMode::ModelEdit, true);
        EXPECT_FALSE(CommandStack::instance()->canUndo()) << when << ", model history";
        scene->setMode(SceneMode::SupportEdit, true);
        EXPECT_EQ(manager.canUndo(), !leave) << when;
        // Resets for the second round, which expects model b without columns and an empty history
        // again.
        CommandStack::instance()->clear();
        b->clearSupports();
    }
}

TEST_F(EditManagerTest, SupportAddingShowsAndHidesThePreviewColumn) {
    const QSharedPointer<SupportNode> preview = QSharedPointer<SupportNode>::create();
    scene->setPreviewSupport(preview);
    manager.disableSupportAdding();
    EXPECT_FALSE(preview->isVisible());
    manager.enableSupportAdding();
    EXPECT_TRUE(preview->isVisible());
    // Hidden directly while adding is already enabled. Enabling again then changes nothing, so
    // only a preceding disable makes enable show the column.
    preview->hide();
    manager.enableSupportAdding();
    EXPECT_FALSE(preview->isVisible());
}

TEST_F(EditManagerTest, EndingASupportWithoutAStartDropsThePreviewAndAddsNothing) {
    enter(SceneMode::SupportEdit, false);
    scene->setPreviewSupport(QSharedPointer<SupportNode>::create());
    EXPECT_FALSE(manager.dragSupport(10, 10, &param));
    // Answers true although no support was begun and none is added; the preview column is dropped
    // all the same.
    EXPECT_TRUE(manager.endSupport(10, 10, &param));
    EXPECT_FALSE(scene->previewSupport());
    EXPECT_FALSE(manager.canUndo());
    // Ending drops the preview outside support editing too, whereas beginning or removing a
    // support is refused there.
    scene->setMode(SceneMode::ModelEdit, true);
    scene->setPreviewSupport(QSharedPointer<SupportNode>::create());
    EXPECT_TRUE(manager.endSupport(10, 10, &param));
    EXPECT_FALSE(scene->previewSupport());
    EXPECT_FALSE(manager.beginSupport(10, 10));
    EXPECT_FALSE(manager.removeSupport(10, 10));
}

TEST_F(EditManagerTest, FactoryMakesAndDestroysTheEditManager) {
    graph::ManagerFactory factory;
    graph::EditManager* made = factory.createEditManager();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getEditTool(), 0);
    // What the factory makes goes back to the factory, and a null manager is accepted as well.
    factory.destroyEditManager(made);
    factory.destroyEditManager(nullptr);
}

} // namespace
