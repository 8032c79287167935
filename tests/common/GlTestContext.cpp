/*
 * Draws fixed-function OpenGL into an offscreen view and compares the pictures read back pixel by
 * pixel. The constructor makes the application before the view. begin() makes the context current,
 * so it comes before loadOrthoView(), lightFromViewer() and a test's own drawing, which act on the
 * current context; grab() then yields the image for the pixel counters.
 */
#include "GlTestContext.h"

#include <QApplication>
#include <cstdlib>

void ensureTestApplication() {
    if (QApplication::instance())
        return;
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // Static because QApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "ulm-test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

void loadOrthoView(double left, double right, double bottom, double top, double nearZ,
                   double farZ) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, nearZ, farZ);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void lightFromViewer() {
    const float towardsViewer[4] = {0, 0, 1, 0};
    const float white[4] = {1, 1, 1, 1};
    const float black[4] = {0, 0, 0, 1};
    // The fourth component 0 makes the light directional; GL transforms the vector by the
    // modelview in force at this call.
    glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
}

GlTestContext::GlTestContext(int width, int height) : width_(width), height_(height) {
    ensureTestApplication();
    view_ = std::make_unique<OffscreenView>(QSize(width, height));
}

void GlTestContext::begin(const QColor& clear) {
    view_->makeCurrent();
    glViewport(0, 0, width_, height_);
    glClearColor(clear.redF(), clear.greenF(), clear.blueF(), clear.alphaF());
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

QImage GlTestContext::grab() {
    // RGB32 gives every pixel the same alpha byte, so comparing whole QRgb values compares colour
    // only.
    return view_->grab().convertToFormat(QImage::Format_RGB32);
}

int GlTestContext::countPixels(const QImage& image, const std::function<bool(QRgb)>& match) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // The cast needs 32-bit pixels, as grab() delivers.
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (match(row[x]))
                ++count;
        }
    }
    return count;
}

int GlTestContext::differingPixels(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        // The loops follow the size of a, so b must be at least as large.
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    }
    return differing;
}

// Bounds are inclusive: with r = 200 and tolerance 24, red passes from 176 to 224.
bool GlTestContext::near(QRgb c, int r, int g, int b, int tolerance) {
    return std::abs(qRed(c) - r) <= tolerance && std::abs(qGreen(c) - g) <= tolerance &&
           std::abs(qBlue(c) - b) <= tolerance;
}
