#include "GlTestContext.h"
#include "geometry/Mesh.h"
#include "scene/ColorTable.h"
#include "scene/FaceModel.h"
#include "scene/MeshClusters.h"
#include "scene/ModelManagerImpl.h"
#include "scene/ModelRegistry.h"

#include <GL/gl.h>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <gtest/gtest.h>

namespace {

// How many display-list and buffer names OpenGL hands out while work runs. Names are given
// out in ascending order past the ones held, so while the probe before is held the names
// between it and a probe after are exactly those that the work took and kept.
struct Taken {
    GLuint lists = 0;
    GLuint buffers = 0;
    GLuint firstBuffer = 0;
};
template <class Work> Taken namesTakenBy(Work work) {
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    const GLuint listBefore = glGenLists(1);
    GLuint bufferBefore = 0;
    gl->glGenBuffers(1, &bufferBefore);
    work();
    const GLuint listAfter = glGenLists(1);
    GLuint bufferAfter = 0;
    gl->glGenBuffers(1, &bufferAfter);
    glDeleteLists(listBefore, 1);
    glDeleteLists(listAfter, 1);
    gl->glDeleteBuffers(1, &bufferBefore);
    gl->glDeleteBuffers(1, &bufferAfter);
    return {listAfter - listBefore - 1, bufferAfter - bufferBefore - 1, bufferBefore + 1};
}

} // namespace

// Loading with a context current, as the loading thread does with its context shared with the
// view, fills the model's one vertex buffer once: no display list is compiled, a second model
// of the same file fills nothing, drawing fills nothing more, and the drawn model shows.
TEST(ModelManagerGl, ALoadedModelsBufferIsFilledOnce) {
    GlTestContext gl(96, 96);
    gl.begin(Qt::black);
    const QString path =
        QString::fromStdString(std::string(ULM_SOURCE_DIR) + "/data/examples/cube.stl");
    graph::ModelManagerImpl manager;
    graph::MeshId* id = nullptr;
    const Taken load = namesTakenBy([&] { id = manager.loadModel(path, nullptr, nullptr); });
    const QSharedPointer<FaceModel> model = findModel(id);
    ASSERT_TRUE(model);
    const QSharedPointer<Mesh> mesh = model->getMesh();
    ASSERT_GT(MeshClusters::of(mesh)->clusterCount(), 0);
    EXPECT_EQ(load.lists, 0u);
    EXPECT_EQ(load.buffers, 1u);
    EXPECT_TRUE(QOpenGLContext::currentContext()->functions()->glIsBuffer(load.firstBuffer));
    EXPECT_TRUE(mesh->displayLists.empty());

    QSharedPointer<FaceModel> twin;
    const Taken again =
        namesTakenBy([&] { twin = findModel(manager.loadModel(path, nullptr, nullptr)); });
    EXPECT_EQ(again.lists + again.buffers, 0u);
    ASSERT_TRUE(twin);
    EXPECT_EQ(mesh, twin->getMesh());

    const float red[4] = {1, 0, 0, 1};
    const int right = FaceModel::RightExtruder;
    ColorTable::instance().setModelColor(&right, red);
    model->disableLighting();
    QImage image;
    const Taken draw = namesTakenBy([&] {
        gl.begin(Qt::black);
        // The 20 mm cube seen from above covers a third of the view each way.
        loadOrthoView(-20, 40, -20, 40, -100, 100);
        model->draw();
        image = gl.grab();
    });
    EXPECT_EQ(draw.lists + draw.buffers, 0u);
    const int redPixels =
        GlTestContext::countPixels(image, [](QRgb c) { return GlTestContext::near(c, 255, 0, 0); });
    EXPECT_NEAR(redPixels, (96 / 3) * (96 / 3), 150);
    EXPECT_TRUE(GlTestContext::near(image.pixel(5, 5), 0, 0, 0));

    ModelRegistry::instance().clear();
    ModelRegistry::instance().clearMeshes();
}
