/*
 * Builds the OpenGL viewport, its scene and the job thread, and keeps the scene rectangle and the
 * engine's viewport at the widget's size on every resize. A drag's URLs become local paths that
 * are filtered once, on entry; the list kept from then decides each move and is what a drop loads.
 */
#include "ui/main/GraphicsView.h"

#include "appcore/GraphMgr.h"
#include "appcore/TaskMgr.h"
#include "ui/main/GraphicsScene.h"
#include "ui/main/LoadDlgMgr.h"

#include <QDragEnterEvent>
#include <QGLWidget>
#include <QMimeData>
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
    setAcceptDrops(true);
}

GraphicsView::~GraphicsView() {
    // A QGraphicsView does not own its scene, so the scene is detached first and then deleted
    // here.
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

void GraphicsView::dragEnterEvent(QDragEnterEvent* event) {
    dragFiles_.clear();
    for (const QUrl& url : event->mimeData()->urls())
        dragFiles_.append(url.toLocalFile());
    // Unsupported files are left out and the rest go on, but one project or G-code file among
    // several empties the list, and the whole drag is then refused.
    dragFiles_ = LoadDlgMgr::instance()->loadableFiles(dragFiles_);
    if (!dragFiles_.isEmpty())
        event->acceptProposedAction();
}

void GraphicsView::dragMoveEvent(QDragMoveEvent* event) {
    if (!dragFiles_.isEmpty())
        event->acceptProposedAction();
}

void GraphicsView::dragLeaveEvent(QDragLeaveEvent*) {
    dragFiles_.clear();
}

void GraphicsView::dropEvent(QDropEvent*) {
    if (!dragFiles_.isEmpty())
        LoadDlgMgr::instance()->loadFile(dragFiles_);
}
