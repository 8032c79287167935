// The 3D view in a real window with the real scene front: what the frame shows under the
// overlay, the OpenGL state that drawing leaves to Qt's painting, and picking and turning the
// camera with the mouse.

#include "ViewTestUtil.h"
#include "scene/interface/SceneLabel.h"

#include <GL/gl.h>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QRegion>
#include <vector>

using namespace viewtest;

namespace {

// The 8 is the slack allowed around the expected colour. The model's grey cannot pass for it, as
// isModel wants red below 200 and nearly equal channels, while these differ by 11 or 12.
bool isBackground(QRgb c) {
    return GlTestContext::near(c, 212, 224, 235, 8);
}

// The bar's blue (15, 100, 180) at the overlay's opacity of 0.8 over the light floor.
bool isBarBlue(QRgb c) {
    // The floor behind the bar is about (210, 215, 220), which gives 0.8 * 15 + 0.2 * 210 = 54,
    // 0.8 * 100 + 0.2 * 215 = 123 and 0.8 * 180 + 0.2 * 220 = 188. A change of the opacity, of the
    // bar's colour or of the floor moves these numbers.
    return GlTestContext::near(c, 54, 123, 188, 8);
}

// A model in the default grey, lit: a neutral shade between the dark lines and the light floor.
bool isModel(QRgb c) {
    // Neighbouring channels may differ by 2, which leaves room for rounding but shuts out the
    // bluish background and the bar. Both brightness bounds are exclusive.
    return std::abs(qRed(c) - qGreen(c)) <= 2 && std::abs(qGreen(c) - qBlue(c)) <= 2 &&
           qRed(c) > 100 && qRed(c) < 200;
}

// A box large enough to fill the middle of the view, loaded into the scene.
graph::MeshId* loadBox(ViewWindow& w, const TestDir& dir) {
    // Whatever the scene does with OpenGL while loading then lands in the context that this window
    // paints with.
    w.view->glWidget()->makeCurrent();
    // The six numbers are the lower and then the upper corner: a cube of 50 per side, centred on
    // the origin in x and y and standing on z = 0.
    const std::string path = dir.write("box.stl", scenetest::boxesStl({{-25, -25, 0, 25, 25, 50}}));
    return scenetest::loadNow(GraphMgr::instance(), path);
}

TEST(GraphicsView, FrameShowsTheModelTheStatusBarAndTheBackground) {
    ViewWindow& w = freshView();
    TestDir dir;
    ASSERT_NE(loadBox(w, dir), nullptr);
    const QImage image = w.frame();
    // The sample points below are fixed numbers or count from kHeight, so a frame of another size
    // would be read at the wrong places or outside the image.
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));

    EXPECT_TRUE(isModel(image.pixel(400, 300))) << std::hex << image.pixel(400, 300);
    // The top corners lie clear of both the box and the bar at the bottom.
    for (const QPoint corner : {QPoint(3, 3), QPoint(796, 3)})
        EXPECT_TRUE(isBackground(image.pixel(corner))) << std::hex << image.pixel(corner);
    // The bar: 48 rows above the overlay's bottom margin of 7, between its side margins.
    int blue = 0;
    // The rows run from kHeight - 55 to kHeight - 8. Four columns over 48 rows make 192 samples
    // and the test wants all of them blue, so a control or text of the bar that moves over one of
    // these columns fails it.
    for (int y = kHeight - 7 - 48; y < kHeight - 7; ++y) {
        for (const int x : {300, 400, 500, 700})
            blue += isBarBlue(image.pixel(x, y)) ? 1 : 0;
    }
    EXPECT_EQ(blue, 48 * 4);
    // Two rows above the bar's first row, and then a row inside the bottom margin, must not be
    // blue. This pins down the bar's height and position, which the count alone would not.
    EXPECT_FALSE(isBarBlue(image.pixel(400, kHeight - 7 - 48 - 2)));
    EXPECT_FALSE(isBarBlue(image.pixel(400, kHeight - 3)));
}

