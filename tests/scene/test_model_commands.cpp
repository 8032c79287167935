/*
 * Drives the undoable model edits through the shared command stack and checks the scene after each
 * push, undo and redo. A fixture puts two picked models into the scene, one placed by edits and
 * one by its own transform, and the tests hand lists of models to commands, push them and compare
 * either whole scene snapshots or boxes and matrices worked out by hand. Scene, pick set and
 * histories are shared by the whole process, so they are cleared before and after each test. A
 * parameterized test sends one example of each kind of command through the same round trip; the
 * later tests pin down the geometry, bad input and partial refusals.
 */
#include "CommandTestUtil.h"
#include "scene/AddCommand.h"
#include "scene/BaseFrame.h"
#include "scene/DeleteCommand.h"
#include "scene/DuplicateCommand.h"
#include "scene/ExtruderCommand.h"
#include "scene/ExtruderResetCommand.h"
#include "scene/ModelOrientationCommand.h"
#include "scene/ModelRegistry.h"
#include "scene/MoveCommand.h"
#include "scene/PositionCenterAndPlatformCommand.h"
#include "scene/PositionCenterCommand.h"
#include "scene/PositionPlatformCommand.h"
#include "scene/PositionResetCommand.h"
#include "scene/RotateCommand.h"
#include "scene/RotationResetCommand.h"
#include "scene/ScaleCommand.h"
#include "scene/ScaleMaximizeCommand.h"
#include "scene/ScaleResetCommand.h"
#include "scene/SceneManagerImpl.h"

#include <algorithm>
#include <cfloat>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>

using namespace commandtest;
using graph::ModelList;
using scenetest::boxModel;

namespace {

using CommandPtr = std::unique_ptr<graph::Command>;
using ModelPtr = QSharedPointer<FaceModel>;

// Fed to the commands as bad input. They are held as float because the vectors and angles are
// float, so no conversion stands between the test and the command.
const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Compares the upper left 3x3 elements only. Matrices here are stored row by row with the
// translation at 3, 7 and 11, so two placements that differ in position alone count as equal.
// Tests use it where an operation may shift the model while keeping its turn and scale.
bool sameLinearPart(const Matrix4& a, const Matrix4& b, float tolerance = 1e-4f) {
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (std::fabs(a[row * 4 + col] - b[row * 4 + col]) > tolerance)
                return false;
        }
    }
    return true;
}

// Two picked models in the scene: one read from a model file and then edited (its transform
// the identity), and one whose whole placement sits in its own transform, as duplicated or
// project models have it.
class ModelCommandTest : public ::testing::Test {
public:
    // Public, like editedModel(), because the makers in kRoundTrips are lambdas outside the class.
    // The list is built from the fixture's own members, not read from the PickSet, so it still
    // names both models after a command has changed the picks.
    ModelList picked() const { return {edited, folded}; }
    ModelPtr editedModel() const { return edited; }

protected:
    // Scene and histories are emptied first, since they outlive a single test. The edited model
    // gets a turn of 30 degrees and a move, which leaves its bottom at z 3; the folded one gets
    // everything through setTransform. Both are added in the order edited, folded, and the delete
    // test relies on that order when it looks at models()[0] and models()[1].
    void SetUp() override {
        scenetest::resetScene();
        clearHistories();
        edited->rotate(Vec3(0, 0, 1), 30.0f, 0, Vec3());
        edited->translate(Vec3(15, 5, 3));
        folded->setTransform(foldedTransform());
        for (const ModelPtr& m : {edited, folded}) {
            scene->addModel(m);
            PickSet::instance().addPickedModel(m);
        }
    }
    void TearDown() override {
        clearHistories();
        scenetest::resetScene();
    }

    // The product works from right to left: scale by 1.5, turn 20 degrees about x, then move. The
    // translation column is therefore exactly (-30, 10, 2), which the reset test compares against.
    static Matrix4 foldedTransform() {
        return Matrix4::translation(Vec3(-30, 10, 2)) * modeltest::rotation(Vec3(1, 0, 0), 20) *
               modeltest::scaling(Vec3(1.5f, 1.5f, 1.5f));
    }
    // Hands the command over to the stack, which applies it. Whatever a test still wants to ask
    // the command has to be asked before this call, as the pointer is empty afterwards.
    static bool push(CommandPtr command) {
        return CommandStack::instance()->push(std::move(command));
    }
    static bool undo() { return CommandStack::instance()->undo(); }
    static bool redo() { return CommandStack::instance()->redo(); }
    // Into another mode and back, as the scene manager does it.
    void visit(SceneMode mode) {
        // setSceneMode takes a pointer to the mode, so the by-value parameter serves as the
        // variable for both the way out and the way back.
        manager.setSceneMode(&mode, true);
        mode = SceneMode::ModelEdit;
        manager.setSceneMode(&mode, true);
    }

    Scene* scene = Scene::instance();
    graph::SceneManagerImpl manager;
    // A box of 20 x 10 x 8 centred on the z axis with its bottom at 0. The other one has a corner
    // at the origin instead, so the two differ in size, centre and placement and a command that
    // mixes them up shows.
    ModelPtr edited = boxModel(Vec3(-10, -5, 0), Vec3(10, 5, 8));
    ModelPtr folded = boxModel(Vec3(0, 0, 0), Vec3(6, 6, 6));
};

