#include "FaceModelTestUtil.h"
#include "GlSuiteTest.h"
#include "scene/ColorTable.h"
#include "scene/FaceModel.h"
#include "scene/FloorShaders.h"
#include "scene/Scene.h"
#include "scene/SupportNode.h"

#include <GL/gl.h>
#include <cmath>
#include <gtest/gtest.h>

using modeltest::boxMesh;

namespace {

// 100 x 100 pixels over -10..10 in x and y: a world point (x, y) seen from above lies at
// column 50 + 5x and row 50 - 5y of the grabbed image.
constexpr int kSize = 100;
constexpr int kCentre = kSize / 2;

const float kGreen[4] = {0.2f, 0.8f, 0.2f, 1};
const float kYellow[4] = {0.8f, 0.8f, 0.2f, 1};
const float kOrange[4] = {0.9f, 0.5f, 0.1f, 1};
const float kCyan[4] = {0.1f, 0.6f, 0.9f, 1};
const float kWhite[4] = {1, 1, 1, 1};
const float kMagenta[4] = {1, 0, 1, 1};
const float kRed[4] = {1, 0, 0, 1};
const float kGrey[4] = {0.6f, 0.6f, 0.6f, 1};
const float kTeal[4] = {0, 0.5f, 0.5f, 1};

bool hasColour(QRgb pixel, const float rgba[4]) {
    return GlTestContext::near(pixel, int(rgba[0] * 255 + 0.5f), int(rgba[1] * 255 + 0.5f),
                               int(rgba[2] * 255 + 0.5f), 6);
}

class ModelDrawTest : public GlSuiteTest<kSize> {
protected:
    static void SetUpTestSuite() {
        GlSuiteTest::SetUpTestSuite();
        gl_->begin();
        ASSERT_TRUE(FloorShaders::instance().initialize());
    }

    void SetUp() override {
        ColorTable& colors = ColorTable::instance();
        const int right = FaceModel::RightExtruder;
        const int left = FaceModel::LeftExtruder;
        colors.setModelColor(&right, kGreen);
        colors.setModelColor(&left, kYellow);
        colors.setHighlightColor(&right, kOrange);
        colors.setHighlightColor(&left, kCyan);
        colors.setOutlineColor(kWhite);
        colors.setOverhangColor(kMagenta);
        colors.setErrorColor(kRed);
        colors.setPickedColor(&right, kGrey);
        colors.setSupportColor(kTeal);
    }

    // Orthographic view down -z (or up +z from below), lit from the viewer, black around.
    static void look(bool fromBelow) {
        gl_->begin(Qt::black);
        loadOrthoView(-10, 10, -10, 10, 0, 200);
        lightFromViewer();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_NORMALIZE);
        glTranslatef(0, 0, -100);
        if (fromBelow)
            glRotatef(180, 1, 0, 0);
    }

    static QImage drawn(FaceModel& model, bool fromBelow = false) {
        look(fromBelow);
        model.draw();
        return gl_->grab();
    }
};

// The slab -4..4 x -4..4 x z0..z0 + 2.
QSharedPointer<FaceModel> slab(float z0 = 0) {
    return QSharedPointer<FaceModel>::create(boxMesh(Vec3(-4, -4, z0), Vec3(4, 4, z0 + 2)));
}

TEST_F(ModelDrawTest, ColourFollowsExtruderAndSelection) {
    struct Case {
        int extruder;
        uint32_t state;
        const float* colour;
    };
    const Case cases[] = {
        {FaceModel::RightExtruder, 0, kGreen},
        {FaceModel::LeftExtruder, 0, kYellow},
        {FaceModel::RightExtruder, FaceModel::Hovered, kOrange},
        {FaceModel::RightExtruder, FaceModel::Picked, kOrange},
        {FaceModel::LeftExtruder, FaceModel::Picked, kCyan},
        {FaceModel::LeftExtruder, FaceModel::Hovered | FaceModel::Picked, kCyan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "extruder " << c.extruder << " state " << c.state);
        auto model = slab();
        model->setExtruder(c.extruder);
        model->assignState(c.state);
        const QImage image = drawn(*model);
        EXPECT_TRUE(hasColour(image.pixel(kCentre, kCentre), c.colour));
        EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0));
    }
}

