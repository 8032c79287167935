#pragma once

// The 3D view for the view and scene tests: one GraphicsView per process (its constructor
// starts the job thread with the view's context, which can happen only once), 800 x 600, shown,
// with the overlay added to its scene as a proxy widget the way the main window adds it.

#include "../appcore/SceneTestUtil.h"
#include "GlTestContext.h"
#include "WaitLimits.h"
#include "ui/main/GraphicsScene.h"
#include "ui/main/GraphicsView.h"
#include "ui/main/LoadDlgMgr.h"
#include "ui/overlay/OverlayMenu.h"

#include <QApplication>
#include <QGLWidget>
#include <QGraphicsProxyWidget>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace viewtest {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct ViewWindow {
    GraphicsView* view = nullptr;
    OverlayMenu* overlay = nullptr;
    QGraphicsProxyWidget* proxy = nullptr;

    GraphicsScene* scene() const { return static_cast<GraphicsScene*>(view->scene()); }
    QWidget* viewport() const { return view->viewport(); }
    // Paints the view now and returns what it shows.
    QImage frame() const {
        view->viewport()->repaint();
        return view->glWidget()->grabFrameBuffer().convertToFormat(QImage::Format_RGB32);
    }
};

// Empties the scene after the last test with the view's context current, so that no model
// outlives the program's end and its lists are deleted where they live.
class EmptyViewAtEnd : public ::testing::Environment {
public:
    void TearDown() override {
        if (!window)
            return;
        window->view->glWidget()->makeCurrent();
        UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, nullptr);
        GraphMgr::instance()->newProj();
    }
    static inline ViewWindow* window = nullptr;
};
inline ::testing::Environment* const emptyViewAtEnd =
    ::testing::AddGlobalTestEnvironment(new EmptyViewAtEnd);

// The process's view, made at the first call and kept to the end of the process.
inline ViewWindow& window() {
    static ViewWindow* w = [] {
        useTemporaryHome();
        ensureTestApplication();
        auto* made = new ViewWindow;
        made->view = new GraphicsView;
        made->overlay = new OverlayMenu;
        // The overlay's Load button makes the file controller, which asks about every loaded
        // model once the job ends; the view tests load and edit models directly, and those
        // questions belong to the window tests.
        QObject::disconnect(GraphMgr::instance(), &GraphMgr::modelLoaded, LoadDlgMgr::instance(),
                            &LoadDlgMgr::onModelLoaded);
        made->proxy = made->view->scene()->addWidget(made->overlay);
        made->view->resize(kWidth, kHeight);
        made->overlay->resize(kWidth, kHeight);
        made->view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(made->view, kStuckMs));
        EmptyViewAtEnd::window = made;
        return made;
    }();
    return *w;
}

// The view over an empty scene in model editing, with the view's context current.
inline ViewWindow& freshView() {
    ViewWindow& w = window();
    w.view->glWidget()->makeCurrent();
    UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, nullptr);
    UiStateMgr::instance()->setModelEditMode(UiStateMgr::View, nullptr);
    GraphMgr::instance()->newProj();
    return w;
}

// Sends a mouse event to the view's viewport at a viewport point, as the window system would.
inline void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = window().viewport();
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, buttons,
                      modifiers);
    QApplication::sendEvent(target, &event);
}

inline void wheel(QPoint at, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = window().viewport();
    QWheelEvent event(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace viewtest
