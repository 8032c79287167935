#pragma once

#include <QGraphicsView>
#include <QStringList>

class QGLWidget;
class GraphicsScene;

// The main window's central widget: a graphics view whose viewport is an OpenGL widget and
// whose scene paints the 3D picture as its background. Its constructor starts the job thread
// with a context sharing the view's, and makes the scene front. The scene rectangle is always
// the view's size from (0, 0); the view has no frame and no scroll bars, so a viewport pixel
// is a scene point. Deleting the view deletes its scene and the items in it. Files dropped
// on the view load when the interface mode can load them.
class GraphicsView : public QGraphicsView {
    Q_OBJECT

public:
    // Throws std::runtime_error when the job thread's context cannot be made.
    GraphicsView();
    ~GraphicsView() override;

    // The OpenGL viewport (for grabFrameBuffer).
    QGLWidget* glWidget() const { return glWidget_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QGLWidget* glWidget_;
    GraphicsScene* scene_;
    // The loadable files of the drag in progress.
    QStringList dragFiles_;
};