// The colour table is read at every frame: a new highlight colour shows on the next one
// without touching the model.
TEST_F(ModelDrawTest, ChangedHighlightColourShowsOnTheNextFrame) {
    auto model = slab();
    model->setState(FaceModel::Picked);
    EXPECT_TRUE(hasColour(drawn(*model).pixel(kCentre, kCentre), kOrange));
    const int right = FaceModel::RightExtruder;
    ColorTable::instance().setHighlightColor(&right, kCyan);
    EXPECT_TRUE(hasColour(drawn(*model).pixel(kCentre, kCentre), kCyan));
}

TEST_F(ModelDrawTest, HiddenModelDrawsNothing) {
    auto model = slab(3);
    model->setShowOverhang(true);
    model->hide();
    const QImage image = drawn(*model, true);
    EXPECT_EQ(GlTestContext::countPixels(image, [](QRgb c) { return c != qRgb(0, 0, 0); }), 0);
    model->show();
    EXPECT_TRUE(hasColour(drawn(*model, true).pixel(kCentre, kCentre), kMagenta));
}

TEST_F(ModelDrawTest, WireframeDrawsEdgesInTheCurrentColour) {
    auto model = slab();
    model->setDrawMode(FaceModel::DrawWireframe);
    look(false);
    glColor3f(0, 0, 1);
    model->draw();
    const QImage image = gl_->grab();
    auto blue = [](QRgb c) { return GlTestContext::near(c, 0, 0, 255); };
    EXPECT_TRUE(blue(image.pixel(70, kCentre)));   // the edge x = 4
    EXPECT_TRUE(blue(image.pixel(kCentre, 30)));   // the edge y = 4
    EXPECT_EQ(image.pixel(60, 60), qRgb(0, 0, 0)); // inside a face
    EXPECT_EQ(image.pixel(80, kCentre), qRgb(0, 0, 0));
}

// Outline mode: the shaded model and, only outside its silhouette, a line about three
// pixels wide in the outline colour.
TEST_F(ModelDrawTest, OutlineModeRingsTheSilhouette) {
    auto model = slab();
    model->setDrawMode(FaceModel::DrawOutline);
    const QImage image = drawn(*model);
    auto outline = [](QRgb c) { return hasColour(c, kWhite); };
    EXPECT_TRUE(hasColour(image.pixel(kCentre, kCentre), kGreen));
    EXPECT_TRUE(hasColour(image.pixel(68, kCentre), kGreen));
    EXPECT_TRUE(outline(image.pixel(70, kCentre)));
    EXPECT_EQ(image.pixel(75, kCentre), qRgb(0, 0, 0));
    // A ring of one to two pixels around the 40 x 40 square.
    const int ring = GlTestContext::countPixels(image, outline);
    EXPECT_GT(ring, 4 * 40);
    EXPECT_LT(ring, 4 * 44 * 2);
}

TEST_F(ModelDrawTest, OpenMeshIsOutlinedInTheErrorColour) {
    auto model = slab();
    model->setHasOpenEdges(true);
    const QImage image = drawn(*model);
    EXPECT_TRUE(hasColour(image.pixel(kCentre, kCentre), kGreen));
    EXPECT_TRUE(hasColour(image.pixel(70, kCentre), kRed));
}

// Faces lying on the platform, in world coordinates, are drawn blue by the model program.
TEST_F(ModelDrawTest, FacesOnThePlatformAreMarked) {
    struct Case {
        const char* name;
        float modelZ;
        float lift;
        bool onPlatform;
    };
    const Case cases[] = {
        {"standing on the platform", 0, 0, true},
        {"lifted", 0, 3, false},
        {"brought down onto it", 5, -5, true},
    };
    const float blue[4] = {0, 0, 1, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = slab(c.modelZ);
        ASSERT_TRUE(model->translate(Vec3(0, 0, c.lift)));
        const QRgb pixel = drawn(*model, true).pixel(kCentre, kCentre);
        EXPECT_TRUE(hasColour(pixel, c.onPlatform ? blue : kGreen));
    }
}

