// The undoable edits of support columns: adding, removing, updating and clearing them.

#include "CommandTestUtil.h"
#include "SupportCommandTestUtil.h"
#include "scene/ModelSupportClearCommand.h"
#include "scene/SupportAddCommand.h"
#include "scene/SupportClearCommand.h"
#include "scene/SupportRemoveCommand.h"
#include "scene/SupportRoots.h"
#include "scene/SupportUpdateCommand.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace supportcmdtest;
using graph::ModelList;

namespace {

using CommandPtr = std::unique_ptr<graph::Command>;

// The points run from the top down, at y 0. The last argument is true for a column that reaches z
// 0: column(1, 5, 0) gets true, column(2, 5, 3) ends on z 3 and gets false.
NodePtr column(float x, float top, float bottom) {
    auto node = NodePtr::create();
    node->build({Vec3(x, 0, top), Vec3(x, 0, bottom)}, true, bottom <= 0.0f);
    return node;
}

// Sets the owner and the link in both directions, as the tests read the tree from the child's side
// and from the parent's.
void hang(const NodePtr& child, const NodePtr& parent, const ModelPtr& owner) {
    child->setOwner(owner);
    child->setParent(parent);
    parent->addChild(child);
}

// Two models in the scene in support editing. Left holds root r1 with children c1 and c2 (c2
// with its own child g) and root r2; right holds root r3 with child c3. c2 and r3 are picked,
// g is hovered.
class SupportCommandTest : public ::testing::Test {
public:
    // Both boxes float with their underside at z 5, the height at which the columns' tops end.
    // Their x ranges, 0 to 10 and 20 to 30, keep the columns of the two models apart.
    ModelPtr left = scenetest::boxModel(Vec3(0, 0, 5), Vec3(10, 10, 10));
    ModelPtr right = scenetest::boxModel(Vec3(20, 0, 5), Vec3(30, 10, 10));
    NodePtr r1 = column(1, 5, 0), c1 = column(2, 5, 3), c2 = column(3, 5, 3),
            g = column(3.5f, 5, 4), r2 = column(4, 5, 0), r3 = column(21, 5, 0),
            c3 = column(22, 5, 2);
    // A column that no model holds yet.
    NodePtr fresh = column(6, 5, 0);

    std::vector<ModelPtr> models() const { return {left, right}; }
    // r3 with other points, as the support editor makes it: the same links.
    NodePtr movedR3() const {
        // The new points are built after the copy, so they are the last thing written. r3 itself
        // is not changed.
        auto moved = NodePtr::create();
        moved->assign(*r3);
        moved->build({Vec3(25, 0, 8), Vec3(25, 0, 0)}, true, true);
        return moved;
    }
    // Lists the nodes themselves instead of walking the models, so a snapshot still covers columns
    // that a command has taken off, and fresh before it is added.
    NodeList everyNode() const { return {r1, c1, c2, g, r2, r3, c3, fresh}; }

protected:
    // The scene, the command history and the picks are shared by all tests in the process, so the
    // first two are cleared before anything is built. The roots go in before their children are
    // hung: replaceSupportRoots gives the roots their owner, while hang sets it for each child.
    void SetUp() override {
        scenetest::resetScene();
        commandtest::clearHistories();
        Scene::instance()->addModel(left);
        Scene::instance()->addModel(right);
        Scene::instance()->setMode(SceneMode::SupportEdit, true);
        graph::replaceSupportRoots(left, {r1, r2});
        graph::replaceSupportRoots(right, {r3});
        hang(c1, r1, left);
        hang(c2, r1, left);
        hang(g, c2, left);
        hang(c3, r3, right);
        PickSet::instance().setFlags(1);
        PickSet::instance().pickSupport(c2);
        PickSet::instance().pickSupport(r3);
        PickSet::instance().setHoveredSupport(g);
    }
    void TearDown() override {
        commandtest::clearHistories();
        scenetest::resetScene();
    }

    // Hands the command over to the stack, which carries it out at once: the tests read the
    // changed columns right after the push.
    static bool push(CommandPtr command) {
        return CommandStack::instance()->push(std::move(command));
    }
    static bool undo() { return CommandStack::instance()->undo(); }
    static bool redo() { return CommandStack::instance()->redo(); }
    SupportState now() const { return capture(models(), everyNode()); }
};

// The table is built before any test runs, when no fixture exists. Each entry therefore holds a
// function that makes its command from the columns of the running test, which is why the fixture's
// columns are public.
struct RoundTrip {
    const char* name;
    std::function<CommandPtr(SupportCommandTest&)> make;
};

class SupportRoundTripTest : public SupportCommandTest,
                             public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(SupportRoundTripTest, RedoUndoRedoReturnToTheSameColumns) {
    // Made before the first snapshot, because making it can already change a column: AddChild
    // gives fresh its parent. That change belongs to the state undo has to return to.
    CommandPtr command = GetParam().make(*this);
    const SupportState before = now();
    ASSERT_TRUE(push(std::move(command)));
    const SupportState applied = now();
    expectPicksAttached(models(), everyNode(), "after push");
    ASSERT_TRUE(undo());
    // The first undo is compared loosely with the start, but later undos must match this state
    // strictly. For RemoveRoot the list of left goes from r1, r2 to r2 and comes back as r2, r1;
    // every further undo must give r2, r1 again.
    const SupportState undone = now();
    // A removed root comes back at the end of its model's list.
    expectSame(before, undone, "after undo", false, false);
    expectPicksAttached(models(), everyNode(), "after undo");
    // The second round shows that a command can be repeated without anything piling up in it or in
    // the columns.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(redo());
        expectSame(applied, now(), "after redo " + std::to_string(round));
        expectPicksAttached(models(), everyNode(), "after redo");
        ASSERT_TRUE(undo());
        expectSame(undone, now(), "after undo " + std::to_string(round));
    }
}

