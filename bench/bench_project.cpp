// Saves and opens a project of one 1,000,000-triangle sphere with generated supports, without
// OpenGL, and prints the save and open times, the file's size and the number of progress
// reports of each direction (at most one per percent).
//
//   bench_project
#include "BenchMesh.h"
#include "BenchUtil.h"

#include "geometry/Mesh.h"
#include "geometry/StdoutRedirect.h"
#include "scene/FaceModel.h"
#include "scene/Scene.h"
#include "scene/SupportNode.h"
#include "scene/interface/ManagerFactory.h"
#include "scene/interface/SupportParam.h"
#include "support/SupportGenerator.h"
#include "support/SupportSliceData.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Shared by both directions: main zeroes it before the save and again before the open, so each
// count starts from nothing.
int g_reports = 0;
// Has the shape of the progress callback; it ignores the reported value because only the number of
// calls is wanted.
void countReport(int, void*) {
    ++g_reports;
}

} // namespace

int main() {
    // 2 x 1000 x 500 gives the 1,000,000 triangles.
    const auto model = QSharedPointer<FaceModel>::create(bench::uvSphere(60.0, 1000, 500));
    const BoundingBox& box = model->getBoundingBox();
    // Centres the sphere on X and Y and leaves its lowest point at Z = 5, so there is a gap below
    // it for supports to fill.
    model->translate(Vec3(-box.center().x, -box.center().y, -box.min.z + 5.0f));
    const SupportParam param;
    SupportGenerator generator;
    std::vector<QSharedPointer<SupportNode>> roots;
    {
        // The redirection ends with this block, before the first figure is printed; the failure
        // message goes to stderr and still shows.
        const StdoutRedirect quiet(bench::discardedOutput());
        if (generator.generateSupport({model}, &param, &roots, nullptr, nullptr) != 0) {
            std::fprintf(stderr, "bench_project: support generation failed\n");
            return 1;
        }
    }
    SupportSliceData::instance().clear();
    // The save below is handed a file name but no model, so the supports must hang on the model
    // and the model be in the scene by then.
    for (const QSharedPointer<SupportNode>& root : roots)
        model->addSupport(root);
    Scene::instance()->addModel(model);

    graph::ManagerFactory factory;
    graph::ProjectManager* manager = factory.createProjectManager();
    const std::string path = bench::tempPath("bench_project.dvx");
    const QString name = QString::fromStdString(path);

    g_reports = 0;
    bench::Stopwatch saveWatch;
    const int saved = manager->saveProjectAs(name, countReport, nullptr);
    const double saveSeconds = saveWatch.seconds();
    // Copied now, since the counter is zeroed again for the open.
    const int saveReports = g_reports;
    if (saved != 0) {
        std::fprintf(stderr, "bench_project: save failed (%d)\n", saved);
        return 1;
    }

    g_reports = 0;
    bench::Stopwatch openWatch;
    graph::ProjectId* id = manager->openProject(name, countReport, nullptr);
    const double openSeconds = openWatch.seconds();
    if (!id) {
        std::fprintf(stderr, "bench_project: open failed\n");
        return 1;
    }
    // Zeroed, so a failed stat would print a size of 0.
    struct stat info {};
    stat(path.c_str(), &info);
    // Both counts come from the model built above, kept alive by its shared pointer, not from what
    // the open produced.
    bench::printFigure("triangles", model->getMesh()->faceCount(), "count");
    bench::printFigure("columns", model->supportCount(), "count");
    bench::printFigure("save_s", saveSeconds, "s");
    bench::printFigure("open_s", openSeconds, "s");
    // Here a megabyte is 1024 x 1024 bytes: 52,428,800 bytes print as 50.
    bench::printFigure("file_mb", static_cast<double>(info.st_size) / (1024.0 * 1024.0), "MB");
    bench::printFigure("save_reports", saveReports, "count");
    bench::printFigure("open_reports", g_reports, "count");
    // The id is released through the manager, so this must come before the factory destroys the
    // manager.
    manager->releaseProjectId(id);
    factory.destroyProjectManager(manager);
    unlink(path.c_str());
    return 0;
}
