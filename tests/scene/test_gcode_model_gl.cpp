#include "GlTestContext.h"
#include "TestFiles.h"
#include "geometry/GcodePoint.h"
#include "geometry/ModelLoader.h"
#include "scene/ColorTable.h"
#include "scene/GcodeGeometry.h"
#include "scene/GcodeModel.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <QOpenGLFramebufferObject>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// graph_layers.gcode: one 2 mm wide stroke per layer from y 10 to 20, layer i at x 5 + 10 i;
// layers 0 and 2 print with tool 0 (extruder code 2), layer 1 with tool 1 (code 1).
const float kStrokeX[3] = {5.0f, 15.0f, 25.0f};
const int kStrokeCode[3] = {2, 1, 2};

// Looks straight down on x 0..30, y 5..25 at 4 pixels per millimetre.
class GcodeModelGl : public ::testing::Test {
protected:
    void SetUp() override {
        const float red[4] = {1, 0, 0, 1};
        const float green[4] = {0, 1, 0, 1};
        const int right = 2;
        const int left = 1;
        ColorTable::instance().setGcodeColor(&right, red);
        ColorTable::instance().setGcodeColor(&left, green);
        int estimate = 1;
        model.reset(ModelLoader::loadGcode(testDataPath("graph_layers.gcode"), nullptr, nullptr,
                                           &estimate));
        ASSERT_TRUE(model);
        ASSERT_EQ(3, model->layerCount());
    }

    void begin() {
        gl.begin();
        loadOrthoView(0, 30, 5, 25, -10, 10);
        glEnable(GL_LIGHT0); // white, shining down the view direction
    }

    QImage drawRange(int currentLayer) {
        model->setCurrentLayer(currentLayer);
        begin();
        model->draw();
        return gl.grab();
    }

    static QRgb at(const QImage& image, float x, float y) {
        return image.pixel(int(x * 4), image.height() - 1 - int((y - 5) * 4));
    }

    // Whether the stroke of a layer shows, in its extruder's colour, at its middle and near
    // both ends; a missing stroke leaves the background. A one-pixel line may fall on either
    // side of the column under its x, so the pixels beside it count too.
    static void expectStroke(const QImage& image, int layer, bool shown) {
        const bool left = kStrokeCode[layer] == 1;
        for (float y : {10.5f, 15.0f, 19.5f}) {
            int coloured = 0;
            int background = 0;
            for (float dx : {-0.25f, 0.0f, 0.25f}) {
                const QRgb c = at(image, kStrokeX[layer] + dx, y);
                coloured += GlTestContext::near(c, left ? 0 : 255, left ? 255 : 0, 0);
                background += GlTestContext::near(c, 0, 0, 0);
            }
            if (shown) {
                EXPECT_GE(coloured, 1) << "layer " << layer << " y " << y;
            } else {
                EXPECT_EQ(3, background) << "layer " << layer << " y " << y;
            }
        }
    }

    GlTestContext gl{120, 80};
    std::unique_ptr<GcodeModel> model;
};

} // namespace

TEST_F(GcodeModelGl, CurrentLayerShowsExactlyTheLayersBelowIt) {
    for (int current = 0; current <= 3; ++current) {
        SCOPED_TRACE(current);
        const QImage image = drawRange(current);
        for (int layer = 0; layer < 3; ++layer)
            expectStroke(image, layer, layer < current);
    }
    // Above the layer count: everything.
    const QImage all = drawRange(10);
    for (int layer = 0; layer < 3; ++layer)
        expectStroke(all, layer, true);
}

TEST_F(GcodeModelGl, BeadsHaveTheirWidth) {
    const QImage image = drawRange(3);
    // 2 mm wide: 0.8 mm off the centre line is inside, 1.3 mm off is outside.
    for (int layer = 0; layer < 3; ++layer) {
        EXPECT_FALSE(GlTestContext::near(at(image, kStrokeX[layer] + 0.8f, 15), 0, 0, 0));
        EXPECT_FALSE(GlTestContext::near(at(image, kStrokeX[layer] - 0.8f, 15), 0, 0, 0));
        EXPECT_TRUE(GlTestContext::near(at(image, kStrokeX[layer] + 1.3f, 15), 0, 0, 0));
        EXPECT_TRUE(GlTestContext::near(at(image, kStrokeX[layer] - 1.3f, 15), 0, 0, 0));
    }
}