const RoundTrip kRoundTrips[] = {
    {"AddRoot",
     [](SupportCommandTest& t) {
         return std::make_unique<graph::SupportAddCommand>(t.left, t.fresh);
     }},
    {"AddChild",
     [](SupportCommandTest& t) {
         // The parent set beforehand decides where the column goes: with one it is added as a
         // child, without one, as in AddRoot, as a root of the model.
         t.fresh->setParent(t.c2);
         return std::make_unique<graph::SupportAddCommand>(t.left, t.fresh);
     }},
    {"RemoveRoot",
     [](SupportCommandTest& t) {
         return std::make_unique<graph::SupportRemoveCommand>(t.left, t.r1);
     }},
    {"RemoveChild",
     [](SupportCommandTest& t) {
         return std::make_unique<graph::SupportRemoveCommand>(t.left, t.c2);
     }},
    {"Update",
     [](SupportCommandTest& t) {
         // The moved column is a temporary that is gone once this statement ends, so the command
         // must take over its content while it is being made and may not keep a reference to it.
         return std::make_unique<graph::SupportUpdateCommand>(t.r3, *t.movedR3());
     }},
    {"Clear",
     [](SupportCommandTest& t) {
         // Mixes a root, a child and a root of the other model, so one command has to put back
         // columns of both kinds in two models.
         return std::make_unique<graph::SupportClearCommand>(NodeList{t.r2, t.c2, t.r3});
     }},
    {"ModelClear",
     [](SupportCommandTest& t) {
         return std::make_unique<graph::ModelSupportClearCommand>(ModelList{t.left, t.right});
     }},
};

INSTANTIATE_TEST_SUITE_P(EveryCommand, SupportRoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const ::testing::TestParamInfo<RoundTrip>& info) {
                             // The names become part of the test names, so each must be unique and
                             // consist of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST_F(SupportCommandTest, AddedChildHangsFromItsParentNotFromTheModel) {
    fresh->setParent(c1);
    push(std::make_unique<graph::SupportAddCommand>(left, fresh));
    EXPECT_EQ(left->getSupports(), (NodeList{r1, r2}));
    EXPECT_EQ(c1->getChildren(), NodeList{fresh});
    // The owner is the model even for a child, although the model's own list names only the roots.
    // Undo takes this owner away again.
    EXPECT_EQ(fresh->getOwner(), left);
    undo();
    EXPECT_TRUE(c1->getChildren().empty());
    EXPECT_FALSE(fresh->getOwner());
    EXPECT_EQ(left->getSupports(), (NodeList{r1, r2}));
}

TEST_F(SupportCommandTest, RemovedColumnsComeBackWhereTheyHung) {
    // A root returns at the end of its model's list.
    push(std::make_unique<graph::SupportRemoveCommand>(left, r1));
    EXPECT_EQ(left->getSupports(), NodeList{r2});
    EXPECT_FALSE(r1->getOwner());
    undo();
    EXPECT_EQ(left->getSupports(), (NodeList{r2, r1}));
    EXPECT_EQ(r1->getOwner(), left);

    // A child returns under its parent, with its link and its own subtree.
    push(std::make_unique<graph::SupportRemoveCommand>(left, c2));
    // Continues on the state the first half left, in which the roots of left are r2, r1. The last
    // check of this test expects that order for this reason.
    EXPECT_EQ(r1->getChildren(), NodeList{c1});
    EXPECT_FALSE(c2->getParent());
    undo();
    EXPECT_EQ(r1->getChildren(), (NodeList{c1, c2}));
    EXPECT_EQ(c2->getParent(), r1);
    EXPECT_EQ(c2->getChildren(), NodeList{g});
    EXPECT_EQ(left->getSupports(), (NodeList{r2, r1}));
}

TEST_F(SupportCommandTest, ClearingAChildLeavesItAChildOnUndo) {
    push(std::make_unique<graph::SupportClearCommand>(NodeList{c2, r3}));
    EXPECT_EQ(r1->getChildren(), NodeList{c1});
    EXPECT_TRUE(right->getSupports().empty());
    undo();
    // c2 was the last child of r1, so the order is the same as before even if it is appended. The
    // roots of left must stay r1, r2: a child brought back as a root would show up there.
    EXPECT_EQ(r1->getChildren(), (NodeList{c1, c2}));
    EXPECT_EQ(c2->getParent(), r1);
    EXPECT_EQ(left->getSupports(), (NodeList{r1, r2}));
    EXPECT_EQ(right->getSupports(), NodeList{r3});
}

