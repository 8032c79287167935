#include "TaskTestUtil.h"

#include "GlTestContext.h"
#include "geometry/FrameGrab.h"

#include <GL/gl.h>
#include <QGLContext>
#include <QGLFramebufferObject>
#include <QGLWidget>
#include <QOpenGLContext>
#include <stdexcept>

namespace {

// The 3D view's widget and a framebuffer of its context to draw into while it is hidden.
struct View {
    QGLWidget widget{QGLFormat(QGL::DoubleBuffer | QGL::DepthBuffer)};
    std::unique_ptr<QGLFramebufferObject> fbo;

    View() {
        widget.resize(32, 32);
        widget.makeCurrent();
        fbo = std::make_unique<QGLFramebufferObject>(32, 32);
    }
    ~View() {
        widget.makeCurrent();
        fbo.reset();
    }
    // Calls the list in the view's context on black and returns the picture.
    QImage draw(GLuint list) {
        widget.makeCurrent();
        fbo->bind();
        glViewport(0, 0, 32, 32);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glCallList(list);
        const QImage image = grabViewport().convertToFormat(QImage::Format_RGB32);
        fbo->release();
        return image;
    }
};

int redPixels(const QImage& image) {
    return GlTestContext::countPixels(image,
                                      [](QRgb c) { return GlTestContext::near(c, 255, 0, 0); });
}

// A display list that a job builds on the job thread draws in the view: the two contexts
// share their lists, and the job thread's context stays current from one job to the next.
TEST(TaskMgrGl, ADisplayListBuiltByAJobDrawsInTheView) {
    useTemporaryHome();
    ensureTestApplication();
    View view;
    ASSERT_TRUE(view.widget.isValid());
    TaskMgr* mgr = TaskMgr::instance();

    // A context that was never made cannot be shared; the thread does not start.
    const QGLContext never(view.widget.format());
    try {
        mgr->start(&never);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Create opengl share context failed!");
    }
    EXPECT_FALSE(mgr->isRunning());

    mgr->start(view.widget.context());
    view.widget.makeCurrent();
    QOpenGLContext* viewContext = QOpenGLContext::currentContext();
    ASSERT_NE(viewContext, nullptr);

    GLuint list = 0;
    QOpenGLContext* jobContexts[2] = {};
    bool sharing = false;
    ScriptJob build([&](ScriptJob&) {
        jobContexts[0] = QOpenGLContext::currentContext();
        sharing = jobContexts[0] && QOpenGLContext::areSharing(jobContexts[0], viewContext);
        list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        glColor3f(1, 0, 0);
        glBegin(GL_QUADS);
        glVertex2f(-1, -1);
        glVertex2f(1, -1);
        glVertex2f(1, 1);
        glVertex2f(-1, 1);
        glEnd();
        glEndList();
        glFinish();
    });
    ScriptJob look([&](ScriptJob&) { jobContexts[1] = QOpenGLContext::currentContext(); });
    TaskSignalLog log(mgr);
    ASSERT_TRUE(mgr->addTask(&build));
    ASSERT_TRUE(log.waitForStops(1));
    ASSERT_TRUE(mgr->addTask(&look));
    ASSERT_TRUE(log.waitForStops(2));
    EXPECT_EQ(expectWholeBlocks(log.events()), (std::vector<TaskBase*>{&build, &look}));

    ASSERT_NE(jobContexts[0], nullptr);
    EXPECT_NE(jobContexts[0], viewContext);
    EXPECT_EQ(jobContexts[1], jobContexts[0]);
    EXPECT_TRUE(sharing);
    ASSERT_NE(list, 0u);
    EXPECT_EQ(redPixels(view.draw(list)), 32 * 32);
    EXPECT_EQ(redPixels(view.draw(list + 100)), 0); // a list nobody built draws nothing
}

} // namespace