// Every command, applied, taken back and applied again, including across visits to support
// editing and the G-code preview, which have histories of their own.
struct RoundTrip {
    const char* name;
    // A maker and not a finished command: the table is built before any fixture exists, while a
    // command needs the models of the running test and may measure them when it is constructed.
    std::function<CommandPtr(ModelCommandTest&)> make;
};

class CommandRoundTripTest : public ModelCommandTest,
                             public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(CommandRoundTripTest, UndoAndRedoReturnToTheSameScene) {
    // Made before the first snapshot on purpose. Some makers edit a model to give the command
    // something to do, and that edit belongs to the state undo must return to, not to the
    // command's own effect.
    CommandPtr command = GetParam().make(*this);
    const auto before = capture();
    ASSERT_TRUE(push(std::move(command)));
    const auto after = capture();
    expectPicksConsistent("after push");
    // Three rounds of undo and redo. After the first two the scene goes into another mode and
    // back, so the next round works on a history that was set aside and restored. The last entry,
    // ModelEdit, only ends the loop after its round, without a further visit.
    for (const SceneMode away :
         {SceneMode::SupportEdit, SceneMode::GcodePreview, SceneMode::ModelEdit}) {
        ASSERT_TRUE(undo());
        expectSame(before, capture(), "after undo");
        expectPicksConsistent("after undo");
        ASSERT_TRUE(redo());
        expectSame(after, capture(), "after redo");
        expectPicksConsistent("after redo");
        if (away == SceneMode::ModelEdit)
            break;
        visit(away);
        // The command was applied when the scene left model editing, so on return it must be there
        // to undo, with nothing waiting to be redone.
        EXPECT_TRUE(CommandStack::instance()->canUndo());
        EXPECT_FALSE(CommandStack::instance()->canRedo());
        expectSame(after, capture(), "after the visit");
    }
    // Undone, the command waits for its redo across a visit too.
    ASSERT_TRUE(undo());
    // Two visits in a row with the command on the undone side: the redo must survive both changes
    // of mode, not just one.
    visit(SceneMode::GcodePreview);
    visit(SceneMode::SupportEdit);
    ASSERT_TRUE(redo());
    expectSame(after, capture(), "after a redo across visits");
}

// One example for each kind of command. The arguments are chosen so that the picked models change
// visibly; a command without effect would pass the round trip without testing much.
const RoundTrip kRoundTrips[] = {
    {"Add",
     [](ModelCommandTest&) {
         return std::make_unique<graph::AddCommand>(
             ModelList{boxModel(Vec3(40, 40, 0), Vec3(45, 45, 5))});
     }},
    {"Delete",
     [](ModelCommandTest& t) {
         return std::make_unique<graph::DeleteCommand>(ModelList{t.editedModel()});
     }},
    {"Duplicate",
     [](ModelCommandTest& t) {
         // The copy is moved 30 along y to clear its source. A 20 x 10 box turned by 30 degrees is
         // 20 * 0.5 + 10 * 0.866 = 18.66 deep in y, so 30 leaves a gap between them.
         const ModelPtr copy = t.editedModel()->clone();
         copy->translate(Vec3(0, 30, 0));
         return std::make_unique<graph::DuplicateCommand>(ModelList{copy});
     }},
    {"Move",
     [](ModelCommandTest& t) {
         return std::make_unique<graph::MoveCommand>(t.picked(), Vec3(10, -4, 2));
     }},
    {"PositionReset",
     [](ModelCommandTest& t) { return std::make_unique<graph::PositionResetCommand>(t.picked()); }},
    {"PositionCenter",
     [](ModelCommandTest& t) {
         return std::make_unique<graph::PositionCenterCommand>(t.picked());
     }},
    {"PositionPlatform",
     [](ModelCommandTest& t) {
         return std::make_unique<graph::PositionPlatformCommand>(t.picked());
     }},
    {"PositionCenterAndPlatform",
     [](ModelCommandTest& t) {
         return std::make_unique<graph::PositionCenterAndPlatformCommand>(t.picked());
     }},
    {"Rotate",
     [](ModelCommandTest& t) {
         return std::make_unique<graph::RotateCommand>(t.picked(), Vec3(1, 1, 0), 75.0f);
     }},
    {"RotationReset",
     [](ModelCommandTest& t) { return std::make_unique<graph::RotationResetCommand>(t.picked()); }},
    {"Scale",
     [](ModelCommandTest& t) {
         return std::make_unique<graph::ScaleCommand>(t.picked(), Vec3(2, 1.5f, 0.5f));
     }},
    {"ScaleReset",
     [](ModelCommandTest& t) {
         // The fixture only turns and moves this model, so without the stretch by 3 along y
         // neither picked model would have an edited scale for the reset to take out.
         t.editedModel()->scaleAbout(Vec3(1, 3, 1), 1, Vec3());
         return std::make_unique<graph::ScaleResetCommand>(t.picked());
     }},
    {"ScaleMaximizeUniform",
     [](ModelCommandTest& t) {
         return std::make_unique<graph::ScaleMaximizeCommand>(t.picked(), Vec3(200, 150, 100), true,
                                                              5.0f);
     }},
    {"ScaleMaximizeEachAxis",
     [](ModelCommandTest& t) {
         return std::make_unique<graph::ScaleMaximizeCommand>(t.picked(), Vec3(200, 150, 100),
                                                              false, 5.0f);
     }},
    {"Extruder",
     [](ModelCommandTest& t) { return std::make_unique<graph::ExtruderCommand>(t.picked(), 1); }},
    {"ExtruderReset",
     [](ModelCommandTest& t) {
         // Puts the two models on different extruders, since the folded one starts on the right.
         // Undo then has to restore two different values.
         t.editedModel()->setExtruder(FaceModel::LeftExtruder);
         return std::make_unique<graph::ExtruderResetCommand>(t.picked());
     }},
    {"ModelOrientation",
     [](ModelCommandTest& t) {
         // The box is measured now to find the point to turn about: the middle of its +x side in
         // y, at height 5. The quarter turn is about the y axis through that point.
         const BoundingBox box = t.editedModel()->getBoundingBox();
         return std::make_unique<graph::ModelOrientationCommand>(
             t.editedModel(), Vec3(0, 1, 0), 90.0f, Vec3(box.max.x, box.center().y, 5.0f));
     }},
};