TEST(GraphicsView, TheOverlaysOwnAreaLeavesThePictureAlone) {
    ViewWindow& w = freshView();
    TestDir dir;
    ASSERT_NE(loadBox(w, dir), nullptr);
    const QImage with = w.frame();
    // The two frames differ only by the overlay, because neither the model nor the camera is
    // touched in between. The proxy is shown again as the window comes by reference and is not
    // this test's own.
    w.proxy->hide();
    const QImage without = w.frame();
    w.proxy->show();
    // Only the overlay's visible controls change pixels.
    QRegion controls;
    // findChildren also returns nested widgets, hence mapTo to bring each position into the
    // overlay's coordinates, which are compared with frame pixels directly. isVisibleTo asks about
    // visibility within the overlay, whatever the state of the overlay itself.
    for (QWidget* child : w.overlay->findChildren<QWidget*>()) {
        if (child->isVisibleTo(w.overlay))
            controls += QRect(child->mapTo(w.overlay, QPoint(0, 0)), child->size());
    }
    int outside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            outside += !controls.contains(QPoint(x, y)) && with.pixel(x, y) != without.pixel(x, y);
    }
    EXPECT_EQ(outside, 0);
    // 48 * 700 is 33600 pixels, about the area of the bar. Without this lower bound the test would
    // also pass if the overlay painted nothing in either frame.
    EXPECT_GT(GlTestContext::differingPixels(with, without), 48 * 700) << "the bar is missing";
}

// Everything of the context that the scene's drawing touches or that Qt's painting relies on.
struct GlState {
    // Entry i of values belongs to entry i of names. read() adds its entries in a fixed order, so
    // two snapshots can be compared index by index.
    std::vector<double> values;
    std::vector<std::string> names;

    // Needs a current context. It only queries, so taking a snapshot does not disturb what is
    // being compared.
    static GlState read() {
        GlState s;
        // Sixteen elements hold the largest answer asked for, a 4 x 4 matrix, while n says how
        // many of them are recorded. A 32-bit integer fits a double exactly, so the later
        // comparison needs no tolerance.
        const auto ints = [&](const char* name, GLenum what, int n) {
            GLint v[16] = {};
            glGetIntegerv(what, v);
            for (int i = 0; i < n; ++i)
                s.add(name, v[i]);
        };
        const auto doubles = [&](const char* name, GLenum what, int n) {
            GLdouble v[16] = {};
            glGetDoublev(what, v);
            for (int i = 0; i < n; ++i)
                s.add(name, v[i]);
        };
        ints("viewport", GL_VIEWPORT, 4);
        ints("scissor box", GL_SCISSOR_BOX, 4);
        ints("matrix mode", GL_MATRIX_MODE, 1);
        doubles("projection", GL_PROJECTION_MATRIX, 16);
        doubles("modelview", GL_MODELVIEW_MATRIX, 16);
        doubles("texture matrix", GL_TEXTURE_MATRIX, 16);
        // The depths reveal a push without its pop, or the reverse, even when the matrix on top
        // happens to be the same.
        ints("modelview depth", GL_MODELVIEW_STACK_DEPTH, 1);
        ints("projection depth", GL_PROJECTION_STACK_DEPTH, 1);
        ints("attribute depth", GL_ATTRIB_STACK_DEPTH, 1);
        ints("client attribute depth", GL_CLIENT_ATTRIB_STACK_DEPTH, 1);
        ints("program", GL_CURRENT_PROGRAM, 1);
        ints("array buffer", GL_ARRAY_BUFFER_BINDING, 1);
        ints("element buffer", GL_ELEMENT_ARRAY_BUFFER_BINDING, 1);
        ints("texture unit", GL_ACTIVE_TEXTURE, 1);
        ints("texture", GL_TEXTURE_BINDING_2D, 1);
        ints("depth mask", GL_DEPTH_WRITEMASK, 1);
        ints("depth func", GL_DEPTH_FUNC, 1);
        ints("blend src", GL_BLEND_SRC, 1);
        ints("blend dst", GL_BLEND_DST, 1);
        ints("colour mask", GL_COLOR_WRITEMASK, 4);
        ints("front face", GL_FRONT_FACE, 1);
        ints("cull face", GL_CULL_FACE_MODE, 1);
        ints("polygon mode", GL_POLYGON_MODE, 2);
        ints("shade model", GL_SHADE_MODEL, 1);
        doubles("clear colour", GL_COLOR_CLEAR_VALUE, 4);
        doubles("current colour", GL_CURRENT_COLOR, 4);
        doubles("line width", GL_LINE_WIDTH, 1);
        // The last three entries are client-side array switches, for which glIsEnabled answers as
        // well.
        const struct {
            const char* name;
            GLenum cap;
        } caps[] = {{"depth test", GL_DEPTH_TEST},
                    {"cull face", GL_CULL_FACE},
                    {"blend", GL_BLEND},
                    {"lighting", GL_LIGHTING},
                    {"light 0", GL_LIGHT0},
                    {"scissor test", GL_SCISSOR_TEST},
                    {"stencil test", GL_STENCIL_TEST},
                    {"texture 2D", GL_TEXTURE_2D},
                    {"normalize", GL_NORMALIZE},
                    {"colour material", GL_COLOR_MATERIAL},
                    {"line smooth", GL_LINE_SMOOTH},
                    {"polygon offset", GL_POLYGON_OFFSET_FILL},
                    {"vertex array", GL_VERTEX_ARRAY},
                    {"normal array", GL_NORMAL_ARRAY},
                    {"colour array", GL_COLOR_ARRAY}};
        for (const auto& c : caps)
            s.add(c.name, glIsEnabled(c.cap));
        return s;
    }
    void add(const char* name, double value) {
        names.push_back(name);
        values.push_back(value);
    }
};

