// Frames per second of the scene with one large model, and the time of a pick under the
// mouse: the first (which indexes the faces of a generated model; a loaded file is indexed
// while loading) and the later ones. bench_scene_draw [FILE]: the model file to show, or a
// generated sphere of 1,000,000 triangles. Needs an X display.

#include "BenchUtil.h"
#include "interface/ManagerFactory.h"
#include "interface/Mesh.h"
#include "scene/DrawingMemory.h"
#include "scene/FaceModel.h"
#include "scene/ModelRegistry.h"
#include "geometry/OffscreenView.h"
#include "scene/Scene.h"

#include <GL/gl.h>
#include <QApplication>
#include <QSharedPointer>
#include <cmath>
#include <cstdio>

namespace {

const int kWidth = 800;
const int kHeight = 600;
const float kVolume = 200.0f;

// A sphere of 2 x rings x segments triangles standing on the platform at the origin.
QSharedPointer<Mesh> sphereMesh(int rings, int segments, float radius) {
    auto mesh = QSharedPointer<Mesh>::create("sphere");
    const float pi = 3.14159265f;
    for (int r = 0; r <= rings; ++r) {
        const float polar = pi * r / rings;
        for (int s = 0; s < segments; ++s) {
            const float azimuth = 2.0f * pi * s / segments;
            mesh->vertices.insert(mesh->vertices.end(),
                                  {radius * std::sin(polar) * std::cos(azimuth),
                                   radius * std::sin(polar) * std::sin(azimuth),
                                   radius + radius * std::cos(polar)});
        }
    }
    const auto index = [segments](int r, int s) {
        return static_cast<uint32_t>(r * segments + (s % segments));
    };
    const auto addFace = [&mesh, radius](uint32_t a, uint32_t b, uint32_t c) {
        mesh->indices.insert(mesh->indices.end(), {a, b, c});
        const Vec3 p0 = mesh->vertex(a);
        Vec3 n = Vec3::cross(mesh->vertex(b) - p0, mesh->vertex(c) - p0);
        // The faces at the poles have no area; they face away from the centre.
        if (n.normalize() == 0.0f)
            n = p0 - Vec3(0, 0, radius);
        n.normalize();
        mesh->faceNormals.insert(mesh->faceNormals.end(), {n.x, n.y, n.z});
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // Wound counter-clockwise seen from outside.
            addFace(index(r, s), index(r + 1, s), index(r + 1, s + 1));
            addFace(index(r, s), index(r + 1, s + 1), index(r, s + 1));
        }
    }
    mesh->updateBoundingBox();
    return mesh;
}

double framesPerSecond(graph::SceneManager* scene) {
    int frames = 0;
    const bench::Stopwatch drawing;
    while (frames < 5 || drawing.seconds() < 3.0) {
        scene->drawScene();
        glFinish();
        ++frames;
    }
    return frames / drawing.seconds();
}

QSharedPointer<FaceModel> loadModel(graph::ModelManager* models, const char* file) {
    if (!file)
        return QSharedPointer<FaceModel>::create(sphereMesh(500, 1000, 40.0f));
    return findModel(models->loadModel(QString::fromLocal8Bit(file), nullptr, nullptr));
}

} // namespace

int main(int argc, char** argv) {
    tuneMemoryForDrawing();
    // Kept until the process ends, as the view's display connection is.
    new QApplication(argc, argv);
    OffscreenView view(QSize(kWidth, kHeight));
    if (!view.isValid()) {
        std::fprintf(stderr, "bench_scene_draw: no OpenGL framebuffer\n");
        return 1;
    }
    view.makeCurrent();
    graph::ManagerFactory factory;
    graph::SceneManager* scene = factory.createSceneManager();
    graph::ModelManager* models = factory.createModelManager();
    if (!scene->initialize(kVolume, kVolume, kVolume)) {
        std::fprintf(stderr, "bench_scene_draw: the scene could not be set up\n");
        return 1;
    }
    const QSharedPointer<FaceModel> model = loadModel(models, argc > 1 ? argv[1] : nullptr);
    if (!model) {
        std::fprintf(stderr, "bench_scene_draw: cannot load %s\n", argv[1]);
        return 1;
    }
    // No edit manager yet to add it with: the scene takes the model itself.
    Scene::instance()->addModel(model);
    bench::printFigure("triangles", model->getMesh()->faceCount(), "faces");

    scene->setViewport(0, 0, kWidth, kHeight);
    const ViewType home = ViewType::Home;
    scene->setView(&home);
    scene->drawScene(); // compiles the display lists
    glFinish();

    bench::printFigure("fps", framesPerSecond(scene), "frames/s");

    // A pick under the mouse over the model's centre, as a mouse move hovers it.
    const Vec3 centre = Scene::instance()->projectPoint(model->getBoundingBox().center());
    const int x = static_cast<int>(centre.x);
    const int y = static_cast<int>(centre.y);
    const auto pick = [scene, x, y] {
        bool changed = false;
        return scene->pickAt(&changed, x, y, true);
    };
    const bench::Stopwatch first;
    int hits = pick();
    bench::printFigure("first_pick_ms", first.seconds() * 1000.0, "ms");
    const int picks = 100;
    const bench::Stopwatch picking;
    for (int i = 0; i < picks; ++i)
        hits += pick();
    bench::printFigure("pick_ms", picking.seconds() * 1000.0 / picks, "ms");
    if (hits != picks + 1)
        std::fprintf(stderr, "bench_scene_draw: %d of %d picks missed the model\n",
                     picks + 1 - hits, picks + 1);

    scene->uninitialize();
    factory.destroyModelManager(models);
    factory.destroySceneManager(scene);
    return 0;
}
