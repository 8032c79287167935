// Generating columns as an undoable command: built on a worker thread without touching what
// the models show, swapped in when pushed, and nothing pushed after a failure.

#include "SupportCommandTestUtil.h"
#include "SupportTestUtil.h"
#include "scene/CommandStack.h"
#include "scene/PickSet.h"
#include "scene/Scene.h"
#include "scene/SupportData.h"
#include "scene/interface/SupportParam.h"
#include "support/SupportGenerateCommand.h"
#include "support/SupportGenerator.h"
#include "support/SupportSliceData.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace supportcmdtest;
using graph::ModelList;
using graph::SupportGenerateCommand;

namespace {

// Each test starts from one sphere carrying a two-column tree with the child picked. The stack,
// scene, pick set and support data are shared by the whole process, so they are reset both before
// and after a test.
class GenerateCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        SupportSliceData::instance().clear();
        SupportData::resetInstance();
        PickSet::instance().reset();
        PickSet::instance().setFlags(1);
        Scene::instance()->setMode(SceneMode::SupportEdit, true);
        // Emptied before the columns are built, so a test's first undo can only reach a command it
        // pushed itself.
        CommandStack::instance()->clear();
        // Two columns the model had before, the child picked.
        old->build({Vec3(0, 0, 4), Vec3(0, 0, 0)}, true, true);
        oldChild->build({Vec3(1, 0, 3), Vec3(0, 0, 2)}, true, false);
        graph::replaceSupportRoots(sphere, {old});
        // The child was not yet linked to its root when the root was attached, so its owner is set
        // by hand, as are the links in both directions.
        oldChild->setOwner(sphere);
        oldChild->setParent(old);
        old->addChild(oldChild);
        PickSet::instance().pickSupport(oldChild);
    }
    void TearDown() override {
        CommandStack::instance()->clear();
        Scene::instance()->setMode(SceneMode::ModelEdit, true);
        PickSet::instance().reset();
        PickSet::instance().setFlags(0);
        SupportSliceData::instance().clear();
        SupportData::resetInstance();
    }

    // The generation is finished when this returns: result() and generated() can be read at once,
    // while the models change only on push.
    std::unique_ptr<SupportGenerateCommand> generate(const ModelList& models,
                                                     const std::atomic<bool>* abort = nullptr) {
        return std::make_unique<SupportGenerateCommand>(models, param, nullptr, nullptr, abort);
    }
    // Takes the command over. A test that needs generated() later must copy the list before moving
    // the command in here.
    static bool push(std::unique_ptr<graph::Command> command) {
        return CommandStack::instance()->push(std::move(command));
    }
    static bool undo() { return CommandStack::instance()->undo(); }
    static bool redo() { return CommandStack::instance()->redo(); }

    SupportParam param;
    ModelPtr sphere = supporttest::sphereModel(5.0f, 4.0f, 16, 32);
    NodePtr old = NodePtr::create();
    NodePtr oldChild = NodePtr::create();
};

// Every column's points, trees depth first.
std::vector<std::vector<Vec3>> columnPoints(const NodeList& roots) {
    std::vector<std::vector<Vec3>> points;
    for (const supporttest::FlatColumn& c : supporttest::flattenTrees(roots))
        points.push_back(c.node->getPoints());
    return points;
}

TEST_F(GenerateCommandTest, MakingTheCommandLeavesTheModelsColumnsAlone) {
    auto command = generate({sphere});
    ASSERT_TRUE(command->succeeded());
    ASSERT_FALSE(command->generated().empty());
    // The lists hold shared pointers, so equality means the very same nodes, not columns with
    // equal points.
    EXPECT_EQ(sphere->getSupports(), NodeList{old});
    EXPECT_EQ(old->getChildren(), NodeList{oldChild});
    EXPECT_TRUE(contains(PickSet::instance().pickedSupports(), oldChild));
    // New roots already name their owner although the sphere does not list them yet.
    for (const NodePtr& root : command->generated())
        EXPECT_EQ(root->getOwner(), sphere);

    // The columns already there do not change what is generated.
    const auto fromScratch = generate({supporttest::sphereModel(5.0f, 4.0f, 16, 32)});
    ASSERT_TRUE(fromScratch->succeeded());
    const auto withOld = columnPoints(command->generated());
    const auto without = columnPoints(fromScratch->generated());
    // Stops the test on a mismatch, since the loop below indexes both lists by the size of the
    // first.
    ASSERT_EQ(withOld.size(), without.size());
    for (size_t i = 0; i < withOld.size(); ++i)
        EXPECT_TRUE(samePoints(withOld[i], without[i])) << "column " << i;
}

TEST_F(GenerateCommandTest, RedoUndoRedoSwapOldAndNewColumns) {
    auto command = generate({sphere});
    ASSERT_TRUE(command->succeeded());
    const NodeList generated = command->generated();
    NodeList every = generated;
    // Both the new roots and the old nodes are captured, so the states also cover the columns
    // detached at that moment.
    every.insert(every.end(), {old, oldChild});
    const SupportState before = capture({sphere}, every);

    ASSERT_TRUE(push(std::move(command)));
    const SupportState applied = capture({sphere}, every);
    EXPECT_EQ(sphere->getSupports(), generated);
    expectPicksAttached({sphere}, every, "after push");
    ASSERT_TRUE(undo());
    const SupportState undone = capture({sphere}, every);
    expectSame(before, undone, "after undo", false);
    EXPECT_EQ(sphere->getSupports(), NodeList{old});
    // The second round starts from a state reached by redo and undo alone, so a swap that works
    // only once fails here.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(redo());
        expectSame(applied, capture({sphere}, every), "after redo");
        expectPicksAttached({sphere}, every, "after redo");
        ASSERT_TRUE(undo());
        expectSame(undone, capture({sphere}, every), "after undo");
    }
}

