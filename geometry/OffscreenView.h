#pragma once

#include <QImage>
#include <QSize>
#include <memory>

class QGLFramebufferObject;
class QGLWidget;

// A hidden OpenGL view that draws into a framebuffer object of a fixed size. Its context
// has the depth and stencil buffers that the scene's drawing needs; nothing depends on
// multisampling.
class OffscreenView {
public:
    explicit OffscreenView(const QSize& size);
    ~OffscreenView();
    OffscreenView(const OffscreenView&) = delete;
    OffscreenView& operator=(const OffscreenView&) = delete;

    // Whether the context and the framebuffer could be made.
    bool isValid() const;
    // Makes the context current and binds the framebuffer: the scene draws there.
    void makeCurrent();
    // Leaves no context current on this thread.
    void doneCurrent();
    // The picture drawn so far, top row first.
    QImage grab();

private:
    QSize size_;
    std::unique_ptr<QGLWidget> widget_;
    std::unique_ptr<QGLFramebufferObject> fbo_;
};
