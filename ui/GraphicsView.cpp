/*
 * Shows a graphics scene on an OpenGL viewport. The constructor needs its order: viewport first,
 * then the task manager, which takes the viewport's context, then the scene, built with that
 * context current. Each resize goes to the scene first and from there to the graph manager.
 */
#include "ui/GraphicsView.h"

#include "ui/GraphicsScene.h"
#include "ui/core/GraphMgr.h"
#include "ui/core/TaskMgr.h"

#include <QGLWidget>
#include <QResizeEvent>

GraphicsView::GraphicsView() : QGraphicsView(static_cast<QWidget*>(nullptr)) {
    glWidget_ = new QGLWidget(QGLFormat(QGL::DoubleBuffer | QGL::DepthBuffer | QGL::SampleBuffers));
    setViewport(glWidget_);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TaskMgr::instance()->start(glWidget_->context());
    glWidget_->makeCurrent();
    scene_ = new GraphicsScene();
    setScene(scene_);
}

GraphicsView::~GraphicsView() {
    // setScene() takes no ownership, so the view detaches the scene and deletes it itself.
    setScene(nullptr);
    delete scene_;
}

void GraphicsView::resizeEvent(QResizeEvent* event) {
    scene_->setSceneRect(0, 0, event->size().width(), event->size().height());
    const QRectF rect = scene_->sceneRect();
    // The engine sets its viewport in the current context: the view's.
    glWidget_->makeCurrent();
    GraphMgr::instance()->resizeView(static_cast<int>(rect.width()),
                                     static_cast<int>(rect.height()));
    QGraphicsView::resizeEvent(event);
}