INSTANTIATE_TEST_SUITE_P(EveryCommand, CommandRoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const ::testing::TestParamInfo<RoundTrip>& info) {
                             // The name becomes part of the test's name, so GoogleTest accepts
                             // only letters, digits and underscores here, and no two rows may
                             // share one.
                             return std::string(info.param.name);
                         });

// Push, undo and redo must add up to a single offset of 10 in x. A redo that added to an already
// moved model would give 20, and one that did nothing would give 0.
TEST_F(ModelCommandTest, MoveAppliesItsOffsetExactlyOnceAcrossUndoAndRedo) {
    const Vec3 start = edited->getBoundingBox().min;
    push(std::make_unique<graph::MoveCommand>(picked(), Vec3(10, 0, 0)));
    undo();
    redo();
    expectVec(start + Vec3(10, 0, 0), edited->getBoundingBox().min);
}

TEST_F(ModelCommandTest, RotationTurnsTheSelectionAboutItsCommonCentre) {
    // Neither box is added to the scene: the command works on the list it is given. Their common
    // box runs from (0, 0, 0) to (30, 10, 10). The left centre lies 10 to the left of (15, 5), and
    // a quarter turn counter-clockwise carries that offset from (-10, 0) to (0, -10), hence (15,
    // -5). The right one goes from (10, 0) to (0, 10), hence (15, 15).
    const ModelPtr left = boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10));
    const ModelPtr right = boxModel(Vec3(20, 0, 0), Vec3(30, 10, 10));
    push(std::make_unique<graph::RotateCommand>(ModelList{left, right}, Vec3(0, 0, 1), 90.0f));
    // The common centre is (15, 5): each box centre turns about it, not about its own.
    expectVec(Vec3(15, -5, 5), left->getBoundingBox().center());
    expectVec(Vec3(15, 15, 5), right->getBoundingBox().center());
    undo();
    expectVec(Vec3(5, 5, 5), left->getBoundingBox().center());
    expectVec(Vec3(25, 5, 5), right->getBoundingBox().center());
}

// The fixed point of the scaling is the bottom centre of the common box. Doubling must leave the
// lowest z and the centre in x and y alone, while the centre's height rises; that is why the last
// check sets z to 0 on both sides.
TEST_F(ModelCommandTest, ScalingKeepsTheBottomOfTheSelectionOnItsPlane) {
    const BoundingBox box = modelsBoundingBox(picked());
    push(std::make_unique<graph::ScaleCommand>(picked(), Vec3(2, 2, 2)));
    const BoundingBox grown = modelsBoundingBox(picked());
    expectVec(box.size() * 2.0f, grown.size(), 2e-3f);
    EXPECT_NEAR(grown.min.z, box.min.z, 1e-3f);
    expectVec(Vec3(box.center().x, box.center().y, 0), Vec3(grown.center().x, grown.center().y, 0));
}

// Applies the three resets one after another to a model with all three kinds of edit. Each check
// looks only at the part just reset; once the last one has run, the box must be the one the mesh
// started with.
TEST_F(ModelCommandTest, ResetsTakeThePlacementPartsOutOfAFileModel) {
    const ModelPtr model = boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10));
    model->scaleAbout(Vec3(2, 2, 2), 1, Vec3());
    model->rotate(Vec3(0, 0, 1), 40.0f, 0, Vec3());
    model->translate(Vec3(5, 6, 7));
    const ModelList one{model};
    push(std::make_unique<graph::RotationResetCommand>(one));
    expectVec(Vec3(), model->getRotation());
    push(std::make_unique<graph::ScaleResetCommand>(one));
    expectVec(Vec3(1, 1, 1), model->getScale());
    push(std::make_unique<graph::PositionResetCommand>(one));
    // Nothing is left of the placement: the model stands as its file put it.
    expectVec(Vec3(0, 0, 0), model->getBoundingBox().min);
    expectVec(Vec3(10, 10, 10), model->getBoundingBox().max);
    undo();
    undo();
    undo();
    // The three undos run in reverse order: position, scale, rotation. Scale and turn must both be
    // back at the end; the turn is read as degrees for each axis, with a wider tolerance as it is
    // worked out from a matrix.
    expectVec(Vec3(2, 2, 2), model->getScale());
    expectVec(Vec3(0, 0, 40), model->getRotation(), 1e-2f);
}

