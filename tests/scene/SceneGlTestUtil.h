#pragma once

#include "GlTestContext.h"
#include "SceneTestUtil.h"
#include "geometry/FrameGrab.h"
#include "scene/ColorTable.h"
#include "scene/SceneManagerImpl.h"

#include <QImage>
#include <QPoint>
#include <functional>
#include <gtest/gtest.h>

namespace scenetest {

// Colours the drawing tests give the scene so that each part can be told apart.
inline bool isModelPixel(QRgb c) { // lit magenta
    return qRed(c) > 50 && qBlue(c) > 50 && qGreen(c) < 40 && std::abs(qRed(c) - qBlue(c)) < 30;
}
inline bool isHighlightPixel(QRgb c) { // lit cyan
    return qGreen(c) > 50 && qBlue(c) > 50 && qRed(c) < 40 && std::abs(qGreen(c) - qBlue(c)) < 30;
}
inline bool isOutlinePixel(QRgb c) { // yellow
    return qRed(c) > 180 && qGreen(c) > 180 && qBlue(c) < 90;
}
inline bool isOnPlatformPixel(QRgb c) { // the shader's blue for faces on the platform
    return qBlue(c) > 150 && qRed(c) < 60 && qGreen(c) < 60;
}

// One view for the whole test program, as the application has: the shader programs are made
// once, in the first context that initialises the scene.
inline GlTestContext& sharedContext(int width, int height) {
    static GlTestContext context(width, height);
    return context;
}

// The scene manager set up for a 100 mm build volume in an offscreen view, with magenta
// models, cyan highlights and a yellow outline.
class SceneGlTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override {
        resetScene();
        ColorTable& colors = ColorTable::instance();
        const int right = 2;
        const float magenta[4] = {1, 0, 1, 1};
        const float cyan[4] = {0, 1, 1, 1};
        const float yellow[4] = {1, 1, 0, 1};
        colors.setModelColor(&right, magenta);
        colors.setHighlightColor(&right, cyan);
        colors.setOutlineColor(yellow);
        context.begin();
        ASSERT_TRUE(manager.initialize(100, 100, 100));
        ASSERT_TRUE(manager.isInitialized());
        manager.setViewport(0, 0, kWidth, kHeight);
        view(ViewType::Top);
    }
    void TearDown() override {
        context.begin();
        manager.uninitialize();
        resetScene();
    }

    void view(ViewType type) { manager.setView(&type); }
    // Draws one frame and reads it back as the view shows it.
    QImage draw() {
        context.begin();
        manager.drawScene();
        return grabViewport().convertToFormat(QImage::Format_RGB32);
    }
    // Where a scene point lands in the image (row 0 at the top), after a frame.
    QPoint imagePoint(const Vec3& p) {
        const Vec3 w = scene->projectPoint(p);
        return QPoint(static_cast<int>(w.x), kHeight - 1 - static_cast<int>(w.y));
    }
    // The window point (OpenGL convention) over a scene point.
    static void windowPoint(const QPoint& image, float out[2]) {
        out[0] = static_cast<float>(image.x());
        out[1] = static_cast<float>(kHeight - 1 - image.y());
    }
    static int count(const QImage& image, const std::function<bool(QRgb)>& match) {
        return GlTestContext::countPixels(image, match);
    }
    // Mean position of the matching pixels; (-1, -1) when there are none.
    static QPointF centroid(const QImage& image, const std::function<bool(QRgb)>& match) {
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (match(image.pixel(x, y))) {
                    sx += x;
                    sy += y;
                    ++n;
                }
            }
        }
        return n ? QPointF(sx / n, sy / n) : QPointF(-1, -1);
    }

    GlTestContext& context = sharedContext(kWidth, kHeight);
    graph::SceneManagerImpl manager;
    Scene* scene = Scene::instance();
};

} // namespace scenetest
