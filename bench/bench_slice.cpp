// Slicing through each back-end (zkslicer, Slic3r, Skeinforge): a 200,000-triangle model
// sliced into a ".gx" file against Debian's slic3r run directly with the same command line
// and input files, and the conversion of a 100 MB G-code file into a ".gx" file.
//
//   bench_slice [APP_DIR]   APP_DIR holds engine/ (default: bin/ beside the build's bench/)
#include "BenchMesh.h"
#include "BenchUtil.h"
#include "engine/EngineFolder.h"
#include "engine/Slicer.h"
#include "engine/ZkConverter.h"
#include "geometry/MeshInstance.h"
#include "geometry/ModelLoader.h"
#include "scene/interface/ManagerFactory.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr long kGcodeBytes = 100L * 1000 * 1000;

// Layers of two perimeter rings and a zigzag infill, every tenth layer on the other tool.
bool writeGcode(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    long written = std::fprintf(file, "; generated for the slicing benchmark\nG92 E0\n"
                                      "G1 X0 Y0 Z0.2 F3000\n");
    double e = 0.0;
    int tool = 0;
    for (int layer = 1; written < kGcodeBytes; ++layer) {
        written += std::fprintf(file, "G1 Z%.2f F600\n", 0.2 * layer);
        if (layer % 10 == 0) {
            tool = 1 - tool;
            written += std::fprintf(file, "M108 T%d\nG92 E0\n", tool);
            e = 0.0;
        }
        for (int ring = 0; ring < 2; ++ring) {
            const double r = 40.0 - 0.4 * ring;
            for (int i = 0; i <= 240; ++i) {
                const double a = i * 2.0 * M_PI / 240.0;
                e += 0.035;
                written += std::fprintf(file, "G1 X%.3f Y%.3f E%.5f F1800\n", r * std::cos(a),
                                        r * std::sin(a), e);
            }
        }
        for (int row = 0; row < 140; ++row) {
            e += 1.9;
            written += std::fprintf(file, "G1 X%.3f Y%.3f E%.5f\n", row % 2 ? -28.0 : 28.0,
                                    -28.0 + 0.4 * row, e);
        }
    }
    return std::fclose(file) == 0;
}

void warmUp(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.read(1 << 20).isEmpty()) {
        }
    }
}

int failed(const char* what) {
    std::fprintf(stderr, "bench_slice: %s\n", what);
    return 1;
}

