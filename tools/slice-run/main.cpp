// slice-run: loads model files onto the plate through the scene engine's managers as the
// application places them, optionally generates their supports, and slices them through the
// slicing engines exactly as the slicing job does, printing the progress.

#include "SignalAbort.h"
#include "SliceRunOptions.h"
#include "ToolManagers.h"
#include "com/Platform.h"
#include "engine/EngineFolder.h"
#include "engine/Slicer.h"
#include "scene/BaseFrame.h"
#include "scene/FaceModel.h"
#include "scene/ModelRegistry.h"
#include "scene/Scene.h"
#include "scene/interface/ManagerFactory.h"
#include "scene/interface/SupportParam.h"
#include "support/SupportEditBackendImpl.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cmath>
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

// A coordinate in mm to the micrometre, never "-0.000".
QString mm(float v) {
    return QString::number(std::round(v * 1000.0) / 1000.0 + 0.0, 'f', 3);
}

// Where a box lies, as "x A..B y C..D z E..F mm".
QString span(const BoundingBox& box) {
    return QString("x %1..%2 y %3..%4 z %5..%6 mm")
        .arg(mm(box.min.x), mm(box.max.x), mm(box.min.y), mm(box.max.y), mm(box.min.z),
             mm(box.max.z));
}

// Loads a model, adds it to the scene and, when it does not stand on the platform inside the
// build volume, puts it in the centre and onto it, as the user's Yes to the application's
// question does. Nobody is asked here, so a move is named on standard output with the reason,
// where the model was and where it was put: a model placed on purpose may land on another.
// As placed, the model stays where its file puts it, as the user's No does.
graph::MeshId* placeModel(ToolManagers& m, const QString& file, int extruder,
                          const SliceRunOptions& options) {
    graph::MeshId* id = m.models->loadModel(file, nullptr, nullptr);
    if (!id || !m.edit->addModel(id))
        return nullptr;
    m.models->setExtruder(id, &extruder);
    if (options.asPlaced)
        return id;
    const bool inVolume = m.scene->isModelInBuildVolume(id);
    const bool onPlatform = m.scene->isModelOnPlatform(id);
    if (!inVolume || !onPlatform) {
        const BoundingBox was = findModel(id)->getBoundingBox();
        m.edit->centerAndPlatformModel(id);
        const BoundingBox now = findModel(id)->getBoundingBox();
        // A model already centred on the platform that is too large for the volume stays
        // where it is; the refusal that follows names it.
        if (was.min.x != now.min.x || was.min.y != now.min.y || was.min.z != now.min.z) {
            QStringList reasons;
            if (!onPlatform)
                reasons << QString("off the platform (bottom at z %1 mm)").arg(mm(was.min.z));
            if (!inVolume)
                reasons << QString("outside the build volume of %1 x %2 x %3 mm")
                               .arg(options.sizeX)
                               .arg(options.sizeY)
                               .arg(options.sizeZ);
            std::printf("moved: %s: %s; was at %s, put at %s\n", qPrintable(file),
                        qPrintable(reasons.join(" and ")), qPrintable(span(was)),
                        qPrintable(span(now)));
        }
    }
    return id;
}

// Why a placed model fails the slicing dialog's check of the build volume and the platform,
// in words; empty when it passes. As placed, a model above the platform passes, as the user's
// Ok to slicing it does.
QString outsideCause(ToolManagers& m, graph::MeshId* id, const SliceRunOptions& options) {
    const bool onPlatform = options.asPlaced || m.scene->isModelOnPlatform(id);
    if (m.scene->isModelInBuildVolume(id) && onPlatform)
        return QString();
    const BoundingBox& box = findModel(id)->getBoundingBox();
    const Vec3 size = box.size();
    const QString volume = QString("the build volume of %1 x %2 x %3 mm")
                               .arg(options.sizeX)
                               .arg(options.sizeY)
                               .arg(options.sizeZ);
    if (size.x > options.sizeX || size.y > options.sizeY || size.z > options.sizeZ)
        return QString("at %1 x %2 x %3 mm it is larger than %4")
            .arg(size.x, 0, 'f', 1)
            .arg(size.y, 0, 'f', 1)
            .arg(size.z, 0, 'f', 1)
            .arg(volume);
    if (!onPlatform)
        return QString("its lowest point lies at z %1 mm, not on the platform")
            .arg(box.min.z, 0, 'f', 2);
    return QString("it reaches from (%1, %2, %3) to (%4, %5, %6) mm, outside %7")
        .arg(box.min.x, 0, 'f', 1)
        .arg(box.min.y, 0, 'f', 1)
        .arg(box.min.z, 0, 'f', 1)
        .arg(box.max.x, 0, 'f', 1)
        .arg(box.max.y, 0, 'f', 1)
        .arg(box.max.z, 0, 'f', 1)
        .arg(volume);
}

// The dialog's Supports choice for the slicing program's supports: Enable (1) on a machine
// with one extruder, which is what a run without left models stands for; else the left
// extruder (3) when it alone prints models, the right one (2) when both do.
int slicerSupportChoice(const SliceRunOptions& options) {
    if (options.left.isEmpty())
        return 1;
    return options.right.isEmpty() ? 3 : 2;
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
    // The volume that the scene checks models against; nothing here draws it.
    Scene::instance()->setBaseFrame(
        std::make_unique<BaseFrame>(Vec3(options.sizeX, options.sizeY, options.sizeZ), nullptr));
    std::vector<graph::MeshId*> ids;
    const struct {
        const QStringList* files;
        int extruder;
    } groups[] = {{&options.right, 2}, {&options.left, 1}};
    for (const auto& group : groups) {
        for (const QString& file : *group.files) {
            graph::MeshId* id = placeModel(m, file, group.extruder, options);
            if (!id)
                return fail("cannot load " + file);
            // Where the dialog asks before slicing a model off the platform or outside the
            // volume, a run without anyone to ask refuses it.
            const QString cause = outsideCause(m, id, options);
            if (!cause.isEmpty())
                return fail(file + ": cannot be printed: " + cause + "; nothing was sliced");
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
    param.support = options.supports         ? 1
                    : options.slicerSupports ? slicerSupportChoice(options)
                                             : 0;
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
    int result = 0;
    int signal = 0;
    {
        const SignalAbort abortOnSignal(slicer.get());
        result = slicer->slice(options.out, ids, &param, &thumb, printProgress, &last);
        signal = abortOnSignal.signal();
    }
    if (result == 0) {
        std::printf("done: %s\n", qPrintable(options.out));
    } else if (result == 1 && signal != 0) {
        std::printf("aborted by signal %d\n", signal);
        return 128 + signal;
    } else if (result == 1) {
        std::printf("aborted\n");
    } else {
        std::printf("failed: %d %s\n", result, qPrintable(slicer->errorString(result)));
    }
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
    if (options.help) {
        std::printf("%s", sliceRunUsage());
        return 0;
    }
    return run(options);
}