TEST_F(GcodeModelGl, LinesModeShowsTheSameRangeUnlit) {
    const int lines = GcodeModel::Lines;
    model->setDrawMode(lines);
    glDisable(GL_LIGHT0);
    const QImage image = drawRange(2);
    expectStroke(image, 0, true);
    expectStroke(image, 1, true);
    expectStroke(image, 2, false);
}

TEST_F(GcodeModelGl, LayerPartDrawsOneLayerAlone) {
    const struct {
        int layer;
        int shown;
    } cases[] = {{1, 1}, {2, 2}, {-4, 0}, {9, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        begin();
        model->drawLayerPart(c.layer, 0);
        const QImage image = gl.grab();
        for (int layer = 0; layer < 3; ++layer)
            expectStroke(image, layer, layer == c.shown);
    }
    // A count below 0 hides the layer's segments.
    begin();
    model->drawLayerPart(1, -1);
    const QImage none = gl.grab();
    for (int layer = 0; layer < 3; ++layer)
        expectStroke(none, layer, false);
}

TEST_F(GcodeModelGl, FacesTowardTheViewerShowFromEverySide) {
    // Only the first stroke (x 5, y 10..20, z 0..0.2), seen from above, below and both sides
    // in parallel projection, and from above at an angle in perspective; in every view the
    // middle of the stroke is red and the point 3 mm beside it is background.
    model->setCurrentLayer(1);
    const struct {
        const char* what;
        bool perspective;
        double eye[3];
        double up[3];
        Vec3 beside;
    } views[] = {
        {"above", false, {5, 15, 100}, {0, 1, 0}, {8, 15, 0.1f}},
        {"below", false, {5, 15, -100}, {0, 1, 0}, {8, 15, 0.1f}},
        {"from +x", false, {100, 15, 0.1}, {0, 0, 1}, {5, 15, 3.1f}},
        {"from -x", false, {-100, 15, 0.1}, {0, 0, 1}, {5, 15, 3.1f}},
        {"perspective", true, {40, -30, 40}, {0, 0, 1}, {8, 15, 0.1f}},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.what);
        gl.begin();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (v.perspective)
            gluPerspective(20, 1.5, 1, 500);
        else
            glOrtho(-6, 6, -4, 4, 1, 500);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(v.eye[0], v.eye[1], v.eye[2], 5, 15, 0.1, v.up[0], v.up[1], v.up[2]);
        glEnable(GL_LIGHT0);
        model->draw();
        const QImage image = gl.grab();
        // The stroke's middle projects to the image centre; lit at an angle it may be darker.
        const QRgb middle = image.pixel(60, 40);
        EXPECT_TRUE(qRed(middle) > 120 && qGreen(middle) < 24 && qBlue(middle) < 24)
            << std::hex << middle;
        GLdouble mv[16], pr[16], x, y, z;
        GLint viewport[4] = {0, 0, 120, 80};
        glGetDoublev(GL_MODELVIEW_MATRIX, mv);
        glGetDoublev(GL_PROJECTION_MATRIX, pr);
        gluProject(v.beside.x, v.beside.y, v.beside.z, mv, pr, viewport, &x, &y, &z);
        EXPECT_TRUE(GlTestContext::near(image.pixel(int(x), 79 - int(y)), 0, 0, 0));
    }
}