TEST_F(GenerateCommandTest, NothingGeneratedClearsAndUndoRestores) {
    // A box standing on the platform has no overhang.
    const ModelPtr box = supporttest::boxModel(Vec3(20, 0, 0), Vec3(30, 10, 10));
    // Left without points: only its identity and its owner are checked.
    const NodePtr boxColumn = NodePtr::create();
    graph::replaceSupportRoots(box, {boxColumn});
    // One command spans both models. Getting no columns for the box still counts as success, and
    // its old column is swapped out like the sphere's.
    auto command = generate({box, sphere});
    ASSERT_TRUE(command->succeeded());
    ASSERT_TRUE(push(std::move(command)));
    EXPECT_TRUE(box->getSupports().empty());
    EXPECT_FALSE(sphere->getSupports().empty());
    EXPECT_TRUE(PickSet::instance().pickedSupports().empty());
    ASSERT_TRUE(undo());
    EXPECT_EQ(box->getSupports(), NodeList{boxColumn});
    EXPECT_EQ(sphere->getSupports(), NodeList{old});
    EXPECT_EQ(boxColumn->getOwner(), box);
}

TEST_F(GenerateCommandTest, FailedOrAbortedGenerationTellsAndChangesNothing) {
    // Set before the generation starts, so the abort does not depend on timing.
    const std::atomic<bool> stop{true};
    SupportParam unusable;
    unusable.layerHeight = 0.0f;
    const struct {
        const char* what;
        // A function rather than a finished command, so each case generates only after the
        // previous one was pushed and undone.
        std::function<std::unique_ptr<SupportGenerateCommand>()> make;
        int result;
    } cases[] = {
        {"aborted", [&] { return generate({sphere}, &stop); }, SupportGenerator::kAborted},
        {"unusable parameters",
         [&] {
             // Built directly because generate() passes the fixture's own parameters.
             return std::make_unique<SupportGenerateCommand>(ModelList{sphere}, unusable, nullptr,
                                                             nullptr);
         },
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto command = c.make();
        EXPECT_FALSE(command->succeeded());
        EXPECT_EQ(command->result(), c.result);
        EXPECT_TRUE(command->generated().empty());
        // Pushed all the same, it keeps the old columns both ways.
        ASSERT_TRUE(push(std::move(command)));
        EXPECT_EQ(sphere->getSupports(), NodeList{old});
        EXPECT_TRUE(contains(PickSet::instance().pickedSupports(), oldChild));
        // A failed command still takes a place on the stack, so there is a step to undo.
        ASSERT_TRUE(undo());
        EXPECT_EQ(sphere->getSupports(), NodeList{old});
    }
}

// One thread generates while this one walks every column of the models, as drawing does:
// the models show their old columns, untouched, until the command is pushed here.
TEST_F(GenerateCommandTest, GeneratingOnAWorkerLeavesTheDrawnColumnsAlone) {
    // Replaces the two hand-made columns with generated ones, so the walks below cross a real
    // result.
    auto first = generate({sphere});
    ASSERT_TRUE(push(std::move(first)));
    const NodeList shown = sphere->getSupports();
    const size_t shownNodes = treeNodes(shown).size();
    ASSERT_GT(shownNodes, 1u);
    const SupportState expected = capture({sphere}, {});
    // Both are asked once before the worker starts, so that a value worked out on first request is
    // not first worked out while two threads run.
    sphere->getMatrix();
    sphere->getBoundingBox();

    std::atomic<bool> done{false};
    std::unique_ptr<SupportGenerateCommand> second;
    // The worker writes second before it sets done, and this thread reads second only after the
    // join.
    std::thread worker([&] {
        second = generate({sphere});
        done = true;
    });
    int walks = 0;
    size_t segments = 0;
    // The body runs before done is tested, so at least one walk happens even if the worker
    // finishes first.
    do {
        std::vector<MeshInstance> list;
        segments = static_cast<size_t>(sphere->collectSupportSegments(&list));
        // Non-fatal checks on purpose: a fatal one would return with the thread still joinable,
        // and destroying it then ends the whole program.
        EXPECT_EQ(treeNodes(sphere->getSupports()).size(), shownNodes);
        EXPECT_EQ(sphere->supportCount(), static_cast<int>(shownNodes));
        ++walks;
    } while (!done);
    worker.join();
    EXPECT_GT(walks, 0);
    EXPECT_GT(segments, 0u);
    // Compared before the push, so any difference would come from generating alone.
    expectSame(expected, capture({sphere}, {}), "after generating");

    ASSERT_TRUE(second->succeeded());
    const NodeList generated = second->generated();
    ASSERT_TRUE(push(std::move(second)));
    EXPECT_EQ(sphere->getSupports(), generated);
    ASSERT_TRUE(undo());
    // Undo brings back the same nodes the first command generated, which the copied list kept
    // alive meanwhile.
    EXPECT_EQ(sphere->getSupports(), shown);
}

} // namespace
