// slice-run: loads model files onto the plate through the scene engine's managers as the
// application places them, optionally generates their supports, and slices them through the
// slicing engines exactly as the slicing job does, printing the progress.

#include "SliceRunOptions.h"
#include "ToolManagers.h"
#include "com/Platform.h"
#include "engine/src/EngineFolder.h"
#include "engine/src/Slicer.h"
#include "interface/ManagerFactory.h"
#include "interface/SupportParam.h"
#include "scene/FaceModel.h"
#include "scene/ModelRegistry.h"
#include "support/SupportEditBackendImpl.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <memory>

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "slice-run: %s\n", qPrintable(message));
    return 2;
}

// Each percentage once.
void printProgress(int percent, void* user) {
    int* last = static_cast<int*>(user);
    if (percent == *last)
        return;
    *last = percent;
    std::printf("progress: %d%%\n", percent);
    std::fflush(stdout);
}

// Loads a model, adds it to the scene and, when it does not stand on the platform, puts it
// in the centre and onto it, as the user's Yes to the application's question does.
graph::MeshId* placeModel(ToolManagers& m, const QString& file, int extruder) {
    graph::MeshId* id = m.models->loadModel(file, nullptr, nullptr);
    if (!id || !m.edit->addModel(id))
        return nullptr;
    if (!m.scene->isModelOnPlatform(id))
        m.edit->centerAndPlatformModel(id);
    m.models->setExtruder(id, &extruder);
    return id;
}

// The 80 by 60 preview: the plate seen from above with each model's outline.
QImage thumbnail(const std::vector<graph::MeshId*>& ids, const SliceRunOptions& options) {
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(QColor(40, 40, 48));
    QPainter painter(&image);
    const double scale = std::min(80.0 / options.sizeX, 60.0 / options.sizeY);
    for (graph::MeshId* id : ids) {
        const QSharedPointer<FaceModel> model = findModel(id);
        if (!model)
            continue;
        const BoundingBox& box = model->getBoundingBox();
        const QRectF rect(40 + box.min.x * scale, 30 - box.max.y * scale,
                          (box.max.x - box.min.x) * scale, (box.max.y - box.min.y) * scale);
        painter.fillRect(rect,
                         model->getExtruder() == 1 ? QColor(80, 160, 230) : QColor(230, 160, 60));
    }
    return image;
}

int run(const SliceRunOptions& options) {
    ToolManagers m(ToolManagers::Scene | ToolManagers::Models | ToolManagers::Edit);
    if (!m.started())
        return fail("the scene engine could not be started");
    std::vector<graph::MeshId*> ids;
    const struct {
        const QStringList* files;
        int extruder;
    } groups[] = {{&options.right, 2}, {&options.left, 1}};
    for (const auto& group : groups) {
        for (const QString& file : *group.files) {
            graph::MeshId* id = placeModel(m, file, group.extruder);
            if (!id)
                return fail("cannot load " + file);
            ids.push_back(id);
        }
    }
    if (options.supports) {
        const SceneMode mode = SceneMode::SupportEdit;
        m.scene->setSceneMode(&mode, true);
        SupportEditBackendImpl::install();
        const SupportParam supportParam;
        if (!m.edit->generateSupports(ids, &supportParam, nullptr, nullptr))
            return fail("support generation failed");
        int columns = 0;
        for (graph::MeshId* id : ids)
            columns += m.models->getSupportCount(id);
        std::printf("supports: %d\n", columns);
    }
    std::vector<QSharedPointer<FaceModel>> placed;
    for (graph::MeshId* id : ids)
        placed.push_back(findModel(id));
    const BoundingBox box = modelsBoundingBox(placed);
    std::printf("box: %g %g %g %g %g %g\n", box.min.x, box.min.y, box.min.z, box.max.x, box.max.y,
                box.max.z);

    const QString appDir = options.appDir.isEmpty() ? QString(ULM_APP_DIR_PATH) : options.appDir;
    SliceParam param;
    param.sizeX = options.sizeX;
    param.sizeY = options.sizeY;
    param.sizeZ = options.sizeZ;
    param.raft = options.raft ? 1 : 0;
    param.wall = options.wall ? 1 : 0;
    param.stlSupport = options.supports;
    param.support = options.supports ? 1 : 0;
    param.materialRight = 1;
    param.materialLeft = 1;
    param.leftTemp = options.left.isEmpty() ? 0 : 220;
    param.engine = engine::engineFolderParam(
        options.engine, appDir + "/engine",
        options.workDir.isEmpty() ? QFile::decodeName(com::default_work_folder().c_str())
                                  : options.workDir);

    std::unique_ptr<engine::Slicer> slicer(engine::createSlicer());
    if (!slicer)
        return fail("the slicer could not be made");
    const QImage thumb = thumbnail(ids, options);
    int last = -1;
    std::fflush(stdout);
    const int result = slicer->slice(options.out, ids, &param, &thumb, printProgress, &last);
    if (result == 0)
        std::printf("done: %s\n", qPrintable(options.out));
    else if (result == 1)
        std::printf("aborted\n");
    else
        std::printf("failed: %d %s\n", result, qPrintable(slicer->errorString(result)));
    return result;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SliceRunOptions options;
    QString error;
    if (!parseSliceRunOptions(app.arguments(), &options, &error)) {
        fail(error);
        std::fprintf(stderr, "%s", sliceRunUsage());
        return 2;
    }
    return run(options);
}
