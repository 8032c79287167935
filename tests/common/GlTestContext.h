#pragma once

#include "geometry/OffscreenView.h"

#include <GL/gl.h>
#include <QColor>
#include <QImage>
#include <functional>
#include <memory>

// An OpenGL context for drawing tests: the application's offscreen view of the given size,
// with its depth and stencil buffers, that tests draw into and read back.
class GlTestContext {
public:
    GlTestContext(int width = 256, int height = 256);

    OffscreenView& view() { return *view_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Makes the context current, binds the framebuffer, sets the viewport and clears
    // colour (to the given clear colour), depth and stencil.
    void begin(const QColor& clear = Qt::black);
    // Reads the framebuffer back, alpha ignored; row 0 of the image is the top of the picture.
    QImage grab();

    static int countPixels(const QImage& image, const std::function<bool(QRgb)>& match);
    // How many pixels of two pictures of one size differ.
    static int differingPixels(const QImage& a, const QImage& b);
    // Whether a colour is close to (r, g, b) within the given per-channel tolerance.
    static bool near(QRgb c, int r, int g, int b, int tolerance = 24);

private:
    int width_;
    int height_;
    std::unique_ptr<OffscreenView> view_;
};

// The process's QApplication, made on first use (GL tests need one). Without a session bus
// address of its own, the process is given an unusable one: the test machine has no session bus,
// and Qt's attempts to reach one (for the accessibility bridge of a shown window) leak in libdbus.
void ensureTestApplication();

// An orthographic projection of the given box and an identity modelview, which stays the
// current matrix.
void loadOrthoView(double left, double right, double bottom, double top, double nearZ, double farZ);

// Lighting on with one white light shining along -z in eye space (from the viewer of a view
// down -z) and no ambient light; call it with the modelview at identity.
void lightFromViewer();