TEST_F(SupportCommandTest, ModelClearGivesEachModelItsOwnColumnsBackInOrder) {
    // A second root on the right, since a list of one could not show whether the order is kept.
    // Unlike a single removed root, which returns at the end, cleared lists come back in their old
    // order.
    graph::replaceSupportRoots(right, {r3, fresh});
    push(std::make_unique<graph::ModelSupportClearCommand>(ModelList{left, right}));
    EXPECT_TRUE(left->getSupports().empty());
    EXPECT_TRUE(right->getSupports().empty());
    undo();
    EXPECT_EQ(left->getSupports(), (NodeList{r1, r2}));
    EXPECT_EQ(right->getSupports(), (NodeList{r3, fresh}));
    EXPECT_EQ(fresh->getOwner(), right);
}

TEST_F(SupportCommandTest, UpdateExchangesContentAndKeepsThePick) {
    // A copy, because the update changes the points of r3 in place. r3 stays the same node
    // throughout, so the pick set can go on pointing to it.
    const std::vector<Vec3> old = r3->getPoints();
    const NodePtr moved = movedR3();
    push(std::make_unique<graph::SupportUpdateCommand>(r3, *moved));
    EXPECT_TRUE(samePoints(moved->getPoints(), r3->getPoints()));
    EXPECT_TRUE(r3->getState() & SupportNode::Picked);
    EXPECT_TRUE(contains(PickSet::instance().pickedSupports(), r3));
    undo();
    EXPECT_TRUE(samePoints(old, r3->getPoints()));
    EXPECT_TRUE(r3->getState() & SupportNode::Picked);
}

// Every way a column leaves the models drops the picks and the hover of its whole subtree, and
// columns that stay keep theirs.
TEST_F(SupportCommandTest, ColumnsLeavingTheModelsTakeTheirPicksAlong) {
    // Each list of gone columns spells out the whole subtree, as r1 takes c1, c2 and g along.
    // Every case includes the picked c2 and the hovered g and spares r3, so the same checks fit
    // all of them.
    const struct {
        const char* what;
        // Called only when its case runs, so each command is made from the columns as the undo
        // before it left them.
        std::function<CommandPtr()> make;
        NodeList gone;
    } cases[] = {
        {"remove a root",
         [&] { return std::make_unique<graph::SupportRemoveCommand>(left, r1); },
         {r1, c1, c2, g}},
        {"remove a child",
         [&] { return std::make_unique<graph::SupportRemoveCommand>(left, c2); },
         {c2, g}},
        {"clear columns",
         [&] { return std::make_unique<graph::SupportClearCommand>(NodeList{r1}); },
         {r1, c1, c2, g}},
        {"clear models",
         [&] { return std::make_unique<graph::ModelSupportClearCommand>(ModelList{left}); },
         {r1, c1, c2, g, r2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        push(c.make());
        for (const NodePtr& node : c.gone) {
            EXPECT_EQ(node->getState(), 0u);
            EXPECT_FALSE(contains(PickSet::instance().pickedSupports(), node));
        }
        EXPECT_FALSE(PickSet::instance().hoveredSupport());
        EXPECT_EQ(PickSet::instance().pickedSupports(), NodeList{r3});
        EXPECT_TRUE(r3->getState() & SupportNode::Picked);
        // After the first case the roots of left stand as r2, r1. No later case depends on their
        // order.
        undo();
        // Picked and hovered again for the next case.
        PickSet::instance().pickSupport(c2);
        PickSet::instance().setHoveredSupport(g);
    }
}

TEST_F(SupportCommandTest, UndoingAnAddUnpicksTheColumn) {
    push(std::make_unique<graph::SupportAddCommand>(right, fresh));
    // Picked only after the push, when the column hangs in the model. The undo takes it off again,
    // so its pick has to go too.
    PickSet::instance().pickSupport(fresh);
    undo();
    EXPECT_EQ(fresh->getState(), 0u);
    EXPECT_FALSE(contains(PickSet::instance().pickedSupports(), fresh));
}

TEST_F(SupportCommandTest, ReplacingRootsOwnsTheNewAndUnpicksTheDropped) {
    // Called directly, without a command, so there is nothing to undo. c3 is not in the old list
    // itself but leaves with its parent r3, while c2 on the other model keeps its pick.
    graph::replaceSupportRoots(right, {fresh});
    EXPECT_EQ(right->getSupports(), NodeList{fresh});
    EXPECT_EQ(fresh->getOwner(), right);
    EXPECT_EQ(r3->getState(), 0u);
    EXPECT_EQ(c3->getState(), 0u);
    EXPECT_TRUE(PickSet::instance().pickedSupports() == NodeList{c2});
}

} // namespace