// Seen from below with the overhang display on: steep downward faces are drawn in the
// overhang colour, judged by their normals under the whole world transform.
TEST_F(ModelDrawTest, SteepOverhangsAreMarked) {
    const Matrix4 upsideDown = modeltest::rotation(Vec3(1, 0, 0), 180);
    struct Case {
        const char* name;
        float modelZ;
        Matrix4 transform;
        Vec3 lift;
        bool marked;
    };
    const Case cases[] = {
        {"bottom on its own floor", 0, Matrix4(), Vec3(0, 0, 10), false},
        {"bottom above its own floor", 2, Matrix4(), Vec3(), true},
        {"turned over by its transform", 0, upsideDown, Vec3(0, 0, 10), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = slab(c.modelZ);
        ASSERT_TRUE(model->setTransform(c.transform));
        ASSERT_TRUE(model->translate(c.lift));
        model->setShowOverhang(true);
        const QRgb pixel = drawn(*model, true).pixel(kCentre, kCentre);
        EXPECT_TRUE(hasColour(pixel, c.marked ? kMagenta : kGreen));
    }
}

TEST_F(ModelDrawTest, OverhangListFollowsTurnsButNotMoves) {
    auto model = slab();
    model->setShowOverhang(true);
    ASSERT_TRUE(model->translate(Vec3(0, 0, 10)));
    EXPECT_TRUE(hasColour(drawn(*model, true).pixel(kCentre, kCentre), kGreen));
    ASSERT_TRUE(model->translate(Vec3(0, 0, 5)));
    EXPECT_TRUE(hasColour(drawn(*model, true).pixel(kCentre, kCentre), kGreen));
    // The former top face now faces down.
    ASSERT_TRUE(model->rotateX(180));
    EXPECT_TRUE(hasColour(drawn(*model, true).pixel(kCentre, kCentre), kMagenta));
    model->setShowOverhang(false);
    EXPECT_TRUE(hasColour(drawn(*model, true).pixel(kCentre, kCentre), kGreen));
}

// A face tilted 50 degrees from straight down is not steep; squashing the model to half its
// height turns its normal to about 31 degrees, and it is.
TEST_F(ModelDrawTest, SquashingCanMakeAFaceSteep) {
    const float tilt = std::tan(50 * math::kDegToRad);
    auto mesh = QSharedPointer<Mesh>::create("tilted");
    auto at = [&](float x, float y) { return Vec3(x, y, 5 + x * tilt); };
    meshtest::addFace(*mesh, at(-2, -4), at(-2, 4), at(2, 4));
    meshtest::addFace(*mesh, at(-2, -4), at(2, 4), at(2, -4));
    mesh->updateBoundingBox();
    FaceModel model(mesh);
    model.setShowOverhang(true);
    EXPECT_FALSE(hasColour(drawn(model, true).pixel(kCentre, kCentre), kMagenta));
    ASSERT_TRUE(model.scaleAbout(Vec3(1, 1, 0.5f), 2, Vec3()));
    EXPECT_TRUE(hasColour(drawn(model, true).pixel(kCentre, kCentre), kMagenta));
}

// Support columns are drawn in scene coordinates: like their model outside support editing
// (picked columns in the picked colour, not the highlight), in the support colours inside.
TEST_F(ModelDrawTest, SupportColumnsTakeTheirModelsLook) {
    auto model = slab(10);
    auto column = QSharedPointer<SupportNode>::create();
    column->setSegments({MeshInstance(boxMesh(Vec3(-1, -1, 0), Vec3(1, 1, 10)), Matrix4())});
    column->setOwner(model);
    model->addSupport(column);
    auto supportsDrawn = [&] {
        look(false);
        model->drawSupports(1.0f);
        return gl_->grab().pixel(kCentre, kCentre);
    };
    EXPECT_TRUE(hasColour(supportsDrawn(), kGreen));
    model->setState(FaceModel::Picked);
    EXPECT_TRUE(hasColour(supportsDrawn(), kGrey));
    Scene::instance()->setMode(SceneMode::SupportEdit, true);
    model->assignState(0);
    EXPECT_TRUE(hasColour(supportsDrawn(), kTeal));
    Scene::instance()->setMode(SceneMode::ModelEdit, true);
    column->hide();
    EXPECT_EQ(supportsDrawn(), qRgb(0, 0, 0));
}

} // namespace
