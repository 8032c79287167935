// Slicing through each back-end (zkslicer, Slic3r, Skeinforge): a 200,000-triangle model
// sliced into a ".gx" file against Debian's slic3r run directly with the same command line
// and input files (the best of three rounds on each side), and the conversion of a 100 MB
// G-code file of a sound print into a ".gx" file, with the writer's check of the print and
// without it, the check alone on a print of 3.2 million short beads, on the same print with thin
// walls and on hand-made hostile prints, and the copy of the model that a job on both extruders
// hands the programs. A figure that cannot be measured is named on standard error and makes the
// exit code 1; the other figures are measured all the same.
//
//   bench_slice [--check] [APP_DIR]   APP_DIR holds engine/ (default: bin/ beside the build's
//                                     bench/); --check measures the print check's figures only
#include "BenchMesh.h"
#include "BenchUtil.h"
#include "engine/EngineFolder.h"
#include "engine/GxWriter.h"
#include "engine/PrinterCode.h"
#include "engine/SlicePlanes.h"
#include "engine/Slicer.h"
#include "engine/ZkConverter.h"
#include "geometry/MeshInstance.h"
#include "geometry/ModelLoader.h"
#include "geometry/StdoutRedirect.h"
#include "printcheck/PrintAudit.h"
#include "scene/interface/ManagerFactory.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr long kGcodeBytes = 100L * 1000 * 1000;
// The beads of the print of short beads: about 103 MB of G-code, nearly all of it these moves.
constexpr long kShortBeads = 3200L * 1000;
constexpr double kPi = 3.14159265358979323846;

// The synthetic prints of the writer's figures, as a slicing program would make them for six
// models on the 230 x 150 mm plate: the engines' start code heats both extruders, then the
// layers rise from the plate at the first layer's height one layer at a time, each printed over
// the one below by both tools (the right extruder, T0, the front row; the left one, T1, the back
// row); then the end code. Cylinders: solid cylinders 50 mm across, until the file holds
// kGcodeBytes. Shells: the walls of organic shells tessellated as finely as a sculpted model's,
// in moves about a quarter of a millimetre long, until the print holds kShortBeads beads.
// Thin shells: the same with two walls, where no cell has a neighbour on every side, so the
// check looks closely at every island of every layer.
class SyntheticPrint {
public:
    enum class Kind { Cylinders, Shells, ThinShells };

    static constexpr double kFirstLayer = 0.3; // mm, as SliceParam's defaults
    static constexpr double kLayer = 0.2;
    // The print stays well below the 140 mm of the build volume.
    static constexpr double kHighest = 130.0;

    SyntheticPrint(const std::string& path, Kind kind)
        : file_(std::fopen(path.c_str(), "wb")), kind_(kind) {}
    ~SyntheticPrint() {
        if (file_)
            std::fclose(file_);
    }
    SyntheticPrint(const SyntheticPrint&) = delete;
    SyntheticPrint& operator=(const SyntheticPrint&) = delete;

    // Writes the whole print; false, with error, when the file cannot be written or the bytes
    // would take it above kHighest.
    bool write(std::string* error);
    // The height of the top layer written, mm.
    double top() const { return top_; }

private:
    static constexpr double kRadius = 25.0;      // of a cylinder, mm
    static constexpr double kWidth = 0.4;        // of an extruded line, mm
    static constexpr int kSegments = 360;        // of a perimeter ring
    static constexpr double kFilament = 1.75;    // mm across
    static constexpr int kWalls = 3;             // of a shell; a thin one has two
    static constexpr int kShellSegments = 500;   // of a wall, each about 0.25 mm long
    static constexpr double kShellRadius = 20.0; // mm, before its lobes and swelling