TEST(GraphicsView, DrawingTheSceneLeavesTheContextAsItFoundIt) {
    ViewWindow& w = freshView();
    TestDir dir;
    ASSERT_NE(loadBox(w, dir), nullptr);
    // With the model picked, the drawing of a picked model is covered too.
    GraphMgr::instance()->pickAll();
    // The calls below go straight to OpenGL, and currentContext() would give null if no context
    // were current.
    w.view->glWidget()->makeCurrent();
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();

    // A state unlike the one the scene draws in.
    QOpenGLShaderProgram program;
    ASSERT_TRUE(program.addShaderFromSourceCode(QOpenGLShader::Vertex,
                                                "void main() { gl_Position = gl_Vertex; }"));
    ASSERT_TRUE(program.addShaderFromSourceCode(QOpenGLShader::Fragment,
                                                "void main() { gl_FragColor = vec4(1.0); }"));
    ASSERT_TRUE(program.link());
    program.bind();
    GLuint buffers[2] = {};
    gl->glGenBuffers(2, buffers);
    // Bound buffers matter beyond the comparison: while an array buffer is bound, vertex array
    // pointers are taken as offsets into it.
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    // Uneven numbers that are unlikely to be anyone's defaults, so that drawing which resets the
    // state instead of restoring it shows up.
    glViewport(3, 4, 500, 400);
    glScissor(5, 6, 70, 80);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 7, 0, 9, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(1, 2, 3);
    // The texture matrix stays selected, so code that simply ends in modelview mode is caught.
    glMatrixMode(GL_TEXTURE);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    glEnableClientState(GL_COLOR_ARRAY);

    // Nothing may come between the two snapshots but the drawing itself.
    const GlState before = GlState::read();
    w.scene()->drawGl();
    const GlState after = GlState::read();
    for (size_t i = 0; i < before.values.size(); ++i)
        EXPECT_EQ(after.values[i], before.values[i]) << before.names[i] << " #" << i;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Undoes part of the setup by hand. The viewport, both matrices, the current colour and the
    // disabled depth test and lighting stay as set, and the frame below must come out right in
    // spite of them.
    program.release();
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl->glDeleteBuffers(2, buffers);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glMatrixMode(GL_MODELVIEW);
    // The window still paints the picture (the picked model in the middle) with the bar over it.
    const QImage image = w.frame();
    // The model is still picked and may have another colour than the default grey, so the test
    // asks only for something other than background.
    EXPECT_FALSE(isBackground(image.pixel(400, 300)));
    EXPECT_TRUE(isBackground(image.pixel(3, 3)));

    // Mouse actions pick in the context with the frame's mapping, and leave it as they found
    // it as well.
    w.view->glWidget()->makeCurrent();
    const GlState painted = GlState::read();
    // pickAll() left the model picked, so a count of 0 shows that the click into empty space took
    // effect.
    QTest::mouseClick(w.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 60));
    EXPECT_EQ(GraphMgr::instance()->pickedModelCount(), 0);
    mouse(QEvent::MouseMove, QPoint(400, 300), Qt::NoButton, Qt::NoButton);
    QTest::mouseClick(w.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    EXPECT_EQ(GraphMgr::instance()->pickedModelCount(), 1);
    // Handling the mouse may have changed the current context, and both snapshots must come from
    // the same one.
    w.view->glWidget()->makeCurrent();
    const GlState afterMouse = GlState::read();
    for (size_t i = 0; i < painted.values.size(); ++i)
        EXPECT_EQ(afterMouse.values[i], painted.values[i]) << "mouse: " << painted.names[i];
    EXPECT_TRUE(isBarBlue(image.pixel(400, kHeight - 30)));
}

