/*
 * Keeps a hidden GL widget for its context and a framebuffer object that takes the drawing. The
 * framebuffer is made only once the context is valid, so callers check isValid() before
 * makeCurrent() or grab(), which both use the framebuffer unchecked.
 */
#include "geometry/OffscreenView.h"

#include "geometry/FrameGrab.h"

#include <QGLFramebufferObject>
#include <QGLWidget>

namespace {

QGLFormat viewFormat() {
    QGLFormat format;
    format.setDoubleBuffer(true);
    format.setDepth(true);
    format.setStencil(true);
    return format;
}

} // namespace

OffscreenView::OffscreenView(const QSize& size)
    : size_(size), widget_(std::make_unique<QGLWidget>(viewFormat())) {
    widget_->resize(size);
    if (!widget_->isValid())
        return;
    widget_->makeCurrent();
    QGLFramebufferObjectFormat format;
    format.setAttachment(QGLFramebufferObject::CombinedDepthStencil);
    fbo_ = std::make_unique<QGLFramebufferObject>(size, format);
}

OffscreenView::~OffscreenView() {
    if (!fbo_)
        return;
    // Deleting the framebuffer frees GL objects, which needs their own context current; the widget
    // outlives it for that reason.
    widget_->makeCurrent();
    fbo_.reset();
}

bool OffscreenView::isValid() const {
    return fbo_ && fbo_->isValid();
}

void OffscreenView::makeCurrent() {
    widget_->makeCurrent();
    fbo_->bind();
}

void OffscreenView::doneCurrent() {
    widget_->doneCurrent();
}

QImage OffscreenView::grab() {
    makeCurrent();
    // The whole picture, whatever viewport the caller drew with; the caller keeps it.
    glPushAttrib(GL_VIEWPORT_BIT);
    glViewport(0, 0, size_.width(), size_.height());
    // Reads the framebuffer that makeCurrent() bound above.
    QImage image = grabViewport();
    glPopAttrib();
    return image;
}