namespace {

// A path written move by move: to(x, y, z, code, feed) moves to the point with the extruder
// code, feeding feed mm of filament per mm moved when the code stays the same.
struct PathWriter {
    std::vector<GcodePoint> path;
    double e = 0.0;
    void operator()(float x, float y, float z, uint8_t code, double feed) {
        if (!path.empty() && path.back().extruderCode == code)
            e += feed * Vec3::distance(path.back().position(), Vec3(x, y, z));
        path.push_back(GcodePoint(Vec3(x, y, z), e, 1800.0f, code));
    }
};

// Layers of a ring of 72 moves around a zig-zag infill, alternating extruders from layer to
// layer, with the beads as wide as the filament makes them.
std::unique_ptr<GcodeModel> ringsAndInfill() {
    PathWriter to;
    for (int layer = 1; layer <= 6; ++layer) {
        const float z = 0.3f * layer;
        const uint8_t code = layer % 3 == 0 ? 1 : 2;
        for (int k = 0; k <= 72; ++k) {
            const float a = k * 5.0f * 3.14159265f / 180.0f;
            to(15 + 9 * std::cos(a), 15 + 9 * std::sin(a), z, code, k == 0 ? 0.0 : 0.12);
        }
        for (int k = 0; k <= 12; ++k)
            to(9 + k, k % 2 ? 19.0f : 11.0f, z, code, k == 0 ? 0.0 : 0.1);
    }
    auto model = std::make_unique<GcodeModel>("rings.gcode");
    EXPECT_EQ(0, model->build(to.path, false, 0, 0, 0));
    return model;
}

// Every face of every extrusion box, bottom layer first, left to OpenGL's culling.
// Begins a frame that looks from eye at the middle of the test parts, lit like the scene.
void lookAtPart(GlTestContext& gl, const double eye[3]) {
    gl.begin();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40, 1.5, 1, 500);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye[0], eye[1], eye[2], 15, 15, 1, 0, 0, 1);
    glEnable(GL_LIGHT0);
}

void drawEveryBoxFace(const GcodeModel& model) {
    static const int kFaces[4][4] = {{0, 1, 7, 6}, {1, 0, 2, 3}, {3, 2, 4, 5}, {6, 7, 5, 4}};
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    for (const int code : {2, 1}) {
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE,
                     ColorTable::instance().gcodeColorPtr(&code));
        glBegin(GL_QUADS);
        for (const GcodeLayer& layer : model.layers()) {
            for (const GcodeSegment& segment : layer.segments()) {
                if (!segment.isExtrusion() || segment.extruderCode != code)
                    continue;
                Vec3 corners[8];
                Vec3 normals[4];
                segment.buildBox(layer.height(), corners, normals);
                for (int f = 0; f < 4; ++f) {
                    glNormal3f(normals[f].x, normals[f].y, normals[f].z);
                    for (int c : kFaces[f])
                        glVertex3f(corners[c].x, corners[c].y, corners[c].z);
                }
            }
        }
        glEnd();
    }
    glPopAttrib();
}

} // namespace

TEST_F(GcodeModelGl, SolidPreviewShowsExactlyTheBoxesDrawnWhole) {
    // What the preview leaves out (faces turned away) or reorders (layers from the top down,
    // corners shared between faces) must not change a pixel.
    const std::unique_ptr<GcodeModel> rings = ringsAndInfill();
    const struct {
        const char* what;
        double eye[3];
    } views[] = {
        {"above at an angle", {40, -25, 30}},
        {"nearly level", {-25, 5, 3.5}},
        {"from below", {10, 40, -30}},
        {"straight down", {15, 15.001, 60}},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.what);
        QImage images[2];
        for (int pass = 0; pass < 2; ++pass) {
            lookAtPart(gl, v.eye);
            if (pass == 0)
                drawEveryBoxFace(*rings);
            else
                rings->draw();
            images[pass] = gl.grab();
        }
        ASSERT_GT(GlTestContext::countPixels(images[0], [](QRgb c) { return qGray(c) > 10; }), 200);
        EXPECT_EQ(GlTestContext::differingPixels(images[0], images[1]), 0);
    }
}