TEST_F(ModelCommandTest, ResetsLeaveAModelWithAFoldedTransformOnItsOwnTransform) {
    // A duplicate or project model carries its whole placement in its transform; resetting
    // must not apply that transform a second time.
    const ModelList one{folded};
    // Makers again, so each reset is built only after the one before it has been pushed and sees
    // the model as it then stands.
    for (auto make : std::vector<std::function<CommandPtr()>>{
             [&] { return std::make_unique<graph::PositionResetCommand>(one); },
             [&] { return std::make_unique<graph::RotationResetCommand>(one); },
             [&] { return std::make_unique<graph::ScaleResetCommand>(one); }}) {
        const auto before = capture();
        push(make());
        expectSame(before, capture(), "reset of an unedited folded model");
    }

    // Edited afterwards, each reset takes back only the edit of its kind.
    folded->translate(Vec3(5, 0, 0));
    // The move by 5 took the translation to (-25, 10, 2). The reset must return it to the
    // transform's own (-30, 10, 2) and not to the origin.
    push(std::make_unique<graph::PositionResetCommand>(one));
    expectVec(Vec3(-30, 10, 2),
              Vec3(folded->getMatrix()[3], folded->getMatrix()[7], folded->getMatrix()[11]));
    folded->rotate(Vec3(0, 0, 1), 50.0f, 0, Vec3());
    push(std::make_unique<graph::RotationResetCommand>(one));
    // Position is left out of this comparison and the next. The reset turns the model about its
    // own box centre, or scales it about its bottom centre, so the translation need not return to
    // its old value.
    EXPECT_TRUE(sameLinearPart(foldedTransform(), folded->getMatrix()));
    folded->scaleAbout(Vec3(3, 3, 3), 1, Vec3());
    push(std::make_unique<graph::ScaleResetCommand>(one));
    EXPECT_TRUE(sameLinearPart(foldedTransform(), folded->getMatrix()));
}

// A model turned and then stretched along one world axis has a sheared placement. Each reset
// must take out only its own part: position reset the translation, rotation reset the turn
// (a rigid turn of the whole model about the selection's centre), scale reset the stretch
// (leaving the turn, the bottom centre of the selection fixed). Checked on every world vertex
// against those maps; undo must give back the very placement.
TEST_F(ModelCommandTest, ResetsOfATurnedThenStretchedModelKeepItsShape) {
    // Steps applied to the model in this order: first turn, stretch along the world axes, second
    // turn. A second angle of 0 skips that turn on the model, while the expected maps still
    // multiply by its rotation, which is then the identity.
    struct Case {
        const char* what;
        Vec3 firstAxis;
        float firstAngle;
        Vec3 stretch;
        Vec3 secondAxis;
        float secondAngle;
    } const cases[] = {
        {"turn about z, stretch x", Vec3(0, 0, 1), 30.0f, Vec3(2, 1, 1), Vec3(0, 0, 1), 0.0f},
        {"turn about y, squash z", Vec3(0, 1, 0), 50.0f, Vec3(1, 1, 0.5f), Vec3(0, 0, 1), 0.0f},
        {"tilted axis, stretch y", Vec3(0.6f, 0.8f, 0), 35.0f, Vec3(1, 3, 1), Vec3(0, 0, 1), 0.0f},
        {"turn, stretch, turn again", Vec3(0, 0, 1), 40.0f, Vec3(2.5f, 1, 1), Vec3(1, 0, 0), 25.0f},
    };
    // The values index resetNames, so both must keep the same order.
    enum Reset { Position, Rotation, Scale };
    const char* const resetNames[] = {"position reset", "rotation reset", "scale reset"};
    for (const Case& c : cases) {
        for (const Reset reset : {Position, Rotation, Scale}) {
            const std::string what = std::string(c.what) + ", " + resetNames[reset];
            // A fresh box for each pair of case and reset, twelve in all, so no reset starts from
            // what an earlier one left.
            const ModelPtr model = boxModel(Vec3(-10, -5, 0), Vec3(10, 5, 8));
            model->rotate(c.firstAxis, c.firstAngle, 0, Vec3());
            model->scaleAbout(c.stretch, 1, Vec3());
            if (c.secondAngle != 0.0f)
                model->rotate(c.secondAxis, c.secondAngle, 0, Vec3());
            model->translate(Vec3(7, -4, 3));
            scene->addModel(model);

            // Read before the push: the expected map is built from the old state, and the undo
            // check needs the very same numbers.
            const Matrix4 placement = model->getPlacement();
            const Vec3 position = model->getPosition();
            const Matrix4 world = model->getMatrix();
            const BoundingBox box = model->getBoundingBox();
            // The world-space map that a correct reset applies to every vertex.
            Matrix4 map;
            // The position reset is expected to be a plain shift by the negated translation column
            // of the placement, with the turn and stretch untouched.
            if (reset == Position) {
                map = Matrix4::translation(-Vec3(placement[3], placement[7], placement[11]));
            } else if (reset == Rotation) {
                // The linear part of the model is second * stretch * first, and its total turn is
                // second * first. Taking that turn off from the left leaves inverse(first) *
                // stretch * first: a pure stretch along tilted axes, so the shape is kept and only
                // the turning is gone.
                const Matrix4 turn = modeltest::rotation(c.secondAxis, c.secondAngle) *
                                     modeltest::rotation(c.firstAxis, c.firstAngle);
                Matrix4 untwist;
                // The inverse of a rotation is its transpose, so rows and columns are swapped.
                // Only the 3x3 elements are written; the rest has to come from the identity of a
                // default Matrix4.
                for (int row = 0; row < 3; ++row) {
                    for (int col = 0; col < 3; ++col)
                        untwist[row * 4 + col] = turn[col * 4 + row];
                }
                const Vec3 centre = box.center();
                map = Matrix4::translation(centre) * untwist * Matrix4::translation(-centre);
            } else {
                // The second turn carried the stretched axes with it. The map therefore turns
                // back, shrinks along the world axes and turns forward again, which leaves second
                // * first. A stretch of 2.5 is met by a shrink of 0.4. With no second turn this is
                // just the shrink.
                const Matrix4 second = modeltest::rotation(c.secondAxis, c.secondAngle);
                const Matrix4 back = modeltest::rotation(c.secondAxis, -c.secondAngle);
                const Vec3 shrink(1.0f / c.stretch.x, 1.0f / c.stretch.y, 1.0f / c.stretch.z);
                // The bottom centre, not the box centre, must stay put, so a model keeps its
                // lowest height through a scale reset.
                const Vec3 centre(box.center().x, box.center().y, box.min.z);
                map = Matrix4::translation(centre) * second * modeltest::scaling(shrink) * back *
                      Matrix4::translation(-centre);
            }

            const ModelList one{model};
            if (reset == Position)
                push(std::make_unique<graph::PositionResetCommand>(one));
            else if (reset == Rotation)
                push(std::make_unique<graph::RotationResetCommand>(one));
            else
                push(std::make_unique<graph::ScaleResetCommand>(one));
            // Mesh vertices are in the mesh's own coordinates. The expected point goes through the
            // old world matrix and then the map, the actual one through the new matrix alone.
            // Comparing points catches a wrong shear that separate position, angle and scale
            // readings could hide.
            const Mesh& mesh = *model->getMesh();
            for (uint32_t v = 0; v < mesh.vertexCount(); ++v) {
                const Vec3 expected = map.transformPoint(world.transformPoint(mesh.vertex(v)));
                const Vec3 actual = model->getMatrix().transformPoint(mesh.vertex(v));
                EXPECT_LT((expected - actual).length(), 2e-3f) << what << ", vertex " << v;
            }

            ASSERT_TRUE(undo()) << what;
            // Exact equality, because undo must give back the stored placement. Applying the
            // inverse of the reset instead could leave rounding differences, which would add up
            // over repeated undo and redo.
            for (int k = 0; k < 16; ++k) {
                EXPECT_EQ(placement[k], model->getPlacement()[k]) << what << ", element " << k;
                EXPECT_EQ(world[k], model->getMatrix()[k]) << what << ", element " << k;
            }
            expectVec(position, model->getPosition(), 0.0f);
            // The next case starts with an empty history and without this model in the scene.
            clearHistories();
            scene->removeModel(model);
        }
    }
}