TEST(GraphicsView, ClicksPickTheModelAndEmptySpaceUnpicks) {
    ViewWindow& w = freshView();
    TestDir dir;
    ASSERT_NE(loadBox(w, dir), nullptr);
    GraphMgr* graph = GraphMgr::instance();
    // A frame is drawn first, since picking uses the mapping of the frame.
    w.frame();
    QTest::mouseClick(w.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 60));
    EXPECT_EQ(graph->pickedModelCount(), 0);
    QTest::mouseClick(w.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    EXPECT_EQ(graph->pickedModelCount(), 1);
    w.frame();
    QTest::mouseClick(w.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    EXPECT_EQ(graph->pickedModelCount(), 1) << "a click on the model keeps it picked";
    // Empty space on the other side of the model, at the same height as the first click.
    QTest::mouseClick(w.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(760, 60));
    EXPECT_EQ(graph->pickedModelCount(), 0);
}

TEST(GraphicsView, RightDragTurnsTheCamera) {
    ViewWindow& w = freshView();
    TestDir dir;
    ASSERT_NE(loadBox(w, dir), nullptr);
    const QImage before = w.frame();
    // The first button is the one that changed and the second gives those held down. Moves
    // therefore name no changed button, and the release has none held.
    mouse(QEvent::MouseButtonPress, QPoint(400, 300), Qt::RightButton, Qt::RightButton);
    mouse(QEvent::MouseMove, QPoint(440, 300), Qt::NoButton, Qt::RightButton);
    mouse(QEvent::MouseMove, QPoint(480, 300), Qt::NoButton, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, QPoint(480, 300), Qt::RightButton, Qt::NoButton);
    const QImage after = w.frame();
    EXPECT_GT(GlTestContext::differingPixels(before, after), 5000);
    // The scene manager is shared by the tests, so the turned camera must not carry over into the
    // next one.
    GraphMgr::instance()->setHomeView();
}

// During a scale drag the engine gives three size labels; the view writes each in its colour
// at its window point, over the picture.
TEST(GraphicsView, AScaleDragWritesItsLabelsOverThePicture) {
    ViewWindow& w = freshView();
    TestDir dir;
    ASSERT_NE(loadBox(w, dir), nullptr);
    // The mode and the pick must both be in place before the press, or the drag would not scale
    // the model.
    UiStateMgr::instance()->setModelEditMode(UiStateMgr::Scale, nullptr);
    GraphMgr::instance()->pickAll();
    w.frame();
    // The drag goes up by 10 and then 20 pixels, starting on the model in the middle.
    mouse(QEvent::MouseButtonPress, QPoint(400, 300), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, QPoint(400, 290), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, QPoint(400, 270), Qt::NoButton, Qt::LeftButton);
    // Labels and frame are both taken while the button is still down, because the labels belong to
    // the running drag.
    std::vector<SceneLabel> labels;
    GraphMgr::instance()->sceneLabels(&labels);
    ASSERT_EQ(labels.size(), 3u);
    const QImage image = w.frame();
    mouse(QEvent::MouseButtonRelease, QPoint(400, 270), Qt::LeftButton, Qt::NoButton);
    UiStateMgr::instance()->setModelEditMode(UiStateMgr::View, nullptr);
    const QFontMetrics metrics(w.view->font());
    // Moves the labels apart with the metrics of the view's font, so that the rectangles searched
    // below are those of the drawn text.
    GraphicsScene::spreadLabels(labels, metrics);
    for (const SceneLabel& label : labels) {
        const QColor colour(int(label.r * 255), int(label.g * 255), int(label.b * 255));
        // A label's y counts from the bottom of the window and the image's rows from the top, so y
        // = 100 means row kHeight - 100. The rectangle from the metrics is relative to the start
        // of the text's baseline.
        const QRect text = metrics.boundingRect(label.text).translated(label.x, kHeight - label.y);
        int inColour = 0;
        for (int y = text.top(); y <= text.bottom(); ++y) {
            for (int x = text.left(); x <= text.right(); ++x)
                inColour += GlTestContext::near(image.pixel(x, y), colour.red(), colour.green(),
                                                colour.blue(), 40)
                                ? 1
                                : 0;
        }
        // Smoothed glyph edges blend with the picture, hence the wide tolerance of 40 and the
        // modest demand of more than 10 matching pixels.
        EXPECT_GT(inColour, 10) << label.text.toStdString() << " at " << label.x << ", " << label.y;
    }
}

} // namespace