TEST_F(GcodeModelGl, CachedFramesFollowEveryChangeOfViewRangeAndCount) {
    // The same frames drawn by a model that keeps its geometry, one that keeps none and one
    // whose budget holds only some layers must match pixel for pixel; a frame that repeats
    // the one before builds nothing.
    const std::unique_ptr<GcodeModel> cached = ringsAndInfill();
    const std::unique_ptr<GcodeModel> streamed = ringsAndInfill();
    const std::unique_ptr<GcodeModel> tight = ringsAndInfill();
    streamed->setCacheBudget(0);
    const std::size_t tightBudget = 50 * 1024;
    tight->setCacheBudget(tightBudget);
    const double viewA[3] = {40, -25, 30};
    const double viewB[3] = {-20, 35, 12};
    const struct {
        const char* what;
        const double* eye;
        int current;
        int partCount; // of the top layer drawn, -2 for all of it
        int mode;
        bool changes; // the picture differs from the frame before
    } frames[] = {
        {"first", viewA, 6, -2, GcodeModel::Solid, true},
        {"again", viewA, 6, -2, GcodeModel::Solid, false},
        {"camera moved", viewB, 6, -2, GcodeModel::Solid, true},
        {"camera back", viewA, 6, -2, GcodeModel::Solid, true},
        {"fewer layers", viewA, 4, -2, GcodeModel::Solid, true},
        {"top layer in part", viewA, 4, 30, GcodeModel::Solid, true},
        {"shorter part", viewA, 4, 10, GcodeModel::Solid, true},
        {"same part", viewA, 4, 10, GcodeModel::Solid, false},
        {"whole again", viewA, 4, -2, GcodeModel::Solid, true},
        {"more layers", viewA, 6, -2, GcodeModel::Solid, true},
        {"lines", viewA, 6, -2, GcodeModel::Lines, true},
        {"lines moved", viewB, 6, -2, GcodeModel::Lines, true},
        {"solid again", viewA, 6, -2, GcodeModel::Solid, true},
    };
    QImage previous;
    QImage first;
    for (const auto& f : frames) {
        SCOPED_TRACE(f.what);
        QImage images[3];
        GcodeModel* models[3] = {cached.get(), streamed.get(), tight.get()};
        const long long buildsBefore = cached->cacheBuilds();
        for (int m = 0; m < 3; ++m) {
            GcodeModel& model = *models[m];
            model.setDrawMode(f.mode);
            model.setCurrentLayer(f.current - 1);
            const int top = f.current - 1;
            lookAtPart(gl, f.eye);
            model.draw();
            model.drawLayerPart(top, f.partCount == -2 ? model.layers()[top].segmentCount()
                                                       : f.partCount);
            images[m] = gl.grab();
        }
        ASSERT_GT(GlTestContext::countPixels(images[0], [](QRgb c) { return qGray(c) > 10; }), 200);
        EXPECT_EQ(GlTestContext::differingPixels(images[1], images[0]), 0);
        EXPECT_EQ(GlTestContext::differingPixels(images[1], images[2]), 0);
        if (previous.isNull()) {
            first = images[0];
        } else if (f.changes) {
            EXPECT_GT(GlTestContext::differingPixels(previous, images[0]), 0);
        } else {
            EXPECT_EQ(cached->cacheBuilds(), buildsBefore);
        }
        if (f.eye == viewA && f.current == 6 && f.partCount == -2 && f.mode == GcodeModel::Solid) {
            EXPECT_EQ(GlTestContext::differingPixels(first, images[0]), 0);
        }
        previous = images[0];
        EXPECT_GT(cached->cachedBytes(), 0u);
        EXPECT_EQ(streamed->cachedBytes(), 0u);
        EXPECT_GT(tight->cachedBytes(), 0u);
        EXPECT_LE(tight->cachedBytes(), tightBudget);
    }
}

namespace {

// One layer at z 0.3 through the points (x, y), extruding 0.1 mm of filament per millimetre,
// or feed[i] for the move to point i where given.
std::unique_ptr<GcodeModel> oneLayer(const std::vector<Vec3>& points,
                                     const std::vector<double>& feed = {}) {
    std::vector<GcodePoint> path;
    double e = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec3 p(points[i].x, points[i].y, 0.3f);
        if (i > 0)
            e += (i < feed.size() ? feed[i] : 0.1) * Vec3::distance(path.back().position(), p);
        path.push_back(GcodePoint(p, e, 1800.0f, 2));
    }
    auto model = std::make_unique<GcodeModel>("row.gcode");
    EXPECT_EQ(0, model->build(path, false, 0, 0, 0));
    return model;
}

