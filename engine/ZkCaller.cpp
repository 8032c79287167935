/*
 * Turns a request into a configuration file and an argument list, and the program's output lines
 * into a progress fraction. start() stores the request in param_, writeConfig() merges it into the
 * file named there, and the resulting arguments go to startProgram(). parseLine() then adds up
 * stage weights in progress_, which reset() must clear before another run.
 */
#include "engine/ZkCaller.h"

#include "engine/Exception.h"
#include "engine/ZkConfig.h"
#include "geometry/PathUtil.h"

#include <QDebug>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

struct Stage {
    const char* prefix;
    float weight;
};

// Ten weights of 9 and one of 10 make 100, the value of kTotal; a changed or added stage must keep
// that sum, or progress no longer ends at 1.
const Stage kStages[] = {{"load", 9}, {"slic", 9}, {"outl", 9}, {"inse", 9},
                         {"infi", 9}, {"wall", 9}, {"raft", 9}, {"preE", 9},
                         {"path", 9}, {"trav", 9}, {"expo", 10}};

// Replaces the content of the file at path with text; false, with errno set, on a failure.
bool writeText(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose may overwrite errno, so the reason of a failed write is saved first. The result of
    // fclose counts too, since buffered text may reach the disk only there.
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written)
        errno = writeErrno;
    return written && closed;
}

} // namespace

ZkCaller::ZkCaller() = default;

// The whole head is compared, case included: "preE" matches but "pree" does not, nor does a line
// shorter than four characters.
float ZkCaller::stageWeight(const QByteArray& line) {
    const QByteArray head = line.left(4);
    for (const Stage& stage : kStages) {
        if (head == stage.prefix)
            return stage.weight;
    }
    return 0.0f;
}

int ZkCaller::start(const QString& gcodePath, const std::vector<ZkMeshFile>& meshFiles,
                    const SliceParam& param) {
    // Must come before writeConfig(), which takes the file's path and the values from param_.
    param_ = param;
    return startProgram(writeConfig(meshFiles, gcodePath));
}

QStringList ZkCaller::writeConfig(const std::vector<ZkMeshFile>& meshFiles,
                                  const QString& gcodePath) {
    const QString confPath = param_.engine.config;
    const std::string path = toNativePath(confPath);
    ZkConfig config;
    ZkConfigValues v;
    // Reading first fills v from the file, so options the request does not name, such as the
    // raft's margin, keep their values through the rewrite.
    if (config.read(path, &v) != 0) {
        std::printf("Fail To Parse Config File!\n");
        throw Exception(5, "Fail To Parse Config File " + path + ": " + config.error());
    }
    const SliceParam& p = param_;
    v.layerHeight = p.layerHeight;
    v.firstLayerHeight = p.firstLayerHeight;
    v.baseSpeed = p.printSpeed;
    v.travelSpeed = p.travelSpeed;
    v.rightTemp = p.rightTemp;
    v.leftTemp = p.leftTemp;
    v.platTemp = p.platformTemp;
    // These are indexes into ZkConfig's fan names: 0 is "enable", 1 is "disable". An "auto" in the
    // file is therefore always replaced.
    v.fanStat = p.fan ? 0 : 1;
    // 3 shells give 2 insets. 0 shells give -1, which print() raises to 0.
    v.insetCount = p.shells - 1;
    // Percent to ratio: 15 becomes 0.15.
    v.infillDensity = static_cast<float>(p.fillDensity * 0.01);
    v.infillShape = p.fillPattern != 0 ? 1 : 0;
    v.raftEnable = p.raft != 0;
    // The value 3 selects extruder 1; other nonzero values switch the raft on with extruder 0. The
    // wall follows the same rule below.
    v.raftExtruderId = p.raft == 3 ? 1 : 0;
    v.wallEnable = p.wall != 0;
    v.wallExtruderId = p.wall == 3 ? 1 : 0;
    // The file is the request's own copy, read once by the program and removed with the
    // request: it is rewritten in place, without the temporary file and the wait for the
    // disk that keep a shared configuration whole.
    std::string text;
    std::string cause;
    if (config.print(&v, &text) != 0)
        cause = config.error();
    else if (!writeText(path, text))
        cause = "update config file error: " + std::string(std::strerror(errno));
    if (!cause.empty()) {
        std::printf("Fail To Update Config File!\n");
        throw Exception(5, "Fail To Update Config File " + path + ": " + cause);
    }

    QStringList args;
    args << "-o" << gcodePath << "--config" << confPath << "--maxsize"
         << QString("%1x%2x%3").arg(p.sizeX).arg(p.sizeY).arg(p.sizeZ) << "--material0"
         << (p.materialRight == 1 ? "pla" : "abs") << "--material1"
         << (p.materialLeft == 1 ? "pla" : "abs");
    if (p.raft != 0)
        args << "--raft";
    if (p.wall != 0)
        args << "--preExtrude";
    // Each model is followed by its own extruder and volume options, so the three pairs must stay
    // together. An extruder other than 1 is passed as 0, a kind other than 1 as "model".
    for (const ZkMeshFile& file : meshFiles) {
        if (file.path.isEmpty())
            continue;
        args << "--model" << file.path << "--extruder" << (file.extruder == 1 ? "1" : "0")
             << "--volume" << (file.kind == 1 ? "support" : "model");
    }
    qDebug().noquote() << "rududoze" << args.join(' ');
    return args;
}

void ZkCaller::reset() {
    progress_ = 0.0f;
    lastWeight_ = 0.0f;
    stage_.clear();
    timer_.restart();
}

void ZkCaller::parseLine(const QByteArray& line) {
    if (line.isEmpty())
        return;
    // The previous stage is credited now, as a new line shows that it ended. "load" leaves
    // progress at 0, and "slic" after it brings 0.09. After all eleven stages in order it stands
    // at 0.9, and the next line that is not empty adds the last 0.1. A line of no known stage has
    // weight 0 but still credits the one before it.
    progress_ += lastWeight_ / kTotal;
    lastWeight_ = stageWeight(line);
    stage_ = QString::fromLocal8Bit(line.left(4));
    qDebug().noquote() << QString::fromLocal8Bit(line) + ":" << timer_.elapsed();
}

} // namespace engine
