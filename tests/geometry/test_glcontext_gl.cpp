#include "GlTestContext.h"

#include <gtest/gtest.h>

// The drawing tests rest on this: a cleared framebuffer reads back its colour, and a
// depth-tested quad covers the half of the frame it was drawn into.
TEST(GlTestContext, ReadsBackWhatWasDrawn) {
    GlTestContext gl(64, 32);
    gl.begin(QColor(255, 0, 0));
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(0, 0, 1);
    glBegin(GL_QUADS);
    glVertex3f(-1, -1, 0);
    glVertex3f(0, -1, 0);
    glVertex3f(0, 1, 0);
    glVertex3f(-1, 1, 0);
    glEnd();
    const QImage image = gl.grab();
    ASSERT_EQ(image.size(), QSize(64, 32));
    EXPECT_TRUE(GlTestContext::near(image.pixel(8, 8), 0, 0, 255));
    EXPECT_TRUE(GlTestContext::near(image.pixel(56, 8), 255, 0, 0));
    EXPECT_EQ(
        GlTestContext::countPixels(image, [](QRgb c) { return GlTestContext::near(c, 0, 0, 255); }),
        32 * 32);
}
