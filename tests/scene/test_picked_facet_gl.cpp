/*
 * Draws a marked facet into the GL test context and reads the pixels back, to check that it shows
 * as a red outline, or not at all when hidden. The last test draws nothing: it covers the facet's
 * normal, computed or given, and its shared ownership of the model.
 */
#include "GlSuiteTest.h"
#include "scene/FaceModel.h"
#include "scene/PickedFacet.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

// The view is 20 units wide, so 100 pixels give 5 per unit; the pixel positions below depend on
// this size.
constexpr int kSize = 100;

// A triangle over -10..10 seen from above: (x, y) at column 50 + 5x, row 50 - 5y.
class PickedFacetTest : public GlSuiteTest<kSize> {
protected:
    static QImage drawn(const PickedFacet& facet) {
        gl_->begin(Qt::black);
        loadOrthoView(-10, 10, -10, 10, -10, 10);
        // Whatever the scene left current must not tint the outline.
        glEnable(GL_LIGHTING);
        glColor3f(0, 1, 0);
        facet.draw();
        return gl_->grab();
    }
};

TEST_F(PickedFacetTest, OutlineIsPureRedAndOnlyTheOutline) {
    const PickedFacet facet(Vec3(-6, -6, 0), Vec3(6, -6, 0), Vec3(0, 6, 0));
    const QImage image = drawn(facet);
    auto red = [](QRgb c) { return GlTestContext::near(c, 255, 0, 0, 8); };
    // y = -6 falls on row 50 + 30 = 80. Row 60 is y = -2, where the triangle spans x from -4 to 4,
    // so column 50 is well inside.
    EXPECT_TRUE(red(image.pixel(50, 80)));         // on the lower edge y = -6
    EXPECT_EQ(image.pixel(50, 60), qRgb(0, 0, 0)); // inside
    EXPECT_EQ(GlTestContext::countPixels(image,
                                         [](QRgb c) {
                                             return c != qRgb(0, 0, 0) &&
                                                    !GlTestContext::near(c, 255, 0, 0, 8);
                                         }),
              0);
    // The lower edge alone is 12 units, or 60 pixels, long, so passing 100 takes more than that
    // one edge.
    EXPECT_GT(GlTestContext::countPixels(image, red), 100);
}

TEST_F(PickedFacetTest, HiddenFacetDrawsNothing) {
    PickedFacet facet(Vec3(-6, -6, 0), Vec3(6, -6, 0), Vec3(0, 6, 0));
    facet.setVisible(false);
    const QImage image = drawn(facet);
    EXPECT_EQ(GlTestContext::countPixels(image, [](QRgb c) { return c != qRgb(0, 0, 0); }), 0);
}

TEST_F(PickedFacetTest, TriangleAndModelAreKept) {
    PickedFacet facet;
    EXPECT_TRUE(facet.isVisible());
    EXPECT_FALSE(facet.getModel());
    facet.setVertices(Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(1, 0, 0));
    // The corners run clockwise seen from above, so the computed normal points down: (0, 1, 0) x
    // (1, 0, 0) = (0, 0, -1).
    EXPECT_FLOAT_EQ(facet.getTriangle().normal().z, -1);

    // A given normal is kept as it is.
    const Triangle given(Vec3(0, 0, 5), Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0));
    facet.setTriangle(given);
    EXPECT_FLOAT_EQ(facet.getTriangle().normal().z, 5);
    EXPECT_FLOAT_EQ(
        PickedFacet(Vec3(0, 2, 0), Vec3(), Vec3(1, 0, 0), Vec3(0, 1, 0)).getTriangle().normal().y,
        2);

    auto model = QSharedPointer<FaceModel>::create(QSharedPointer<Mesh>());
    QWeakPointer<FaceModel> weak = model;
    facet.setModel(model);
    model.reset();
    EXPECT_TRUE(weak.toStrongRef()) << "the facet keeps its model alive";
    facet.setModel(QSharedPointer<FaceModel>());
    EXPECT_FALSE(weak.toStrongRef());
}

} // namespace