// The volume is 100 x 80 x 60. A box of 20 x 10 x 5 could grow by 5, 8 and 12; a uniform scaling
// takes the smallest, 5, giving 100 x 50 x 25. A negative margin counts as 0.01 on each side, so x
// has 99.98 and the factor is 4.999. A margin of 45 leaves 80 - 90 = -10 in y, no room at all, so
// nothing is scaled. An axis of size 0 gives no factor and is left out of the choice.
TEST_F(ModelCommandTest, ScaleToTheBuildVolume) {
    const struct {
        const char* name;
        Vec3 hi; // of a box from the origin
        bool uniform;
        float margin;
        Vec3 size;
    } cases[] = {
        {"uniform fills its first axis", Vec3(20, 10, 5), true, 0.0f, Vec3(100, 50, 25)},
        {"each axis fills the volume", Vec3(20, 10, 5), false, 0.0f, Vec3(100, 80, 60)},
        {"negative margin is a hundredth", Vec3(20, 10, 5), true, -3.0f,
         Vec3(99.98f, 49.99f, 24.995f)},
        {"margin on both sides in x and y", Vec3(20, 10, 5), false, 10.0f, Vec3(80, 60, 60)},
        {"margin past half the volume scales nothing", Vec3(20, 10, 5), true, 45.0f,
         Vec3(20, 10, 5)},
        {"flat axis keeps its size", Vec3(20, 10, 0), false, 0.0f, Vec3(100, 80, 0)},
        {"flat axis follows uniformly", Vec3(20, 10, 0), true, 0.0f, Vec3(100, 50, 0)},
        {"a point scales nothing", Vec3(0, 0, 0), true, 0.0f, Vec3(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ModelPtr model = boxModel(Vec3(0, 0, 0), c.hi);
        const Matrix4 before = model->getMatrix();
        push(std::make_unique<graph::ScaleMaximizeCommand>(ModelList{model}, Vec3(100, 80, 60),
                                                           c.uniform, c.margin));
        expectVec(c.size, model->getBoundingBox().size(), 2e-3f);
        // The boxes stand on z 0 to begin with, and must still do so when grown.
        EXPECT_NEAR(model->getBoundingBox().min.z, 0.0f, 1e-4f);
        undo();
        EXPECT_TRUE(sameLinearPart(before, model->getMatrix()));
    }

    // With no models there is no box to measure. Called directly and not through the stack, both
    // calls must do nothing and the factors must read as 1 on each axis.
    graph::ScaleMaximizeCommand empty(ModelList{}, Vec3(100, 80, 60), true, 0.0f);
    empty.redo();
    empty.undo();
    expectVec(Vec3(1, 1, 1), empty.applied());
}

// The grown selection must lie where the slicing dialog's check wants it, whatever turn or
// lift the models had: scaling about a lifted or off-centre bottom would push the grown box
// through the top or past the plate's edge.
TEST_F(ModelCommandTest, ScaleToTheBuildVolumePlacesTheSelectionInsideIt) {
    // The scene's frame gets the same volume as the command, so that the scene's own build volume
    // check and the scaling judge by the same room.
    const Vec3 volume(230, 150, 140);
    scene->setBaseFrame(std::make_unique<BaseFrame>(volume, nullptr));
    // The turn is applied first and the offset after it, so the offset is in world axes whatever
    // the turn.
    struct Placement {
        Vec3 axis; // zero: no turn
        float degrees;
        Vec3 offset;
    };
    const struct {
        const char* name;
        std::vector<Placement> models; // each a box from (-10, -5, 0) to (10, 5, 8)
        bool uniform;
        float margin;
    } cases[] = {
        {"turned about x and lifted", {{Vec3(1, 0, 0), 90.0f, Vec3(0, 0, 20)}}, true, 0.0f},
        {"moved towards a corner", {{Vec3(), 0.0f, Vec3(80, -50, 0)}}, true, 0.0f},
        {"sunk below the platform", {{Vec3(), 0.0f, Vec3(-30, 10, -4)}}, true, 0.0f},
        {"turned twice, lifted, each axis",
         {{Vec3(0, 1, 1), 35.0f, Vec3(40, 30, 12)}},
         false,
         2.0f},
        {"two apart, one lifted",
         {{Vec3(), 0.0f, Vec3(-60, 0, 0)}, {Vec3(0, 0, 1), 45.0f, Vec3(50, 40, 15)}},
         true,
         5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelList models;
        std::vector<Matrix4> before;
        for (const Placement& p : c.models) {
            const ModelPtr model = boxModel(Vec3(-10, -5, 0), Vec3(10, 5, 8));
            // Rows without a turn carry a zero axis, which gives no direction to turn about;
            // testing the angle keeps it away from rotate.
            if (p.degrees != 0.0f)
                model->rotate(p.axis, p.degrees, 0, Vec3());
            model->translate(p.offset);
            scene->addModel(model);
            models.push_back(model);
            before.push_back(model->getMatrix());
        }
        ASSERT_TRUE(push(
            std::make_unique<graph::ScaleMaximizeCommand>(models, volume, c.uniform, c.margin)));
        const BoundingBox box = modelsBoundingBox(models);
        const float tolerance = 2e-3f;
        EXPECT_NEAR(box.min.z, 0.0f, tolerance);
        EXPECT_NEAR(box.center().x, 0.0f, tolerance);
        EXPECT_NEAR(box.center().y, 0.0f, tolerance);
        // The margin is taken from both sides in x and y but not from the height: with 5, the room
        // is 220 x 140 x 140.
        const Vec3 room(volume.x - 2 * c.margin, volume.y - 2 * c.margin, volume.z);
        float fill = 0.0f;
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(box.size()[k], room[k] + tolerance) << "axis " << k;
            // Keeps the fullest axis. The box moved towards a corner grows by 230 / 20 = 11.5 to
            // 230 x 115 x 92, which fills 1.0, 0.77 and 0.66 of the room, so the result is 1. Less
            // than 1 would mean the selection could have grown further.
            fill = std::max(fill, box.size()[k] / room[k]);
        }
        EXPECT_NEAR(fill, 1.0f, 1e-4f) << "the selection fills the volume along some axis";
        // Asked of each model by itself: a common box that fits and touches the platform does not
        // tell where each single model stands, and one of the pair started 15 above the other.
        for (const ModelPtr& model : models) {
            EXPECT_TRUE(scene->isModelInBuildVolume(model));
            EXPECT_TRUE(scene->isModelOnPlatform(model));
        }

        ASSERT_TRUE(undo());
        for (size_t i = 0; i < models.size(); ++i) {
            for (int k = 0; k < 16; ++k)
                EXPECT_NEAR(before[i][k], models[i]->getMatrix()[k], 1e-3f)
                    << "model " << i << ", element " << k;
        }
        ASSERT_TRUE(redo());
        // Redo must reach the same box as the first push, although it starts from matrices that
        // have been through an undo.
        expectVec(box.min, modelsBoundingBox(models).min, tolerance);
        expectVec(box.max, modelsBoundingBox(models).max, tolerance);
        clearHistories();
        for (const ModelPtr& model : models)
            scene->removeModel(model);
    }
}

TEST_F(ModelCommandTest, PlatformOffsetsAreMeasuredWhenTheCommandIsMade) {
    // Made while the model's bottom is at z 3, but pushed only after a move by 5 has been applied
    // and undone. The bottom is then at 3 again, so the offset measured at the start still brings
    // it to 0.
    auto drop = std::make_unique<graph::PositionPlatformCommand>(ModelList{edited});
    push(std::make_unique<graph::MoveCommand>(ModelList{edited}, Vec3(0, 0, 5)));
    undo();
    push(std::move(drop));
    EXPECT_NEAR(edited->getBoundingBox().min.z, 0.0f, 1e-4f);

    // Each model by its own box; centring alone moves the selection as one.
    folded->translate(Vec3(0, 0, 7));
    push(std::make_unique<graph::PositionCenterAndPlatformCommand>(picked()));
    for (const ModelPtr& m : picked()) {
        const BoundingBox box = m->getBoundingBox();
        expectVec(Vec3(0, 0, 0), Vec3(box.center().x, box.center().y, box.min.z));
    }
    edited->translate(Vec3(20, 0, 0));
    // Centring must shift both models by the same amount. The vector between their centres is
    // noted beforehand and must come out unchanged, while the centre of the common box goes to 0
    // in x and y.
    const Vec3 apart = edited->getBoundingBox().center() - folded->getBoundingBox().center();
    push(std::make_unique<graph::PositionCenterCommand>(picked()));
    const Vec3 centre = modelsBoundingBox(picked()).center();
    EXPECT_NEAR(centre.x, 0.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-3f);
    expectVec(apart, edited->getBoundingBox().center() - folded->getBoundingBox().center());
}

// The models start on left and right and are both set to right. Undo must give left back to one
// and right to the other, so a single remembered value for the whole selection would fail.
TEST_F(ModelCommandTest, ExtruderUndoGivesEachModelItsOwnBack) {
    edited->setExtruder(FaceModel::LeftExtruder);
    push(std::make_unique<graph::ExtruderCommand>(picked(), FaceModel::RightExtruder));
    EXPECT_EQ(edited->getExtruder(), int(FaceModel::RightExtruder));
    undo();
    EXPECT_EQ(edited->getExtruder(), int(FaceModel::LeftExtruder));
    EXPECT_EQ(folded->getExtruder(), int(FaceModel::RightExtruder));
    push(std::make_unique<graph::ExtruderResetCommand>(picked()));
    EXPECT_EQ(edited->getExtruder(), edited->getDefaultExtruder());
    undo();
    EXPECT_EQ(edited->getExtruder(), int(FaceModel::LeftExtruder));
}

TEST_F(ModelCommandTest, DeleteUndoBringsTheSameModelsBackPicked) {
    // Addresses are compared to make sure undo returns the very same objects and not copies. The
    // fixture's own pointers keep both models alive while they are out of the scene, so an address
    // cannot be reused meanwhile.
    const FaceModel* before[2] = {edited.data(), folded.data()};
    push(std::make_unique<graph::DeleteCommand>(picked()));
    EXPECT_EQ(scene->modelCount(), 0);
    EXPECT_TRUE(PickSet::instance().picked().empty());
    undo();
    ASSERT_EQ(scene->modelCount(), 2);
    EXPECT_EQ(scene->models()[0].data(), before[0]);
    EXPECT_EQ(scene->models()[1].data(), before[1]);
    EXPECT_EQ(PickSet::instance().picked().size(), 2u);
    EXPECT_TRUE(sameLinearPart(folded->getTransform(), foldedTransform()));
    expectPicksConsistent("after undo");
}

TEST_F(ModelCommandTest, AddingAModelTwiceTakesOutOnlyWhatItAdded) {
    // edited is in the scene already: undo of the add must not take it out.
    push(std::make_unique<graph::AddCommand>(ModelList{edited}));
    undo();
    EXPECT_TRUE(scene->containsModel(edited.data()));
}

TEST_F(ModelCommandTest, LayingAFaceDownRestsThePickedPointOnThePlatform) {
    const ModelPtr model = boxModel(Vec3(0, 0, 0), Vec3(20, 10, 5));
    // Lifts the box to between z 10 and 15, so even the face that already points down has to be
    // lowered by 10.
    model->translate(Vec3(0, 0, 10));
    scene->addModel(model);
    // Faces picked with normals a rounding step off unit length, as a transformed mesh gives
    // them: down, up and sideways.
    const struct {
        Vec3 normal;
        Vec3 point;
        float degrees;
    } cases[] = {
        {Vec3(0, 0, -1.0000002f), Vec3(5, 5, 10), 0.0f},
        {Vec3(0, 0, 1.0000002f), Vec3(5, 5, 15), 180.0f},
        {Vec3(1.0000002f, 0, 0), Vec3(20, 5, 12), 90.0f},
        {Vec3(0, -0.9999998f, 0), Vec3(5, 0, 12), 90.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        const Matrix4 before = model->getMatrix();
        auto command = graph::ModelOrientationCommand::layFaceDown(model, c.normal, c.point);
        ASSERT_TRUE(command);
        // The angle is read before the push, which moves the command away.
        EXPECT_NEAR(command->angle(), c.degrees, 1e-2f);
        push(std::move(command));
        EXPECT_TRUE(isFinite(model->getMatrix()));
        EXPECT_NEAR(model->getBoundingBox().min.z, 0.0f, 1e-3f);
        undo();
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(before[k], model->getMatrix()[k], 1e-3f);
    }
    // A zero or NaN normal gives no direction to turn from, so no command is made at all and the
    // returned pointer is empty.
    EXPECT_FALSE(graph::ModelOrientationCommand::layFaceDown(model, Vec3(), Vec3()));
    EXPECT_FALSE(graph::ModelOrientationCommand::layFaceDown(model, Vec3(kNan, 0, 1), Vec3()));
}

TEST_F(ModelCommandTest, HostileInputsLeaveTheModelsAsTheyAre) {
    const ModelList two = picked();
    // Evaluated when a maker runs inside the loop, so it gives the centre the model has at that
    // moment.
    const auto point = [this] { return edited->getBoundingBox().center(); };
    const struct {
        const char* name;
        std::function<CommandPtr()> make;
    } cases[] = {
        {"move NaN", [&] { return std::make_unique<graph::MoveCommand>(two, Vec3(kNan, 0, 0)); }},
        {"move infinite",
         [&] { return std::make_unique<graph::MoveCommand>(two, Vec3(0, kInf, 0)); }},
        {"move far", [&] { return std::make_unique<graph::MoveCommand>(two, Vec3(0, 0, 1e30f)); }},
        {"rotate NaN",
         [&] { return std::make_unique<graph::RotateCommand>(two, Vec3(0, 0, 1), kNan); }},
        {"rotate infinite",
         [&] { return std::make_unique<graph::RotateCommand>(two, Vec3(0, 0, 1), -kInf); }},
        {"rotate huge",
         [&] { return std::make_unique<graph::RotateCommand>(two, Vec3(0, 0, 1), 1e30f); }},
        {"rotate about nothing",
         [&] { return std::make_unique<graph::RotateCommand>(two, Vec3(0, 0, 0), 90.0f); }},
        {"rotate about NaN",
         [&] { return std::make_unique<graph::RotateCommand>(two, Vec3(kNan, 0, 1), 90.0f); }},
        {"scale zero", [&] { return std::make_unique<graph::ScaleCommand>(two, Vec3(0, 1, 1)); }},
        {"scale negative mirrors",
         [&] { return std::make_unique<graph::ScaleCommand>(two, Vec3(-1, 1, 1)); }},
        {"scale NaN", [&] { return std::make_unique<graph::ScaleCommand>(two, Vec3(1, kNan, 1)); }},
        {"scale huge", [&] { return std::make_unique<graph::ScaleCommand>(two, Vec3(1e30f)); }},
        {"scale tiny", [&] { return std::make_unique<graph::ScaleCommand>(two, Vec3(1e-30f)); }},
        {"maximize into no volume",
         [&] {
             return std::make_unique<graph::ScaleMaximizeCommand>(two, Vec3(0, 0, 0), true, 0.0f);
         }},
        {"maximize into NaN",
         [&] {
             return std::make_unique<graph::ScaleMaximizeCommand>(two, Vec3(kNan), false, 0.0f);
         }},
        {"maximize with a NaN margin",
         [&] { return std::make_unique<graph::ScaleMaximizeCommand>(two, Vec3(100), true, kNan); }},
        {"maximize with a huge margin",
         [&] {
             return std::make_unique<graph::ScaleMaximizeCommand>(two, Vec3(100), false, 1e30f);
         }},
        {"lay down by NaN",
         [&] {
             return std::make_unique<graph::ModelOrientationCommand>(edited, Vec3(1, 0, 0), kNan,
                                                                     point());
         }},
        {"lay down about nothing",
         [&] {
             return std::make_unique<graph::ModelOrientationCommand>(edited, Vec3(), 90.0f,
                                                                     point());
         }},
        {"lay down at a NaN point",
         [&] {
             return std::make_unique<graph::ModelOrientationCommand>(edited, Vec3(1, 0, 0), 90.0f,
                                                                     Vec3(kNan, 0, 0));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = capture();
        // The push itself must succeed although the models stay as they are: the command goes into
        // the history and takes part in undo and redo like one with an effect.
        ASSERT_TRUE(push(c.make()));
        // A tolerance of 0: a refused edit must not even disturb the last bit of a matrix, as
        // multiplying by a near identity would.
        expectSame(before, capture(), "after push", 0.0f);
        EXPECT_TRUE(undo());
        expectSame(before, capture(), "after undo", 0.0f);
        EXPECT_TRUE(redo());
        expectSame(before, capture(), "after redo", 0.0f);
        EXPECT_TRUE(CommandStack::instance()->canUndo());
    }
}

TEST_F(ModelCommandTest, UndoTakesBackOnlyTheModelsTheCommandChanged) {
    // Already so small that a hundredth more would leave no usable matrix: this model refuses
    // the scaling, and undo must not blow it up by the reciprocal.
    const ModelPtr tiny = boxModel(Vec3(0, 0, 0), Vec3(1, 1, 1));
    // Asserted because the rest of the test depends on it: a scale of 1e-12 must still be
    // accepted, so that only the further factor of 0.01 is refused.
    ASSERT_TRUE(tiny->setPlacement(modeltest::scaling(Vec3(1e-12f))));
    scene->addModel(tiny);
    const Matrix4 tinyBefore = tiny->getMatrix();
    const Vec3 size = edited->getBoundingBox().size();

    // One command, two outcomes: the edited model shrinks to a hundredth and the tiny one stays.
    // Undo has to know which models took the change, as scaling both by 100 would restore the
    // first but enlarge the second.
    push(std::make_unique<graph::ScaleCommand>(ModelList{edited, tiny}, Vec3(0.01f)));
    expectVec(size * 0.01f, edited->getBoundingBox().size(), 1e-4f);
    undo();
    expectVec(size, edited->getBoundingBox().size(), 1e-3f);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(tinyBefore[k], tiny->getMatrix()[k]);
}

} // namespace
