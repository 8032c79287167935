#include "geometry/Mesh.h"
#include "geometry/ModelLoader.h"

#include "GlTestContext.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

// Loading compiles no lists, even with a context current (a placed model draws through lists
// of its own); the mesh's lists come on first use and draw the model.
TEST(ModelLoaderGl, LoadLeavesTheListsToFirstUseAndTheyDrawTheModel) {
    GlTestContext gl(128, 128);
    const QSharedPointer<Mesh> mesh = ModelLoader::load(
        std::string(ULM_SOURCE_DIR) + "/data/examples/cube.stl", nullptr, nullptr);
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->displayLists.empty());
    ASSERT_EQ(mesh->getDisplayLists().size(), 1u);

    gl.begin(Qt::black);
    loadOrthoView(-20, 40, -20, 40, -100, 100);
    glDisable(GL_LIGHTING);
    glColor3f(1, 0, 0);
    for (uint32_t list : mesh->displayLists)
        glCallList(list);
    const QImage image = gl.grab();

    // The cube's 20 mm square covers a third of the 60 mm view on each axis.
    const int red =
        GlTestContext::countPixels(image, [](QRgb c) { return GlTestContext::near(c, 255, 0, 0); });
    EXPECT_NEAR(red, (128 / 3) * (128 / 3), 200);
    EXPECT_TRUE(GlTestContext::near(image.pixel(10, 10), 0, 0, 0));
}
