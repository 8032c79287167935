/*
 * Turns sliced G-code into the output file, with the format chosen by the ending of the output
 * path. A .gx path goes to the gx writer; any other gets an unchanged copy, made only after the
 * input has proved to hold at least one move. Failures return false and leave their message in
 * error_, which each call clears first.
 */
#include "engine/src/ZkConverter.h"

#include "engine/src/GxWriter.h"
#include "geometry/AtomicFile.h"
#include "geometry/ModelFileIo.h"

#include <QFile>
#include <vector>

namespace {

std::string native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

bool ZkConverter::convert(const QString& outPath, const QString& gcodePath, bool right, bool left,
                          bool supports, const SliceParam* param, const QString& thumb0Path,
                          const QString& thumb1Path) {
    error_.clear();
    if (outPath.endsWith(".gx", Qt::CaseInsensitive)) {
        return writeGxFile(outPath, gcodePath, param, thumb0Path, thumb1Path,
                           gxFlags(right, left, false, supports), &error_);
    }
    ModelInput input;
    if (!input.openFile(native(gcodePath))) {
        error_ = "cannot read " + native(gcodePath) + ": " + input.error();
        return false;
    }
    if (input.size() == 0) {
        error_ = "the G-code file " + native(gcodePath) + " is empty";
        return false;
    }
    GcodeEstimate estimate;
    if (!estimateGcode(input, &estimate) || estimate.moves == 0) {
        error_ = "the G-code file " + native(gcodePath) + " holds no move";
        return false;
    }
    // The estimate has read through the input, so the copy must start again from the beginning.
    if (!input.seek(0)) {
        error_ = "cannot read " + native(gcodePath) + ": " + input.error();
        return false;
    }
    AtomicFile out(native(outPath));
    if (!out.open()) {
        error_ = "cannot write " + native(outPath) + ": " + out.error();
        return false;
    }
    std::vector<char> block(1 << 20);
    // The loop ends alike at the end of the input, on a read error and on a failed write; the
    // checks below tell these apart.
    for (;;) {
        const size_t n = input.read(block.data(), block.size());
        if (n == 0)
            break;
        if (!out.write(block.data(), n))
            break;
    }
    // This comes before the commit so that a partly read input is never committed as the output.
    if (input.failed()) {
        error_ = "cannot read " + native(gcodePath) + ": " + input.error();
        return false;
    }
    if (!out.commit()) {
        error_ = "cannot write " + native(outPath) + ": " + out.error();
        return false;
    }
    return true;
}
