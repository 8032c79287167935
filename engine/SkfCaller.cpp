/*
 * Builds the command line for one Skeinforge run and turns the progress lines it prints into a
 * fraction of the whole job. A run begins with start, which keeps the request in param_, where
 * arguments and reset then read it. Each output line goes to parseLine, which adds the weights of
 * the stages already left to a share of the current one and divides by the total. The weights sit
 * in one table that all callers share behind a mutex.
 */
#include "engine/SkfCaller.h"

#include <QMap>
#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

struct StageWeight {
    const char* stage;
    float weight;
};

const StageWeight kStages[] = {{"start", 3.3f},   {"slice", 15.5f}, {"preface", 5.2f},
                               {"inset", 116.4f}, {"fill", 215.7f}, {"speed", 12.8f},
                               {"raft", 31.5f},   {"skirt", 19.3f}, {"jitter", 1.0f},
                               {"comb", 23.8f},   {"cool", 27.1f},  {"dimension", 90.5f}};

// The process-wide table of stage weights; written by constructors, read by the parsers.
std::mutex gTableMutex;
// Hold gTableMutex for as long as the returned reference is in use.
QMap<QString, float>& stageTable() {
    static QMap<QString, float> table;
    return table;
}

QString fixed(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

} // namespace

// Inserting a key again replaces its value, so later callers leave the table the same size and get
// the same sum, 562.1. The lock is not recursive: calling stageWeight in here would deadlock.
SkfCaller::SkfCaller() {
    std::lock_guard<std::mutex> lock(gTableMutex);
    QMap<QString, float>& table = stageTable();
    for (const StageWeight& s : kStages)
        table.insert(s.stage, s.weight);
    for (float w : table)
        fullWeight_ += w;
    // Keeps the divisor in parseLine above zero even before the first reset.
    totalWeight_ = fullWeight_;
}

SkfCaller::~SkfCaller() = default;

bool SkfCaller::laidNoLayer(const QString& report) const {
    // The program's own exit code for a failure of the slicing program it runs, with the words
    // it says this one in.
    constexpr int kSliceFailed = 5;
    // An exit code means something only after a normal exit, so the state and exit status are
    // tested before it.
    return process_.state() == QProcess::NotRunning &&
           process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == kSliceFailed &&
           report.contains("G-code holds no layer");
}

float SkfCaller::stageWeight(const QString& stage) {
    std::lock_guard<std::mutex> lock(gTableMutex);
    return stageTable().value(stage, 0.0f);
}

int SkfCaller::start(const QString& stlPath, const SliceParam& param) {
    param_ = param;
    return startProgram(param_.engine.interpreter, arguments(stlPath));
}

QStringList SkfCaller::arguments(const QString& stlPath) {
    const SliceParam& p = param_;
    // The raft layers are thicker than the print's: in 32-bit floats as the profile expects.
    const float layer = p.layerHeight;
    // Both ratios are multiples of the layer height. Up to 0.18 mm the base layer comes out 0.4 mm
    // thick: a 0.1 mm layer gives 4.00, and 3.28 for the interface. Thicker layers use 2.2, so 0.2
    // mm gives 0.44 mm.
    const float ratio = layer <= 0.18f ? 0.4f / layer : 2.2f;
    const float interfaceRatio = ratio * 0.82f;
    QString supportMode = "None";
    // With stlSupport set the mode stays None, whatever the support choice.
    if (!p.stlSupport && p.support != 0)
        supportMode = p.exteriorSupport ? "Exterior Only" : "Everywhere";
    const char* pattern = p.fillPattern == 1   ? "Grid Rectangular"
                          : p.fillPattern == 2 ? "Grid Hexagonal"
                                               : "Line";
    const QString extraShells = QString::number(p.shells - 1);
    const QStringList options = {
        QString("raft.csv:Base Layers (integer):=%1").arg(p.raft != 0 ? 1 : 0),
        QString("raft.csv:Interface Layers (integer):=%1").arg(p.raft != 0 ? 2 : 0),
        QString("raft.csv:Support Minimum Angle (degrees):=%1").arg(fixed(p.overhangAngle, 1)),
        QString("raft.csv:%1=True").arg(supportMode),
        QString("raft.csv:Base Layer Thickness over Layer Thickness:=%1").arg(fixed(ratio, 2)),
        QString("raft.csv:Interface Layer Thickness over Layer Thickness:=%1")
            .arg(fixed(interfaceRatio, 2)),
        QString("carve.csv:Layer Height (mm):=%1").arg(fixed(p.layerHeight, 2)),
        QString("fill.csv:Infill Solidity (ratio):=%1").arg(fixed(p.fillDensity * 0.01, 2)),
        QString("fill.csv:%1=True").arg(pattern),
        QString("fill.csv:Extra Shells on Alternating Solid Layer (layers):=%1").arg(extraShells),
        QString("fill.csv:Extra Shells on Base (layers):=%1").arg(extraShells),
        QString("fill.csv:Extra Shells on Sparse Layer (layers):=%1").arg(extraShells),
        QString("speed.csv:Feed Rate (mm/s):=%1").arg(p.printSpeed),
        QString("speed.csv:Flow Rate Setting (float):=%1").arg(p.printSpeed),
        QString("speed.csv:Travel Feed Rate (mm/s):=%1").arg(p.travelSpeed),
        QString("skirt.csv:Activate Skirt=%1").arg(p.skirt ? "True" : "False"),
    };
    QStringList args{p.engine.program, "-p", p.engine.config};
    for (const QString& option : options)
        args << "--option" << option;
    args << stlPath;
    return args;
}

void SkfCaller::reset() {
    Caller::reset();
    totalWeight_ = fullWeight_;
    // Reads param_, so the request must be stored before this runs. Without a skirt the total is
    // 542.8.
    if (!param_.skirt)
        totalWeight_ -= stageWeight("skirt");
    stageCount_ = 1;
    doneWeight_ = 0.0f;
    lastStage_.clear();
}

void SkfCaller::parseLine(const QByteArray& line) {
    if (!line.startsWith("progress["))
        return;
    // Trimming comes first so that chop removes the closing bracket and not a line ending.
    QString text = QString::fromLatin1(line.mid(9)).trimmed();
    text.chop(1);
    const QStringList parts = text.split(':');
    if (parts.size() < 2) {
        std::printf("Error In parseProgress!\n");
        return;
    }
    const float weight = stageWeight(parts[0]);
    const int step = parts[1].toInt();
    // A line without a count uses the last one read, or 1 after a reset.
    if (parts.size() >= 3)
        stageCount_ = parts[2].toInt();
    // A stage's full weight is added once a line names a different stage; repeated lines of one
    // stage add nothing.
    if (parts[0] != lastStage_) {
        if (!lastStage_.isEmpty())
            doneWeight_ += stageWeight(lastStage_);
        lastStage_ = parts[0];
    }
    // A count of 0 or less reads as a finished stage rather than a division by zero.
    float fraction = stageCount_ > 0 ? static_cast<float>(step) / stageCount_ : 1.0f;
    fraction = std::min(std::max(fraction, 0.0f), 1.0f);
    // With a skirt, "progress[fill:30:120]" after start, slice, preface and inset gives (140.4 +
    // 0.25 * 215.7) / 562.1, about 0.35.
    progress_ = (doneWeight_ + fraction * weight) / totalWeight_;
}

} // namespace engine