// One engine on the sphere into a ".gx" file against slic3r run directly with the command
// line and input files that the engine's program handed it (kept by the pass-through
// wrapper, which the engine's slic3r variable names), so both runs do the same work.
// Prints <prefix>_s, <prefix>_plain_s and <prefix>_ratio.
int engineFigures(const char* prefix, int engineNumber, const char* slic3rVariable,
                  const QString& appDir, const QString& work, const QString& wrapper) {
    qputenv(slic3rVariable, wrapper.toUtf8());
    graph::ManagerFactory factory;
    graph::ModelManager* models = factory.createModelManager();
    graph::MeshId* id = models->loadModel(work + "/sphere.stl", nullptr, nullptr);
    if (!id)
        return failed("cannot load the model");
    SliceParam param;
    param.sizeZ = 140;
    param.materialRight = 1;
    param.engine = engine::engineFolderParam(engineNumber, appDir + "/engine", work + "/work");
    if (!QFileInfo(param.engine.program).isFile())
        return failed(qPrintable("no program " + param.engine.program + " (build the tools)"));
    QImage thumb(80, 60, QImage::Format_RGB32);
    thumb.fill(Qt::gray);
    QFile::remove(work + "/direct.args");
    std::unique_ptr<engine::Slicer> slicer(engine::createSlicer());
    bench::Stopwatch ours;
    const int result =
        slicer->slice(work + "/sphere-" + prefix + ".gx", {id}, &param, &thumb, nullptr, nullptr);
    const double oursSeconds = ours.seconds();
    factory.destroyModelManager(models);
    qunsetenv(slic3rVariable);
    if (result != 0)
        return failed("slicing through the back-end failed");
    QFile argsFile(work + "/direct.args");
    if (!argsFile.open(QIODevice::ReadOnly))
        return failed("the slicing program did not run slic3r");
    const QStringList directArgs =
        QString::fromLocal8Bit(argsFile.readAll()).split('\n', Qt::SkipEmptyParts);
    std::fprintf(stderr, "%s: slic3r %s\n", prefix, qPrintable(directArgs.join(' ')));
    QProcess direct;
    direct.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    direct.setStandardOutputFile(QProcess::nullDevice());
    bench::Stopwatch theirs;
    direct.start("slic3r", directArgs);
    direct.waitForFinished(-1);
    const double slic3rSeconds = theirs.seconds();
    if (direct.exitStatus() != QProcess::NormalExit || direct.exitCode() != 0)
        return failed("slic3r failed");
    const QByteArray name(prefix);
    bench::printFigure((name + "_s").constData(), oursSeconds, "s");
    bench::printFigure((name + "_plain_s").constData(), slic3rSeconds, "s");
    bench::printFigure((name + "_ratio").constData(), oursSeconds / slic3rSeconds, "");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString appDir =
        argc > 1 ? QString(argv[1]) : QCoreApplication::applicationDirPath() + "/../bin";
    QTemporaryDir dir;
    if (!dir.isValid())
        return failed("no temporary folder");
    const QString work = dir.path();

    // A sphere of 2 x 500 x 200 triangles, 40 mm across, standing on the plate's centre.
    const QSharedPointer<Mesh> sphere = bench::uvSphere(20.0, 500, 200);
    const std::string stl = (work + "/sphere.stl").toStdString();
    if (ModelLoader::save(stl, {MeshInstance(sphere, Matrix4())}, true, nullptr, nullptr) != 0)
        return failed("cannot write the model");
    // Keeps slic3r's command line and input files of the timed run for the direct run.
    const QString wrapper = work + "/slic3r-pass.sh";
    {
        QFile script(wrapper);
        if (!script.open(QIODevice::WriteOnly))
            return failed("cannot write the wrapper");
        // Model files keep their suffix, by which slic3r reads them.
        script.write(QString(R"(#!/bin/sh
W='%1'
: > "$W/direct.args"
prev=''
for a in "$@"; do
  b="$a"
  if [ "$prev" = --load ]; then cp "$a" "$W/direct.ini"; b="$W/direct.ini"
  elif [ "$prev" = -o ]; then b="$W/direct.gcode"
  elif [ -f "$a" ]; then cp "$a" "$W/direct.${a##*.}"; b="$W/direct.${a##*.}"
  fi
  printf '%s\n' "$b" >> "$W/direct.args"
  prev="$a"
done
exec slic3r "$@"
)")
                         .arg(work)
                         .toUtf8());
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    if (engineFigures("zkslicer_engine", 2, "ULM_ZK_SLIC3R", appDir, work, wrapper) != 0)
        return 1;

    // The conversion of a large G-code file, read once before timing.
    const QString gcode = work + "/large.gcode";
    if (!writeGcode(gcode.toStdString()))
        return failed("cannot write the G-code");
    warmUp(gcode);
    const QString thumbPath = work + "/thumb.bmp";
    QImage thumb(80, 60, QImage::Format_RGB32);
    thumb.fill(Qt::gray);
    thumb.save(thumbPath, "BMP");
    SliceParam param;
    param.sizeZ = 140;
    param.materialRight = 1;
    ZkConverter converter;
    bench::Stopwatch convert;
    if (!converter.convert(work + "/large.gx", gcode, true, true, false, &param, thumbPath, ""))
        return failed(converter.error().c_str());
    bench::printFigure("gx_write_s", convert.seconds(), "s");
    bench::printFigure("gx_gcode_mb", QFileInfo(gcode).size() / 1e6, "MB");
    if (engineFigures("slic3r_engine", 1, "ULM_SLIC3R", appDir, work, wrapper) != 0)
        return 1;
    return engineFigures("skeinforge_engine", 0, "ULM_SKF_SLIC3R", appDir, work, wrapper);
}
