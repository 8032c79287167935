// Frames per second of the scene with one large model, and the time of a pick under the
// mouse. bench_scene_draw [FILE]: the model file to show, or a generated sphere of 1,000,000
// triangles, readied for the view as loading readies a model file (prepare_ms). Picks hover
// over a grid of points across the model's outline on the screen, hits and misses alike;
// first_pick_ms is the first of them. Needs an X display.

#include "BenchMesh.h"
#include "BenchUtil.h"
#include "geometry/Mesh.h"
#include "geometry/MeshPickIndex.h"
#include "geometry/OffscreenView.h"
#include "scene/DrawingMemory.h"
#include "scene/FaceModel.h"
#include "scene/ModelRegistry.h"
#include "scene/Scene.h"
#include "scene/interface/ManagerFactory.h"

#include <GL/gl.h>
#include <QApplication>
#include <QSharedPointer>
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

const int kWidth = 800;
const int kHeight = 600;
// Pick points per side of the grid over the model.
const int kPickGrid = 20;
const float kVolume = 200.0f;

// Frames drawn in a row for about a second, five times; the best run counts, so that a moment
// of load on the machine does not skew the figure.
double framesPerSecond(graph::SceneManager* scene) {
    double best = 0.0;
    for (int run = 0; run < 5; ++run) {
        int frames = 0;
        const bench::Stopwatch drawing;
        while (frames < 3 || drawing.seconds() < 1.0) {
            scene->drawScene();
            glFinish();
            ++frames;
        }
        best = std::max(best, frames / drawing.seconds());
    }
    return best;
}

// The model file, loaded as the application loads it, or the generated sphere readied the
// same way: its faces indexed for picking and grouped for drawing.
QSharedPointer<FaceModel> loadModel(graph::ModelManager* models, const char* file) {
    if (file)
        return findModel(models->loadModel(QString::fromLocal8Bit(file), nullptr, nullptr));
    const QSharedPointer<Mesh> mesh = bench::uvSphere(40.0, 1000, 500);
    const auto model = QSharedPointer<FaceModel>::create(mesh);
    const bench::Stopwatch preparing;
    prepareMeshIndex(*mesh);
    model->prepareDrawing();
    bench::printFigure("prepare_ms", preparing.seconds() * 1000.0, "ms");
    return model;
}

// Window points on a grid over the model's box as the view shows it.
std::vector<std::pair<int, int>> pickPoints(const FaceModel& model, int perSide) {
    const BoundingBox box = model.getBoundingBox();
    float lo[2] = {FLT_MAX, FLT_MAX};
    float hi[2] = {-FLT_MAX, -FLT_MAX};
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                          (i & 4) ? box.max.z : box.min.z);
        const Vec3 w = Scene::instance()->projectPoint(corner);
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], w[k]);
            hi[k] = std::max(hi[k], w[k]);
        }
    }
    std::vector<std::pair<int, int>> points;
    for (int i = 0; i < perSide; ++i) {
        for (int j = 0; j < perSide; ++j) {
            const float u = (i + 0.5f) / perSide;
            const float v = (j + 0.5f) / perSide;
            points.emplace_back(static_cast<int>(lo[0] + u * (hi[0] - lo[0])),
                                static_cast<int>(lo[1] + v * (hi[1] - lo[1])));
        }
    }
    return points;
}

} // namespace

int main(int argc, char** argv) {
    tuneMemoryForDrawing();
    bench::matchRendererThreadsToAffinity();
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
    // The first frame builds the renderer's programs for this drawing.
    scene->drawScene();
    glFinish();

    bench::printFigure("fps", framesPerSecond(scene), "frames/s");

    // Hover picks as the mouse moves over the model and beside it.
    const auto hover = [scene](const std::pair<int, int>& point) {
        bool changed = false;
        return scene->pickAt(&changed, point.first, point.second, true);
    };
    const std::vector<std::pair<int, int>> points = pickPoints(*model, kPickGrid);
    // The first pick over the middle of the model.
    const bench::Stopwatch first;
    int hits = hover(points[points.size() / 2 + kPickGrid / 2]);
    bench::printFigure("first_pick_ms", first.seconds() * 1000.0, "ms");
    const int sweeps = 5;
    const bench::Stopwatch picking;
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        for (const auto& point : points)
            hits += hover(point);
    }
    const int picks = sweeps * static_cast<int>(points.size());
    bench::printFigure("pick_ms", picking.seconds() * 1000.0 / picks, "ms");
    // The grid reaches beyond the outline: some picks must hit and some must miss.
    if (hits == 0 || hits == picks + 1)
        std::fprintf(stderr, "bench_scene_draw: %d of %d picks hit the model\n", hits, picks + 1);

    scene->uninitialize();
    factory.destroyModelManager(models);
    factory.destroySceneManager(scene);
    return 0;
}