// Points from a to b in n equal moves.
std::vector<Vec3> steps(const Vec3& a, const Vec3& b, int n) {
    std::vector<Vec3> points;
    for (int k = 0; k <= n; ++k)
        points.push_back(a + (float(k) / n) * (b - a));
    return points;
}

std::vector<Vec3> row(float x0, float x1, float y, int n) {
    return steps(Vec3(x0, y, 0), Vec3(x1, y, 0), n);
}

std::vector<Vec3> joined(std::vector<Vec3> a, const std::vector<Vec3>& b) {
    a.insert(a.end(), b.begin() + 1, b.end());
    return a;
}

} // namespace

TEST_F(GcodeModelGl, StraightRunsOfMovesDrawAsOneBead) {
    // A move that bends, steps aside by more than a sub-pixel amount, changes width or turns
    // back starts a new bead; either drawing order joins the same moves.
    std::vector<Vec3> aside = row(5, 15, 15, 10);
    aside.push_back(Vec3(16, 15.05f, 0));
    std::vector<Vec3> back = row(5, 15, 15, 10);
    back.push_back(Vec3(10, 15, 0));
    const struct {
        const char* what;
        std::vector<Vec3> points;
        std::vector<double> feed;
        int beads;
    } cases[] = {
        {"one straight row", row(5, 25, 15, 40), {}, 1},
        {"a diagonal row", steps(Vec3(5, 8, 0), Vec3(20, 17, 0), 30), {}, 1},
        {"a corner",
         joined(row(5, 15, 15, 10), {Vec3(15, 15, 0), Vec3(15, 20, 0), Vec3(15, 25, 0)}),
         {},
         2},
        {"a step aside", aside, {}, 2},
        {"turning back", back, {}, 2},
        {"a wider move in the middle", row(5, 15, 15, 10), {0, 0.1, 0.1, 0.1, 0.1, 0.2, 0.1}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<GcodeModel> model = oneLayer(c.points, c.feed);
        const GcodeLayer& layer = model->layers().back();
        ASSERT_GT(layer.segmentCount(), 1);
        for (const bool reversed : {false, true}) {
            const GcodeGeometry lines(false, ViewerPosition::unknown(), reversed);
            std::vector<float> out;
            ASSERT_TRUE(lines.appendLayer(layer, 2, out, 1u << 20));
            EXPECT_EQ(int(out.size()) / 6, c.beads) << "reversed " << reversed;
        }
    }
}

TEST_F(GcodeModelGl, JoinedBeadsLookAsTheirMovesDrawnOneByOne) {
    // Rows of short moves, and a row that changes width halfway, from above at an angle.
    std::vector<Vec3> points;
    for (int r = 0; r < 8; ++r) {
        const std::vector<Vec3> next =
            r % 2 ? row(25, 5, 8 + 2 * r, 37) : row(5, 25, 8 + 2 * r, 37);
        points = points.empty() ? next : joined(points, next);
    }
    std::vector<double> feed(points.size(), 0.1);
    for (std::size_t i = points.size() - 18; i < points.size(); ++i)
        feed[i] = 0.15;
    const std::unique_ptr<GcodeModel> rows = oneLayer(points, feed);
    rows->setCurrentLayer(rows->layerCount());
    const double views[2][3] = {{40, -25, 30}, {15, 15.001, 60}};
    for (const double* eye : views) {
        QImage images[2];
        for (int pass = 0; pass < 2; ++pass) {
            lookAtPart(gl, eye);
            if (pass == 0)
                drawEveryBoxFace(*rows);
            else
                rows->draw();
            images[pass] = gl.grab();
        }
        const int lit = GlTestContext::countPixels(images[0], [](QRgb c) { return qGray(c) > 10; });
        ASSERT_GT(lit, 200);
        // A joined box's edges are rasterised in one piece, which may round a pixel or two
        // along them the other way; a bead missing or out of place changes hundreds.
        EXPECT_LE(GlTestContext::differingPixels(images[0], images[1]), lit / 100);
    }
}

namespace {

// A tower of layers 0.3 mm apart: a ring that narrows towards the top around a zig-zag, so that
// every layer shows at the sides, the extruders alternating every fourth layer.
std::unique_ptr<GcodeModel> tower(int layers) {
    PathWriter to;
    for (int layer = 1; layer <= layers; ++layer) {
        const float z = 0.3f * layer;
        const uint8_t code = (layer / 4) % 2 ? 1 : 2;
        const float r = 10.0f - 6.0f * layer / layers;
        for (int k = 0; k <= 36; ++k) {
            const float a = k * 10.0f * 3.14159265f / 180.0f;
            to(15 + r * std::cos(a), 15 + r * std::sin(a), z, code, k == 0 ? 0.0 : 0.12);
        }
        for (int k = 0; k <= 6; ++k)
            to(12 + k, k % 2 ? 17.0f : 13.0f, z, code, k == 0 ? 0.0 : 0.1);
    }
    auto model = std::make_unique<GcodeModel>("tower.gcode");
    EXPECT_EQ(0, model->build(to.path, false, 0, 0, 0));
    return model;
}

// A multisampled frame buffer to draw in, as the view's window has, read back through a
// single-sampled one.
class MultisampleTarget {
public:
    explicit MultisampleTarget(const QSize& size) {
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        format.setSamples(4);
        drawn_ = std::make_unique<QOpenGLFramebufferObject>(size, format);
        resolved_ = std::make_unique<QOpenGLFramebufferObject>(size);
    }
    bool isValid() const { return drawn_->isValid() && drawn_->format().samples() > 0; }
    void begin(const QColor& clear) {
        drawn_->bind();
        glViewport(0, 0, drawn_->width(), drawn_->height());
        glClearColor(clear.redF(), clear.greenF(), clear.blueF(), clear.alphaF());
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    QImage grab() {
        QOpenGLFramebufferObject::blitFramebuffer(resolved_.get(), drawn_.get());
        return resolved_->toImage().convertToFormat(QImage::Format_RGB32);
    }

private:
    std::unique_ptr<QOpenGLFramebufferObject> drawn_;
    std::unique_ptr<QOpenGLFramebufferObject> resolved_;
};

} // namespace

TEST_F(GcodeModelGl, FramesFromPicturesOfLowerLayersLookAsFramesDrawnWhole) {
    // The same frames of a model that starts from pictures of its lower layers and of one that
    // draws every layer, single- and multisampled; what the pictures show must follow every
    // change of view, range, draw mode, colour, clear colour and visible count.
    constexpr int kLayers = 40;
    const double viewA[3] = {40, -25, 30};
    const double viewB[3] = {-20, 35, 12};
    const float blue[4] = {0.2f, 0.3f, 1.0f, 1.0f};
    const float red[4] = {1, 0, 0, 1};
    const struct {
        const char* what;
        const double* eye;
        int current;
        int mode;
        const float* colour; // of extruder code 2
        QColor clear;
        int part;         // visible count set on layer 5 before the frame, -2 for all of it
        bool fromPicture; // the frame starts from a picture
    } frames[] = {
        {"all layers", viewA, 40, GcodeModel::Solid, red, Qt::black, -2, false},
        {"again", viewA, 40, GcodeModel::Solid, red, Qt::black, -2, true},
        {"fewer", viewA, 31, GcodeModel::Solid, red, Qt::black, -2, true},
        {"fewer still", viewA, 12, GcodeModel::Solid, red, Qt::black, -2, true},
        {"within the first block", viewA, 2, GcodeModel::Solid, red, Qt::black, -2, false},
        {"more", viewA, 37, GcodeModel::Solid, red, Qt::black, -2, true},
        {"camera moved", viewB, 37, GcodeModel::Solid, red, Qt::black, -2, false},
        {"lines", viewB, 37, GcodeModel::Lines, red, Qt::black, -2, false},
        {"solid again", viewB, 37, GcodeModel::Solid, red, Qt::black, -2, false},
        {"another colour", viewB, 37, GcodeModel::Solid, blue, Qt::black, -2, false},
        {"another clear colour", viewB, 37, GcodeModel::Solid, blue, Qt::gray, -2, false},
        {"a lower layer in part", viewB, 37, GcodeModel::Solid, blue, Qt::gray, 10, true},
        {"whole again", viewB, 37, GcodeModel::Solid, blue, Qt::gray, -2, true},
    };
    for (const bool multisampled : {false, true}) {
        SCOPED_TRACE(multisampled ? "multisampled" : "single-sampled");
        gl.begin();
        MultisampleTarget target(QSize(gl.width(), gl.height()));
        if (multisampled && !target.isValid())
            GTEST_SKIP() << "no multisampled frame buffers here";
        const std::unique_ptr<GcodeModel> pictured = tower(kLayers);
        const std::unique_ptr<GcodeModel> whole = tower(kLayers);
        whole->setImageBudget(0);
        for (const auto& f : frames) {
            SCOPED_TRACE(f.what);
            const int code = 2;
            ColorTable::instance().setGcodeColor(&code, f.colour);
            QImage images[2];
            GcodeModel* models[2] = {pictured.get(), whole.get()};
            const long long copiesBefore = pictured->imageCopies();
            for (int m = 0; m < 2; ++m) {
                GcodeModel& model = *models[m];
                model.setDrawMode(f.mode);
                model.setCurrentLayer(f.current);
                model.drawLayerPart(5, f.part == -2 ? model.layers()[5].segmentCount() : f.part);
                lookAtPart(gl, f.eye);
                if (multisampled)
                    target.begin(f.clear);
                else
                    gl.begin(f.clear);
                model.drawOnClearedFrame();
                images[m] = multisampled ? target.grab() : gl.grab();
            }
            ASSERT_GT(
                GlTestContext::countPixels(images[1], [&](QRgb c) { return c != f.clear.rgb(); }),
                100);
            // Where a layer above a picture meets one in it at the same depth, the upper one
            // may win a pixel that drawing in one go gives the lower one.
            EXPECT_LE(GlTestContext::differingPixels(images[0], images[1]), 12);
            EXPECT_EQ(pictured->imageCopies() > copiesBefore, f.fromPicture);
        }
        EXPECT_GT(pictured->imageCount(), 1u);
        EXPECT_EQ(whole->imageCount(), 0u);

        // A frame cut by a scissor to less than the preview's region makes no pictures (they
        // would hold only the part within it): the next frame whole must not use any.
        const double viewC[3] = {30, 40, 25};
        for (const bool scissored : {true, false}) {
            SCOPED_TRACE(scissored ? "scissored" : "after the scissored frame");
            QImage images[2];
            const long long copiesBefore = pictured->imageCopies();
            for (int m = 0; m < 2; ++m) {
                GcodeModel& model = m == 0 ? *pictured : *whole;
                model.setCurrentLayer(30);
                lookAtPart(gl, viewC);
                if (multisampled)
                    target.begin(Qt::black);
                else
                    gl.begin(Qt::black);
                if (scissored) {
                    glEnable(GL_SCISSOR_TEST);
                    glScissor(0, 0, gl.width() / 2, gl.height());
                }
                model.drawOnClearedFrame();
                glDisable(GL_SCISSOR_TEST);
                images[m] = multisampled ? target.grab() : gl.grab();
            }
            EXPECT_EQ(pictured->imageCopies(), copiesBefore);
            EXPECT_LE(GlTestContext::differingPixels(images[0], images[1]), 12);
            EXPECT_GT(GlTestContext::countPixels(images[1], [](QRgb c) { return qGray(c) > 10; }),
                      100);
        }
    }
}