    void put(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Filament for a line of length mm at the current layer height.
    double filament(double length) const { return length * ePerMm_; }
    void extrudeTo(double x, double y);
    void travelTo(double x, double y);
    void selectTool(int tool);
    void cylinder(double cx, double cy, bool rowsAlongX);
    void shell(double cx, double cy, double z, int index);
    bool full() const {
        return kind_ == Kind::Cylinders ? bytes_ >= kGcodeBytes : beads_ >= kShortBeads;
    }

    std::FILE* file_;
    Kind kind_;
    long bytes_ = 0;
    long beads_ = 0;
    bool failed_ = false;
    int tool_ = 0;
    double e_[2] = {0.0, 0.0}; // each tool's filament position, absolute as the engines write it
    double x_ = 0.0;
    double y_ = 0.0;
    double ePerMm_ = 0.0;
    double top_ = 0.0;
};

void SyntheticPrint::put(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vfprintf(file_, format, args);
    va_end(args);
    if (n < 0)
        failed_ = true;
    else
        bytes_ += n;
}

void SyntheticPrint::extrudeTo(double x, double y) {
    e_[tool_] += filament(std::hypot(x - x_, y - y_));
    ++beads_;
    x_ = x;
    y_ = y;
    put("G1 X%.3f Y%.3f E%.5f\n", x, y, e_[tool_]);
}

// A travel retracts a millimetre of filament and pushes it back at its end.
void SyntheticPrint::travelTo(double x, double y) {
    put("G1 E%.5f F1800\n", e_[tool_] - 1.0);
    put("G1 X%.3f Y%.3f F6000\n", x, y);
    put("G1 E%.5f F1800\n", e_[tool_]);
    x_ = x;
    y_ = y;
}

void SyntheticPrint::selectTool(int tool) {
    if (tool == tool_)
        return;
    put("G1 E%.5f F1800\n", e_[tool_] - 1.0);
    put("M108 T%d\n", tool);
    tool_ = tool;
}

// Two perimeter rings, then a zigzag infill filling the inside, its rows along X or Y.
void SyntheticPrint::cylinder(double cx, double cy, bool rowsAlongX) {
    for (int ring = 0; ring < 2; ++ring) {
        const double r = kRadius - kWidth / 2 - ring * kWidth;
        travelTo(cx + r, cy);
        for (int i = 1; i <= kSegments; ++i) {
            const double a = i * 2.0 * kPi / kSegments;
            extrudeTo(cx + r * std::cos(a), cy + r * std::sin(a));
        }
    }
    const double inner = kRadius - 2.5 * kWidth;
    const int rows = static_cast<int>(2.0 * inner / kWidth);
    for (int row = 0; row < rows; ++row) {
        const double v = -inner + kWidth * (row + 0.5);
        const double u = std::sqrt(inner * inner - v * v);
        const double from = row % 2 ? u : -u;
        const auto point = [&](double along, double across, bool extrude) {
            const double x = cx + (rowsAlongX ? along : across);
            const double y = cy + (rowsAlongX ? across : along);
            if (extrude)
                extrudeTo(x, y);
            else
                travelTo(x, y);
        };
        point(from, v, row > 0);
        point(-from, v, true);
    }
}

// kWalls walls of a shell (two of a thin one) whose outline has lobes that turn and swell as it
// rises, slowly enough that every layer stands on the one below; index sets each shell apart.
void SyntheticPrint::shell(double cx, double cy, double z, int index) {
    const double turn = 0.05 * z + index;
    const double swell = 1.0 + 0.15 * std::sin(z / 12.0 + index);
    const int walls = kind_ == Kind::ThinShells ? 2 : kWalls;
    for (int wall = 0; wall < walls; ++wall) {
        const double inset = kWidth / 2 + wall * kWidth;
        const auto point = [&](int i, bool extrude) {
            const double a = i * 2.0 * kPi / kShellSegments;
            const double r =
                kShellRadius * swell *
                    (1.0 + 0.12 * std::sin(5 * a + turn) + 0.04 * std::sin(13 * a - 2 * turn)) -
                inset;
            if (extrude)
                extrudeTo(cx + r * std::cos(a), cy + r * std::sin(a));
            else
                travelTo(cx + r * std::cos(a), cy + r * std::sin(a));
        };
        point(0, false);
        for (int i = 1; i <= kShellSegments; ++i)
            point(i, true);
    }
}

bool SyntheticPrint::write(std::string* error) {
    if (!file_) {
        *error = "cannot open the G-code file";
        return false;
    }
    PrinterCodeJob job;
    job.heated[0] = job.heated[1] = true;
    put("; a print generated for the slicing benchmark\n%sM82\n", printerStartText(job).c_str());
    const double filamentArea = kPi * kFilament * kFilament / 4.0;
    const double columns[] = {-75.0, 0.0, 75.0};
    const double rows[] = {-40.0, 40.0}; // of tool 0 and tool 1
    for (int layer = 0; !full() && !failed_; ++layer) {
        const double z = kFirstLayer + layer * kLayer;
        if (z > kHighest) {
            *error = "the print would rise above " + std::to_string(kHighest) + " mm";
            return false;
        }
        ePerMm_ = kWidth * (layer == 0 ? kFirstLayer : kLayer) / filamentArea;
        top_ = z;
        put("G1 Z%.2f F600\n", z);
        // The tool that ended the layer below begins this one, as the programs save a change.
        for (int i = 0; i < 2; ++i) {
            const int tool = (layer + i) % 2;
            selectTool(tool);
            for (int column = 0; column < 3; ++column) {
                if (kind_ == Kind::Cylinders)
                    cylinder(columns[column], rows[tool], (layer + tool) % 2 == 0);
                else
                    shell(columns[column], rows[tool], z, 3 * tool + column);
            }
        }
    }
    put("%s", printerEndText(job).c_str());
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed_ || !closed) {
        *error = "cannot write the G-code file";
        return false;
    }
    return true;
}

void warmUp(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.read(1 << 20).isEmpty()) {
        }
    }
}

