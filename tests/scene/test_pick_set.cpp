/*
 * Exercises a selection of models and supports through both its lists and the state bits it writes
 * on the objects. Each test picks or hovers through the set and compares what the set reports with
 * getState() of the objects. Bit value 1 is hovered and 2 is picked, so 3 means both. Models and
 * supports are selected separately, and reset is the one call here after which lists and bits no
 * longer agree.
 */
#include "FaceModelTestUtil.h"
#include "scene/FaceModel.h"
#include "scene/PickSet.h"
#include "scene/SupportNode.h"

#include <cfloat>
#include <gtest/gtest.h>

namespace {

using ModelPtr = QSharedPointer<FaceModel>;
using NodePtr = QSharedPointer<SupportNode>;

class PickSetTest : public ::testing::Test {
protected:
    PickSet& set() { return set_; }

    // A unit cube at x.
    static ModelPtr model(float x) {
        auto m = ModelPtr::create(modeltest::boxMesh(Vec3(0, 0, 0), Vec3(1, 1, 1)));
        m->translate(Vec3(x, 0, 0));
        return m;
    }

    // gtest builds a new fixture for each test, so no selection carries over from one test to the
    // next.
    PickSet set_;
};

TEST_F(PickSetTest, PickingReplacesOrAddsByFlags) {
    const ModelPtr a = model(0);
    const ModelPtr b = model(5);
    set().pickModel(a);
    set().pickModel(a);
    ASSERT_EQ(set().picked().size(), 1u);
    EXPECT_EQ(a->getState(), unsigned(FaceModel::Picked));

    set().pickModel(b);
    // The flags still have their default here, so picking b drops a and clears its bit.
    ASSERT_EQ(set().picked().size(), 1u);
    EXPECT_EQ(set().picked()[0], b);
    EXPECT_EQ(a->getState(), 0u);

    set().setFlags(1);
    set().pickModel(a);
    // With flag 1 a pick adds to the end: b was picked before, so a comes second.
    ASSERT_EQ(set().picked().size(), 2u);
    EXPECT_EQ(set().picked()[0], b);
    EXPECT_EQ(set().picked()[1], a);

    set().unpickModel(b);
    EXPECT_EQ(b->getState(), 0u);
    ASSERT_EQ(set().picked().size(), 1u);
    set().pickModel(ModelPtr());
    // Even while picks add, a null model adds no entry and the earlier pick stands.
    EXPECT_EQ(set().picked().size(), 1u);
}

TEST_F(PickSetTest, HoverMovesItsBitAndKeepsPickBits) {
    const ModelPtr a = model(0);
    const ModelPtr b = model(5);
    set().pickModel(a);
    set().setHoveredModel(a);
    EXPECT_EQ(a->getState(), 3u);
    set().setHoveredModel(a);
    EXPECT_EQ(a->getState(), 3u);

    set().setHoveredModel(b);
    // a goes from 3 to 2, losing the hovered bit and keeping the picked one.
    EXPECT_EQ(a->getState(), 2u);
    EXPECT_EQ(b->getState(), 1u);
    EXPECT_EQ(set().hovered(), b);

    set().setHoveredModel(ModelPtr());
    EXPECT_EQ(b->getState(), 0u);
    EXPECT_FALSE(set().hovered());
}

TEST_F(PickSetTest, ClearReportsWhatItCleared) {
    EXPECT_FALSE(set().clear());
    EXPECT_FALSE(set().isChanged());
    // Before any change the zero box stands.
    EXPECT_EQ(set().getBoundingBox().max.x, 0.0f);

    const ModelPtr a = model(0);
    const ModelPtr b = model(5);
    set().setFlags(1);
    set().pickModel(a);
    set().setHoveredModel(b);
    EXPECT_TRUE(set().clear());
    EXPECT_TRUE(set().picked().empty());
    EXPECT_FALSE(set().hovered());
    EXPECT_EQ(a->getState(), 0u);
    EXPECT_EQ(b->getState(), 0u);
}

TEST_F(PickSetTest, BoxFollowsThePickedModels) {
    const ModelPtr a = model(0);
    const ModelPtr b = model(5);
    set().setFlags(1);
    set().pickModel(a);
    set().pickModel(b);
    BoundingBox box = set().getBoundingBox();
    // a spans 0 to 1 and b spans 5 to 6, so together they reach from 0 to 6.
    EXPECT_FLOAT_EQ(box.min.x, 0);
    EXPECT_FLOAT_EQ(box.max.x, 6);

    // The model moves without a call to the set, so the box has to follow the models' present
    // place: b now ends at 6 + 10 = 16.
    b->translate(Vec3(10, 0, 0));
    box = set().getBoundingBox();
    EXPECT_FLOAT_EQ(box.max.x, 16);

    set().unpickModel(a);
    set().unpickModel(b);
    box = set().getBoundingBox();
    // An emptied selection gives an inverted box, min above max, unlike the zero box of a set that
    // was never changed.
    EXPECT_EQ(box.min.x, FLT_MAX);
    EXPECT_EQ(box.max.x, -FLT_MAX);
}

TEST_F(PickSetTest, SupportsAreASeparateSelection) {
    const ModelPtr a = model(0);
    set().pickModel(a);
    const NodePtr s1 = NodePtr::create();
    const NodePtr s2 = NodePtr::create();
    const NodePtr below = NodePtr::create();
    s1->addChild(below);

    set().pickSupport(s1);
    // The picked bit reaches the child too, and must leave it again when s2 replaces s1.
    EXPECT_EQ(below->getState(), unsigned(SupportNode::Picked));
    set().pickSupport(s2);
    ASSERT_EQ(set().pickedSupports().size(), 1u);
    EXPECT_EQ(set().pickedSupports()[0], s2);
    EXPECT_EQ(s1->getState(), 0u);
    EXPECT_EQ(below->getState(), 0u);
    EXPECT_EQ(set().picked().size(), 1u);

    set().setHoveredSupport(s1);
    EXPECT_EQ(s1->getState(), unsigned(SupportNode::Hovered));
    set().setHoveredSupport(s2);
    EXPECT_EQ(s1->getState(), 0u);
    EXPECT_EQ(s2->getState(), 3u);

    set().unpickSupport(s2);
    EXPECT_EQ(s2->getState(), unsigned(SupportNode::Hovered));
    // No support is picked any more, but the hover left on s2 is enough for clearSupports to
    // report a change.
    EXPECT_TRUE(set().clearSupports());
    EXPECT_EQ(s2->getState(), 0u);
    EXPECT_FALSE(set().clearSupports());
    EXPECT_EQ(a->getState(), unsigned(FaceModel::Picked));
}

TEST_F(PickSetTest, ResetForgetsWithoutTouchingBits) {
    const ModelPtr a = model(0);
    const NodePtr s = NodePtr::create();
    set().pickModel(a);
    set().setHoveredModel(a);
    set().pickSupport(s);
    set().reset();
    EXPECT_TRUE(set().isChanged());
    EXPECT_TRUE(set().picked().empty());
    EXPECT_TRUE(set().pickedSupports().empty());
    EXPECT_FALSE(set().hovered());
    // The bits outlive the reset, so whoever calls it on objects that live on has to deal with
    // their state.
    EXPECT_EQ(a->getState(), 3u);
    EXPECT_EQ(s->getState(), unsigned(SupportNode::Picked));
}

} // namespace
