#include "GlTestContext.h"
#include "interface/Mesh.h"
#include "scene/ColorTable.h"
#include "scene/FaceModel.h"
#include "scene/MeshClusters.h"
#include "scene/ModelManagerImpl.h"
#include "scene/ModelRegistry.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

// How many display-list names OpenGL hands out while work runs. Names are given out in
// ascending order and not handed out again, so the names between a probe before and a probe
// after are exactly those that the work took, whether it kept or deleted their lists.
template <class Work> GLuint namesTakenBy(Work work, GLuint* first) {
    const GLuint before = glGenLists(1);
    work();
    const GLuint after = glGenLists(1);
    glDeleteLists(before, 1);
    glDeleteLists(after, 1);
    *first = before + 1;
    return after - before - 1;
}

} // namespace

// Loading with a context current, as the loading thread does with its context shared with the
// view, compiles the model's lists once: every name taken while loading is a list that the
// model draws with (none compiled and thrown away), a second model of the same file compiles
// nothing, drawing compiles nothing more, and the drawn model shows.
TEST(ModelManagerGl, ALoadedModelsListsAreCompiledOnce) {
    GlTestContext gl(96, 96);
    gl.begin(Qt::black);
    const QString path =
        QString::fromStdString(std::string(ULM_SOURCE_DIR) + "/data/examples/cube.stl");
    graph::ModelManagerImpl manager;
    graph::MeshId* id = nullptr;
    GLuint first = 0;
    const GLuint taken =
        namesTakenBy([&] { id = manager.loadModel(path, nullptr, nullptr); }, &first);
    const QSharedPointer<FaceModel> model = findModel(id);
    ASSERT_TRUE(model);
    const QSharedPointer<Mesh> mesh = model->getMesh();
    const int clusters = MeshClusters::of(mesh)->clusterCount();
    ASSERT_GT(clusters, 0);
    EXPECT_EQ(GLuint(clusters), taken);
    for (GLuint name = first; name < first + taken; ++name)
        EXPECT_TRUE(glIsList(name)) << "list " << name << " was compiled and deleted";
    EXPECT_TRUE(mesh->displayLists.empty());

    QSharedPointer<FaceModel> twin;
    EXPECT_EQ(0u, namesTakenBy([&] { twin = findModel(manager.loadModel(path, nullptr, nullptr)); },
                               &first));
    ASSERT_TRUE(twin);
    EXPECT_EQ(mesh, twin->getMesh());

    const float red[4] = {1, 0, 0, 1};
    const int right = FaceModel::RightExtruder;
    ColorTable::instance().setModelColor(&right, red);
    model->disableLighting();
    QImage image;
    EXPECT_EQ(0u, namesTakenBy(
                      [&] {
                          gl.begin(Qt::black);
                          // The 20 mm cube seen from above covers a third of the view each way.
                          loadOrthoView(-20, 40, -20, 40, -100, 100);
                          model->draw();
                          image = gl.grab();
                      },
                      &first));
    const int redPixels =
        GlTestContext::countPixels(image, [](QRgb c) { return GlTestContext::near(c, 255, 0, 0); });
    EXPECT_NEAR(redPixels, (96 / 3) * (96 / 3), 150);
    EXPECT_TRUE(GlTestContext::near(image.pixel(5, 5), 0, 0, 0));

    ModelRegistry::instance().clear();
    ModelRegistry::instance().clearMeshes();
}