// Names what could not be measured on standard error; false.
bool failed(const std::string& what) {
    std::fprintf(stderr, "bench_slice: %s\n", what.c_str());
    return false;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : name_(name) { qputenv(name, value); }
    ~ScopedEnv() { qunsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
};

// Rounds of the engines' figures: each side's best round counts, so that a round slowed by
// the rest of the machine (the figures vary by a fifth from run to run on a busy one) does
// not decide the ratio.
constexpr int kRounds = 3;

// The engine of param slices the sphere into a ".gx" file; false, after a message, when it
// fails. seconds: the time of the slice.
bool sliceSphere(const std::string& name, engine::Slicer& slicer, graph::MeshId* id,
                 const SliceParam& param, const QString& out, double* seconds) {
    QImage thumb(80, 60, QImage::Format_RGB32);
    thumb.fill(Qt::gray);
    bench::Stopwatch watch;
    const int result = slicer.slice(out, {id}, &param, &thumb, nullptr, nullptr);
    *seconds = watch.seconds();
    if (result != engine::kSliceDone)
        return failed(name + ": slicing through the back-end failed with code " +
                      std::to_string(result) + " " + slicer.errorString(result).toStdString());
    return true;
}

// slic3r run directly with args; false, after a message, when it fails. seconds: its time.
bool runSlic3r(const std::string& name, const QStringList& args, double* seconds) {
    QProcess direct;
    direct.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    direct.setStandardOutputFile(QProcess::nullDevice());
    bench::Stopwatch watch;
    direct.start("slic3r", args);
    direct.waitForFinished(-1);
    *seconds = watch.seconds();
    if (direct.error() == QProcess::FailedToStart)
        return failed(name + ": cannot start slic3r: " + direct.errorString().toStdString());
    if (direct.exitStatus() != QProcess::NormalExit || direct.exitCode() != 0)
        return failed(name + ": slic3r run directly failed");
    return true;
}

// One engine on the sphere into a ".gx" file against slic3r run directly with the command
// line and input files that the engine's program handed it, so both runs do the same work.
// A first slice, untimed, runs the engine's slic3r through the pass-through wrapper (which
// the engine's slic3r variable names) to keep them; it also warms the caches (slic3r's Perl
// modules, the programs, the model) for both sides alike. The timed slices run the system's
// slic3r as the direct runs do, without the wrapper, whose shell and copies would count
// against the engine alone. kRounds rounds of one slice and one direct run follow; the best
// of each side counts. Prints <prefix>_s, <prefix>_plain_s and <prefix>_ratio; false, after
// a message, when they cannot be measured.
bool engineFigures(const char* prefix, int engineNumber, const char* slic3rVariable,
                   const QString& appDir, const QString& work, const QString& wrapper) {
    const std::string name(prefix);
    SliceParam param;
    param.sizeZ = 140;
    param.materialRight = 1;
    param.engine = engine::engineFolderParam(engineNumber, appDir + "/engine", work + "/work");
    if (!QFileInfo(param.engine.program).isFile())
        return failed(name + ": no program " + param.engine.program.toStdString() +
                      " (build the tools)");
    QFile::remove(work + "/direct.args");
    graph::ManagerFactory factory;
    const std::unique_ptr<graph::ModelManager, std::function<void(graph::ModelManager*)>> models(
        factory.createModelManager(),
        [&factory](graph::ModelManager* m) { factory.destroyModelManager(m); });
    graph::MeshId* id = nullptr;
    {
        const StdoutRedirect quiet(bench::discardedOutput());
        id = models->loadModel(work + "/sphere.stl", nullptr, nullptr);
    }
    if (!id)
        return failed(name + ": cannot load the model");
    std::unique_ptr<engine::Slicer> slicer(engine::createSlicer());
    if (!slicer)
        return failed(name + ": cannot make the slicer");
    const QString out = work + "/sphere-" + prefix + ".gx";
    double seconds = 0.0;
    {
        const ScopedEnv passThrough(slic3rVariable, wrapper.toUtf8());
        if (!sliceSphere(name, *slicer, id, param, out, &seconds))
            return false;
    }
    QFile argsFile(work + "/direct.args");
    if (!argsFile.open(QIODevice::ReadOnly))
        return failed(name + ": the slicing program did not run slic3r");
    const QStringList directArgs =
        QString::fromLocal8Bit(argsFile.readAll()).split('\n', Qt::SkipEmptyParts);
    std::fprintf(stderr, "%s: slic3r %s\n", prefix, qPrintable(directArgs.join(' ')));

    // From here on the engine's slic3r variable is unset: its program runs plain slic3r.
    double ours = 0.0;
    double plain = 0.0;
    for (int round = 0; round < kRounds; ++round) {
        double slic3rSeconds = 0.0;
        if (!sliceSphere(name, *slicer, id, param, out, &seconds) ||
            !runSlic3r(name, directArgs, &slic3rSeconds))
            return false;
        std::fprintf(stderr, "%s: round %d: %.3f s, slic3r alone %.3f s\n", prefix, round + 1,
                     seconds, slic3rSeconds);
        ours = round == 0 ? seconds : std::min(ours, seconds);
        plain = round == 0 ? slic3rSeconds : std::min(plain, slic3rSeconds);
    }
    bench::printFigure(name + "_s", ours, "s");
    bench::printFigure(name + "_plain_s", plain, "s");
    bench::printFigure(name + "_ratio", ours / plain, "");
    return true;
}

// The slicing parameters of the writer's figures: the defaults, in a volume 140 mm high.
SliceParam writerParam() {
    SliceParam param;
    param.sizeZ = 140;
    param.materialRight = 1;
    return param;
}

// What an engine promises for models top mm tall, with param's build volume.
PrintShape shapeOf(double top, const SliceParam& param) {
    PrintShape shape;
    shape.tallest = shape.span = static_cast<float>(top);
    shape.layerHeight = static_cast<float>(SyntheticPrint::kLayer);
    shape.firstLayerHeight = static_cast<float>(SyntheticPrint::kFirstLayer);
    // The build volume, as every engine hands it to the check.
    shape.sizeX = static_cast<float>(param.sizeX);
    shape.sizeY = static_cast<float>(param.sizeY);
    shape.sizeZ = static_cast<float>(param.sizeZ);
    return shape;
}

// The same for models as tall as the print.
PrintShape shapeOf(const SyntheticPrint& print, const SliceParam& param) {
    return shapeOf(print.top(), param);
}

// The ".gx" writer on the synthetic print of cylinders, read once before timing: gx_write_s
// the whole writer as the engines run it (the print's check, then the file),
// gx_write_nocheck_s the file alone, gx_audit_s the check alone, and gx_gcode_mb the size of
// the G-code. False, after a message, when a figure cannot be measured.
bool writerFigures(const QString& work) {
    const QString gcode = work + "/large.gcode";
    SyntheticPrint print(gcode.toStdString(), SyntheticPrint::Kind::Cylinders);
    std::string error;
    if (!print.write(&error))
        return failed("gx_write: " + error + " " + gcode.toStdString());
    warmUp(gcode);
    const QString thumbPath = work + "/thumb.bmp";
    QImage thumb(80, 60, QImage::Format_RGB32);
    thumb.fill(Qt::gray);
    if (!thumb.save(thumbPath, "BMP"))
        return failed("gx_write: cannot write the thumbnail " + thumbPath.toStdString());
    const SliceParam param = writerParam();
    const PrintShape shape = shapeOf(print, param);
    bool ok = true;

    ZkConverter converter;
    converter.setShape(shape);
    bench::Stopwatch convert;
    if (converter.convert(work + "/large.gx", gcode, true, true, false, &param, thumbPath, ""))
        bench::printFigure("gx_write_s", convert.seconds(), "s");
    else
        ok = failed("gx_write_s: " + converter.error());
    QFile::remove(work + "/large.gx");

    bench::Stopwatch plain;
    if (writeGxFile(work + "/plain.gx", gcode, &param, thumbPath, "",
                    gxFlags(true, true, false, false), &error))
        bench::printFigure("gx_write_nocheck_s", plain.seconds(), "s");
    else
        ok = failed("gx_write_nocheck_s: " + error);
    QFile::remove(work + "/plain.gx");

    bench::Stopwatch audit;
    if (PrintAudit::auditFile(gcode, &shape, &error))
        bench::printFigure("gx_audit_s", audit.seconds(), "s");
    else
        ok = failed("gx_audit_s: " + error);

    bench::printFigure("gx_gcode_mb", QFileInfo(gcode).size() / 1e6, "MB");
    QFile::remove(gcode);
    return ok;
}

// The check alone on a synthetic print of kind, read once before timing: gx_audit_<name>_s,
// and with sized gx_<name>_gcode_mb, the size of its G-code. The shells are a sculpted model's
// millions of short moves, nearly a bead a line. False, after a message, when a figure cannot be
// measured.
bool syntheticAuditFigures(const QString& work, SyntheticPrint::Kind kind, const std::string& name,
                           bool sized) {
    const std::string figure = "gx_audit_" + name + "_s";
    const QString gcode = work + "/" + QString::fromStdString(name) + ".gcode";
    SyntheticPrint print(gcode.toStdString(), kind);
    std::string error;
    if (!print.write(&error))
        return failed(figure + ": " + error + " " + gcode.toStdString());
    warmUp(gcode);
    const PrintShape shape = shapeOf(print, writerParam());
    bool ok = true;
    bench::Stopwatch audit;
    if (PrintAudit::auditFile(gcode, &shape, &error))
        bench::printFigure(figure, audit.seconds(), "s");
    else
        ok = failed(figure + ": " + error);
    if (sized)
        bench::printFigure("gx_" + name + "_gcode_mb", QFileInfo(gcode).size() / 1e6, "MB");
    QFile::remove(gcode);
    return ok;
}

// Hand-made G-code of shapes no slicing program writes, each a few megabytes, that the check
// must judge as fast as a print of that size, sound or not: the start code, one tool's beads
// at the heights the shape gives, the end code.
class HostilePrint {
public:
    explicit HostilePrint(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
        PrinterCodeJob job;
        job.heated[0] = job.heated[1] = true;
        end_ = printerEndText(job);
        if (file_)
            put("; a hostile print for the slicing benchmark\n%sM82\n",
                printerStartText(job).c_str());
    }
    ~HostilePrint() {
        if (file_)
            std::fclose(file_);
    }
    HostilePrint(const HostilePrint&) = delete;
    HostilePrint& operator=(const HostilePrint&) = delete;

    void layer(double z) { put("G1 Z%.2f F600\n", z); }
    void comment(const char* text) { put("; %s\n", text); }
    // A travel to (x, y), then beads through the points.
    void travelTo(double x, double y) {
        put("G1 X%.3f Y%.3f F6000\n", x, y);
        x_ = x;
        y_ = y;
    }
    void extrudeTo(double x, double y) { pushTo(x, y, std::hypot(x - x_, y - y_) * kEPerMm); }
    // A move to (x, y) that pushes push mm of filament.
    void pushTo(double x, double y, double push) {
        e_ += push;
        x_ = x;
        y_ = y;
        put("G1 X%.3f Y%.3f E%.5f\n", x, y, e_);
    }
    // Writes the end code; false, with error, when the file cannot be written.
    bool finish(std::string* error) {
        if (file_)
            put("%s", end_.c_str());
        const bool closed = file_ && std::fclose(file_) == 0;
        file_ = nullptr;
        if (failed_ || !closed) {
            *error = "cannot write the G-code file";
            return false;
        }
        return true;
    }

private:
    // A 0.4 mm bead 0.2 mm high from 1.75 mm filament.
    static constexpr double kEPerMm = 0.4 * 0.2 / (kPi * 1.75 * 1.75 / 4.0);

    void put(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        if (std::vfprintf(file_, format, args) < 0)
            failed_ = true;
        va_end(args);
    }

    std::FILE* file_;
    std::string end_;
    bool failed_ = false;
    double x_ = 0.0;
    double y_ = 0.0;
    double e_ = 0.0;
};

// The beads crowded into one square kCrowdSide across, each to a random place in it and each
// pushing kCrowdedPush, a little more than the check counts: 6 MB of G-code. The square is
// wide enough that none of its 0.5 mm squares gets more than a layer may lay in one place.
constexpr int kCrowdedBeads = 240 * 1000;
constexpr double kCrowdSide = 8.0;
constexpr double kCrowdedPush = 0.00015;
// One-bead layers, each 0.01 mm lower than the last, in falls of kFallLayers from 100 mm to
// the first layer's height: 14 MB of G-code. Each bead lies at the next of kFallSites places, so
// that no place gets more than a layer may lay there before the next fall starts the sums anew.
constexpr int kFallingLayers = 200 * 1000;
constexpr int kFallLayers = 10 * 1000;
constexpr int kFallSites = 1000; // 3 mm apart, in rows of 40
// Layers of a few beads rising 0.01 mm at a time to 130 mm: 10 MB of G-code.
constexpr int kRisingLayers = 13 * 1000;
constexpr int kRisingBeads = 16; // per layer: a ring of a square 2 mm across

// Layers 0.3 mm apart of 3 mm lines, each stacked on the one below, and on every other layer
// a speck 0.55 mm past each line's end: it lies on the line below by a sliver, too little to
// carry anything, and nothing rests on it. 9 MB of G-code.
constexpr int kSpeckLayers = 400;
constexpr double kSpeckLayer = 0.3;
constexpr int kSpeckSites = 200; // 5 mm apart, in rows of 20

// Zigzag beads of 0.3 mm at the end of a line that runs 2 mm out over nothing on the second
// layer, each ended by a push below the smallest the check counts: each is a speck of its
// own on the line's end. kCrowdLines such lines 1 mm apart share the specks, so that what the
// specks lay at a line's end stays within what a layer may lay in one place. 6 MB of G-code.
constexpr int kCrowdSpecks = 240 * 1000;
constexpr int kCrowdLines = 100;

// Beads of 200 mm along the two edges of a band 0.51 mm wide, just beyond a touch of 0.4 mm
// beads, on the second layer over a line under the band's left half: 0.4 MB of G-code. Each
// lays kBandFlow a mm, so that the 5,000 along an edge stay within what a layer may lay in one
// place.
constexpr int kBandBeads = 10 * 1000;
constexpr double kBandFlow = 0.0001;

// One-bead layers above the build volume, each 0.01 mm higher: 28 MB of G-code, refused at its
// second layer, which the check must not go on drawing.
constexpr int kMillionLayers = 1000 * 1000;

// The crowded square, at X and Y 0 to 0.5, in the air on the layer above a first layer laid
// elsewhere: the check looks at how its beads hold together before it refuses it.
void writeCrowded(HostilePrint& print) {
    print.layer(SyntheticPrint::kFirstLayer);
    print.travelTo(-5.0, -20.0);
    print.extrudeTo(5.0, -20.0);
    print.layer(SyntheticPrint::kFirstLayer + SyntheticPrint::kLayer);
    std::mt19937 random(65);
    std::uniform_real_distribution<double> place(0.0, kCrowdSide);
    print.travelTo(0.0, 0.0);
    for (int i = 0; i < kCrowdedBeads; ++i)
        print.pushTo(place(random), place(random), kCrowdedPush);
}

// Filament per mm of the speck crowd's lines, mm.
constexpr double kFlow = 0.0297;
// Filament each of the speck crowd's specks pushes, mm: a little more than the check counts.
constexpr double kSpeckPush = 0.0004;

// The lines of the speck crowd, 10 mm on the first layer and 12 mm on the second, then the
// specks at each line's end, a bead and a push too small to count by turns.
void writeSpeckCrowd(HostilePrint& print) {
    const auto lineY = [](int line) { return line - kCrowdLines / 2.0; };
    print.layer(SyntheticPrint::kFirstLayer);
    for (int line = 0; line < kCrowdLines; ++line) {
        print.travelTo(-10.0, lineY(line));
        print.pushTo(0.0, lineY(line), 10 * 0.042);
    }
    print.layer(SyntheticPrint::kFirstLayer + SyntheticPrint::kLayer);
    constexpr int kSpecksPerLine = kCrowdSpecks / kCrowdLines;
    for (int line = 0; line < kCrowdLines; ++line) {
        const double y = lineY(line);
        print.travelTo(-10.0, y);
        print.pushTo(2.0, y, 12 * kFlow);
        double x = 2.0;
        for (int i = 0; i < kSpecksPerLine; ++i) {
            x = x < 2.15 ? 2.3 : 2.0;
            print.pushTo(x, y + (i * 7 % 400) * 0.001 - 0.2, i % 2 ? 0.00005 : kSpeckPush);
        }
    }
}

// The line under the band, then the band's beads, each reached by a travel; their ends shift
// by 0.01 mm so that no bead repeats another.
void writeLongBand(HostilePrint& print) {
    print.layer(SyntheticPrint::kFirstLayer);
    print.travelTo(-100.0, 0.25);
    print.pushTo(0.0, 0.25, 100 * 0.042);
    print.layer(SyntheticPrint::kFirstLayer + SyntheticPrint::kLayer);
    for (int i = 0; i < kBandBeads; ++i) {
        const double y = i % 2 ? 0.51 : 0.0;
        const double shift = (i / 2 % 2000) * 0.01;
        print.travelTo(-100.0 + shift, y);
        print.pushTo(100.0 - shift, y, (200.0 - 2.0 * shift) * kBandFlow);
    }
}

// The height the falls start at, mm.
constexpr double kFallTop = SyntheticPrint::kFirstLayer + 0.01 * (kFallLayers - 1);

// A 2 mm bead on each layer, from kFallTop down to the first layer's height, fall after fall.
void writeFalling(HostilePrint& print, int layers) {
    for (int i = 0; i < layers; ++i) {
        print.layer(kFallTop - 0.01 * (i % kFallLayers));
        const int site = i % kFallSites;
        const double x = -60.0 + 3.0 * (site % 40);
        const double y = -37.5 + 3.0 * (site / 40);
        print.travelTo(x - 1.0, y);
        print.extrudeTo(x + 1.0, y);
    }
}

// A square ring on each layer, the first on the plate.
void writeRising(HostilePrint& print) {
    for (int i = 0; i < kRisingLayers; ++i) {
        print.layer(SyntheticPrint::kFirstLayer + 0.01 * i);
        print.travelTo(-1.0, -1.0);
        for (int k = 1; k <= kRisingBeads; ++k) {
            const double t = 4.0 * k / kRisingBeads; // around the ring, a side per unit
            const int side = std::min(static_cast<int>(t), 3);
            const double along = -1.0 + 2.0 * (t - side);
            const double x[] = {along, 1.0, -along, -1.0};
            const double y[] = {-1.0, along, 1.0, -along};
            print.extrudeTo(x[side], y[side]);
        }
    }
}

// A first-layer bead, then a 1 mm bead on each layer from top + 1 mm up.
void writeMillionLayers(HostilePrint& print, double top) {
    print.layer(SyntheticPrint::kFirstLayer);
    print.travelTo(0.0, 0.0);
    print.extrudeTo(1.0, 0.0);
    for (int i = 0; i < kMillionLayers; ++i) {
        print.layer(top + 1.0 + 0.01 * i);
        print.extrudeTo(i % 2 ? 1.0 : 0.0, 0.0);
    }
}

// The lines and specks on each layer, the first on the plate.
void writeEdgeSpecks(HostilePrint& print) {
    for (int i = 0; i < kSpeckLayers; ++i) {
        print.layer(SyntheticPrint::kFirstLayer + kSpeckLayer * i);
        for (int k = 0; k < kSpeckSites; ++k) {
            const double x = -50.0 + 5.0 * (k % 20);
            const double y = -30.0 + 5.0 * (k / 20);
            print.travelTo(x, y);
            print.extrudeTo(x + 3.0, y);
            if (i % 2) {
                print.travelTo(x + 3.55, y);
                print.extrudeTo(x + 3.85, y);
            }
        }
    }
}

// Rows of zigzag beads across the plate, kSlopeRows of the models' beads 6 mm apart on the
// first three layers, and on the third between them rows of the program's supports in the
// air, 2.6 mm from the nearest row of the models' beads: just too far to stand beside a
// slope. 3 MB of G-code: 24,000 of the models' beads a layer and 11,500 of the supports'.
constexpr int kSlopeRows = 24;
constexpr double kSlopeRowY = -69.0; // the first row of the models' beads
constexpr double kSlopeModelStep = 0.2;
constexpr double kSlopeSupportStep = 0.4;

// A row of zigzag beads at y, 0.3 mm across, from X -100 to 100, step apart.
void zigzagRow(HostilePrint& print, double y, double step) {
    print.travelTo(-100.0, y);
    bool up = true;
    for (double x = -100.0 + step; x <= 100.0; x += step, up = !up)
        print.extrudeTo(x, up ? y + 0.3 : y);
}

void writeSlopeCrowd(HostilePrint& print) {
    for (int layer = 0; layer < 3; ++layer) {
        print.layer(SyntheticPrint::kFirstLayer + SyntheticPrint::kLayer * layer);
        for (int row = 0; row < kSlopeRows; ++row)
            zigzagRow(print, kSlopeRowY + 6.0 * row, kSlopeModelStep);
    }
    print.comment("role: support");
    for (int row = 0; row + 1 < kSlopeRows; ++row)
        zigzagRow(print, kSlopeRowY + 6.0 * row + 3.1, kSlopeSupportStep);
    print.comment("role: model");
}

// Towers of the program's supports, kSupportTowers of them 1.5 mm apart, in the air from the
// third layer to the last of kSupportTowerLayers, each layer of each a 0.5 mm bead that hangs on
// the one below by design: 10 MB of G-code.
constexpr int kSupportTowers = 100 * 60;
constexpr int kSupportTowerLayers = 30;

void writeSupportTowers(HostilePrint& print) {
    print.layer(SyntheticPrint::kFirstLayer);
    print.travelTo(-80.0, -60.0);
    print.extrudeTo(-70.0, -60.0);
    print.comment("role: support");
    for (int layer = 2; layer < kSupportTowerLayers; ++layer) {
        print.layer(SyntheticPrint::kFirstLayer + SyntheticPrint::kLayer * layer);
        for (int k = 0; k < kSupportTowers; ++k) {
            const double x = -75.0 + 1.5 * (k % 100);
            const double y = -45.0 + 1.5 * (k / 100);
            print.travelTo(x, y);
            print.extrudeTo(x + 0.5, y);
        }
    }
    print.comment("role: model");
}

// The check alone on a hostile print that write fills, read once before timing: name, in
// seconds, whatever the verdict, with models top mm tall, and the program's supports where
// supports says. False, after a message, when it cannot be measured.
bool hostileFigure(const QString& work, const std::string& name, double top,
                   const std::function<void(HostilePrint&)>& write,
                   PrintShape::Supports supports = PrintShape::Supports::None) {
    const QString gcode = work + "/hostile.gcode";
    std::string error;
    {
        HostilePrint print(gcode.toStdString());
        write(print);
        if (!print.finish(&error))
            return failed(name + ": " + error + " " + gcode.toStdString());
    }
    warmUp(gcode);
    PrintShape shape = shapeOf(top, writerParam());
    shape.supports = supports;
    std::string cause;
    bench::Stopwatch audit;
    const bool sound = PrintAudit::auditFile(gcode, &shape, &error, &cause);
    const double seconds = audit.seconds();
    QFile::remove(gcode);
    // A refusal names its cause; a file the check could not read does not.
    if (!sound && cause.empty())
        return failed(name + ": " + error);
    std::fprintf(stderr, "%s: %s\n", name.c_str(), sound ? "sound" : cause.c_str());
    bench::printFigure(name, seconds, "s");
    return true;
}

// Beads of 200 mm slanted across the plate's squares, all within one band 0.5 mm wide, on the
// second layer over a line under the band's first half: 0.6 MB of G-code. Each lays kBandFlow a
// mm and starts 0.01 mm further on than the last, so that no bead repeats another.
constexpr int kSlantedBeads = 10 * 1000;

// The line under the band, then the band's beads, each reached by a travel and crossing it
// from one edge to a place across it.
void writeSlantedBand(HostilePrint& print) {
    const double ux = 0.8, uy = 0.6; // along the band
    print.layer(SyntheticPrint::kFirstLayer);
    print.travelTo(-100.0 * ux, -100.0 * uy);
    print.pushTo(0.0, 0.0, 100 * 0.042);
    print.layer(SyntheticPrint::kFirstLayer + SyntheticPrint::kLayer);
    for (int i = 0; i < kSlantedBeads; ++i) {
        const double shift = (i % 2000) * 0.01;
        const double from = (i % 51) * 0.01, to = (i * 7 % 51) * 0.01; // across, mm
        print.travelTo((-100.0 + shift) * ux - from * uy, (-100.0 + shift) * uy + from * ux);
        print.pushTo((100.0 - shift) * ux - to * uy, (100.0 - shift) * uy + to * ux,
                     (200.0 - 2.0 * shift) * kBandFlow);
    }
}

// The check on the slanted band: gx_audit_slanted_band_s.
bool slantedBandFigure(const QString& work) {
    return hostileFigure(work, "gx_audit_slanted_band_s",
                         SyntheticPrint::kFirstLayer + SyntheticPrint::kLayer, writeSlantedBand);
}

// The check on the hostile prints, each alone. False, after a message, when one cannot be
// measured; the others are measured all the same.
bool hostileFigures(const QString& work) {
    const double first = SyntheticPrint::kFirstLayer;
    bool ok =
        hostileFigure(work, "gx_audit_crowded_s", first + SyntheticPrint::kLayer, writeCrowded);
    ok = hostileFigure(work, "gx_audit_falling_layers_s", kFallTop,
                       [](HostilePrint& print) { writeFalling(print, kFallingLayers); }) &&
         ok;
    ok = hostileFigure(work, "gx_audit_rising_layers_s", first + 0.01 * (kRisingLayers - 1),
                       writeRising) &&
         ok;
    ok = hostileFigure(work, "gx_audit_speck_crowd_s", first + SyntheticPrint::kLayer,
                       writeSpeckCrowd) &&
         ok;
    ok = hostileFigure(work, "gx_audit_long_band_s", first + SyntheticPrint::kLayer,
                       writeLongBand) &&
         ok;
    ok = hostileFigure(work, "gx_audit_edge_specks_s", first + kSpeckLayer * (kSpeckLayers - 1),
                       writeEdgeSpecks) &&
         ok;
    const double top = writerParam().sizeZ;
    ok = hostileFigure(work, "gx_audit_million_layers_s", top,
                       [top](HostilePrint& print) { writeMillionLayers(print, top); }) &&
         ok;
    ok = slantedBandFigure(work) && ok;
    ok = hostileFigure(work, "gx_audit_slope_crowd_s", first + 2 * SyntheticPrint::kLayer,
                       writeSlopeCrowd, PrintShape::Supports::Program) &&
         ok;
    ok = hostileFigure(work, "gx_audit_support_towers_s",
                       first + SyntheticPrint::kLayer * (kSupportTowerLayers - 1),
                       writeSupportTowers, PrintShape::Supports::Program) &&
         ok;
    return ok;
}

// Moving the sphere's faces off the programs' cuts, as a job on both extruders hands them:
// off_cuts_s, the best of kRounds, beside the engines' slicing of the same sphere. False,
// after a message, when the copy is not whole.
bool offCutsFigures() {
    const QSharedPointer<Mesh> sphere = bench::uvSphere(20.0, 500, 200);
    const std::vector<MeshInstance> meshes{
        MeshInstance(sphere, Matrix4::translation(Vec3(0.0f, 0.0f, 20.0f)))};
    const SlicePlanes planes(0.3f, 0.2f);
    double best = 0.0;
    for (int round = 0; round < kRounds; ++round) {
        bench::Stopwatch watch;
        const std::vector<MeshInstance> moved = offCuts(meshes, planes, lowestPoint({&meshes}));
        const double seconds = watch.seconds();
        if (moved.size() != 1 || moved[0].mesh->faceCount() != sphere->faceCount())
            return failed("off_cuts_s: the copy of the sphere is not whole");
        best = round == 0 ? seconds : std::min(best, seconds);
    }
    bench::printFigure("off_cuts_s", best, "s");
    return true;
}

// The model and the pass-through wrapper of the engines' figures; false after a message.
bool prepareEngines(const QString& work, const QString& wrapper) {
    // A sphere of 2 x 500 x 200 triangles, 40 mm across, standing on the plate's centre.
    const QSharedPointer<Mesh> sphere = bench::uvSphere(20.0, 500, 200);
    const std::string stl = (work + "/sphere.stl").toStdString();
    if (ModelLoader::save(stl, {MeshInstance(sphere, Matrix4())}, true, nullptr, nullptr) != 0)
        return failed("cannot write the model " + stl);
    // Keeps slic3r's command line and input files of the first slice for the direct runs.
    QFile script(wrapper);
    if (!script.open(QIODevice::WriteOnly))
        return failed("cannot write the wrapper " + wrapper.toStdString());
    // Model files keep their suffix, by which slic3r reads them.
    const QByteArray text = QString(R"(#!/bin/sh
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
                                .toUtf8();
    if (script.write(text) != text.size() || !script.flush())
        return failed("cannot write the wrapper " + wrapper.toStdString());
    script.close();
    if (!script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return failed("cannot make the wrapper " + wrapper.toStdString() + " executable");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool checkOnly = args.removeAll("--check") > 0;
    const QString appDir =
        !args.isEmpty() ? args.front() : QCoreApplication::applicationDirPath() + "/../bin";
    QTemporaryDir dir;
    if (!dir.isValid()) {
        failed("no temporary folder");
        return 1;
    }
    const QString work = dir.path();
    const QString wrapper = work + "/slic3r-pass.sh";
    const bool engines = !checkOnly && prepareEngines(work, wrapper);

    // Each part runs whatever another has failed; the failed ones are named at the end.
    std::vector<std::string> missing;
    const auto measure = [&missing](const char* part, bool measured) {
        if (!measured)
            missing.push_back(part);
    };
    if (!checkOnly)
        measure("zkslicer_engine", engines && engineFigures("zkslicer_engine", 2, "ULM_ZK_SLIC3R",
                                                            appDir, work, wrapper));
    measure("gx_write", writerFigures(work));
    measure("gx_audit_short_beads",
            syntheticAuditFigures(work, SyntheticPrint::Kind::Shells, "short_beads", true));
    measure("gx_audit_thin_shells",
            syntheticAuditFigures(work, SyntheticPrint::Kind::ThinShells, "thin_shells", true));
    measure("gx_audit_hostile", hostileFigures(work));
    if (!checkOnly) {
        measure("off_cuts", offCutsFigures());
        measure("slic3r_engine",
                engines && engineFigures("slic3r_engine", 1, "ULM_SLIC3R", appDir, work, wrapper));
        measure("skeinforge_engine",
                engines &&
                    engineFigures("skeinforge_engine", 0, "ULM_SKF_SLIC3R", appDir, work, wrapper));
    }
    if (missing.empty())
        return 0;
    std::string names;
    for (const std::string& m : missing)
        names += (names.empty() ? "" : ", ") + m;
    failed("figures not measured: " + names);
    return 1;
}
