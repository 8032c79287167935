/*
 * Turns a finished G-code file into a conversion's output, either a ".gx" file or a plain copy.
 * writeOutputFile has the print audited and then picks the form by the file's ending. Both forms
 * read the G-code twice: a first pass estimates it and refuses unreadable input before the output
 * is opened, a second one copies it through writeWhole. The header takes its settings before its
 * statistics, because initGxHeader resets every field. writeGxStatistics stands apart and repeats
 * the estimate on an existing ".gx" file.
 */
#include "engine/GxWriter.h"

#include "geometry/AtomicFile.h"
#include "geometry/GcodeParser.h"
#include "geometry/GcodeStatsBuilder.h"
#include "geometry/ModelFileIo.h"
#include "geometry/PathUtil.h"
#include "printcheck/PrintAudit.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <functional>
#include <vector>

namespace {

std::uint32_t fileSize32(const QString& path) {
    if (path.isEmpty())
        return 0;
    const QFileInfo info(path);
    return info.isFile() ? static_cast<std::uint32_t>(info.size()) : 0;
}

// Sets error to the failure of out; returns false.
bool writeFailed(const AtomicFile& out, std::string* error) {
    *error = "cannot write " + out.path() + ": " + out.error();
    return false;
}

// Writes outPath through a temporary file beside it: body writes the content (false, with
// error set, on a failure) and the file appears only when all of it is written.
bool writeWhole(const QString& outPath, std::string* error,
                const std::function<bool(AtomicFile& out)>& body) {
    AtomicFile out(toNativePath(outPath));
    if (!out.open())
        return writeFailed(out, error);
    // body has already set error, so leaving without the commit is all that remains to do.
    if (!body(out))
        return false;
    return out.commit() || writeFailed(out, error);
}

// Appends the whole file at path to out; with crlf, a CR before an LF is dropped.
bool appendFile(AtomicFile& out, const QString& path, bool crlf, std::string* error) {
    ModelInput input;
    if (!input.openFile(toNativePath(path))) {
        *error = "cannot read " + toNativePath(path) + ": " + input.error();
        return false;
    }
    std::vector<char> in(1 << 20);
    // One byte more than a block: a CR held back from the block before can come out ahead of a
    // full block that drops nothing.
    std::vector<char> kept(in.size() + 1);
    // Lives across the blocks, so that a CR LF pair split between two reads is still recognised.
    bool pendingCr = false;
    for (;;) {
        const size_t n = input.read(in.data(), in.size());
        if (n == 0)
            break;
        size_t k = 0;
        if (!crlf) {
            std::memcpy(kept.data(), in.data(), n);
            k = n;
        } else {
            for (size_t i = 0; i < n; ++i) {
                const char c = in[i];
                // A held CR is written once the next character proves to be no LF. In CR CR LF the
                // second CR releases the first, and the LF then drops the second, which leaves CR
                // LF.
                if (pendingCr && c != '\n')
                    kept[k++] = '\r';
                pendingCr = c == '\r';
                if (!pendingCr)
                    kept[k++] = c;
            }
        }
        if (!out.write(kept.data(), k))
            return writeFailed(out, error);
    }
    // A CR at the very end of the file has no LF after it and is kept; without crlf nothing is
    // ever pending.
    if (pendingCr && !out.write("\r", 1))
        return writeFailed(out, error);
    // The loop also stops when a read fails, so its end alone does not show that the whole file
    // was copied.
    if (input.failed()) {
        *error = "cannot read " + toNativePath(path) + ": " + input.error();
        return false;
    }
    return true;
}

} // namespace

// The result is assigned after the last line, so a read error leaves estimate as it was.
bool estimateGcode(ModelInput& input, GcodeEstimate* estimate) {
    // The reader of the preview reads the lines, so the numbers are the preview's own.
    GcodeParser parser("");
    GcodeStatsBuilder builder;
    std::vector<GcodePoint> points;
    points.reserve(4);
    LineReader reader(input);
    std::string_view line;
    std::uint64_t moves = 0;
    for (;;) {
        const LineReader::Status status = reader.next(line);
        if (status == LineReader::Status::End)
            break;
        if (status == LineReader::Status::Error)
            return false;
        if (status != LineReader::Status::Line)
            continue;
        parser.parseLine(line, points);
        for (const GcodePoint& point : points)
            builder.add(point);
        // A line may give several points or none, so the points are counted, not the lines.
        moves += points.size();
        points.clear();
    }
    *estimate = GcodeEstimate();
    builder.finish(&estimate->minutes, &estimate->left, &estimate->right);
    estimate->moves = moves;
    return true;
}

void initGxHeader(GxHeader* header, const SliceParam* param, const QString& thumb0Path,
                  const QString& thumb1Path, std::uint16_t flags) {
    *header = GxHeader();
    const std::uint32_t size0 = fileSize32(thumb0Path);
    const std::uint32_t size1 = fileSize32(thumb1Path);
    // The sections lie back to back. With thumbnails of 1000 and 500 bytes the second starts at
    // kSize + 1000 and the G-code at kSize + 1500; without thumbnails all three offsets equal
    // kSize.
    header->thumbnail1Offset = GxHeader::kSize;
    header->thumbnail2Offset = GxHeader::kSize + size0;
    header->gcodeOffset = header->thumbnail2Offset + size1;
    header->flags = flags;
    // Thousandths, cut off and not rounded: 0.25 gives 250, and a value a hair below 0.35 gives
    // 349.
    header->layerHeight = static_cast<std::uint16_t>(
        static_cast<long>(static_cast<double>(param->layerHeight) * 1000.0));
    header->fillDensity = static_cast<std::uint16_t>(param->fillDensity);
    header->shells = static_cast<std::uint16_t>(param->shells);
    header->printSpeed = static_cast<std::uint16_t>(param->printSpeed);
    header->platformTemp = static_cast<std::uint16_t>(param->platformTemp);
    header->rightTemp = static_cast<std::uint16_t>(param->rightTemp);
    header->leftTemp = static_cast<std::uint16_t>(param->leftTemp);
    // Material numbers are stored one higher: -1 becomes 0, and 0 becomes 1.
    header->rightMaterialType = static_cast<std::uint8_t>(param->materialRight + 1);
    header->leftMaterialType = static_cast<std::uint8_t>(param->materialLeft + 1);
}

std::uint16_t gxFlags(bool bit0, bool bit1, bool bit2, bool bit3) {
    return static_cast<std::uint16_t>((bit0 ? 1 : 0) | (bit1 ? 2 : 0) | (bit2 ? 4 : 0) |
                                      (bit3 ? 8 : 0));
}

void setGxStatistics(GxHeader* header, const GcodeEstimate& estimate) {
    // For example, 1.5 minutes become 90, and 2.3456 metres of filament below become 2345.
    header->printTime = static_cast<std::uint32_t>(estimate.minutes * 60);
    header->rightMaterial = static_cast<std::uint32_t>(estimate.right * 1000);
    header->leftMaterial = static_cast<std::uint32_t>(estimate.left * 1000);
}

int writeGxStatistics(const QString& path) {
    GxHeader header;
    GcodeEstimate estimate;
    {
        // This block ends the reader's life before the same file is opened for writing.
        ModelInput input;
        GxHeader::Bytes bytes;
        // The order matters: gcodeOffset is known only once the header is parsed, and an offset
        // inside the header is refused before the seek. The estimate then starts at the G-code,
        // past the thumbnails.
        if (!input.openFile(toNativePath(path)) ||
            input.read(bytes.data(), bytes.size()) != bytes.size() ||
            !GxHeader::fromBytes(bytes.data(), bytes.size(), header) ||
            header.gcodeOffset < GxHeader::kSize || !input.seek(header.gcodeOffset) ||
            !estimateGcode(input, &estimate))
            return -1;
    }
    setGxStatistics(&header, estimate);
    QFile file(path);
    // WriteOnly by itself would truncate the file. ReadWrite keeps it and starts at position 0, so
    // the write replaces just the header's bytes.
    if (!file.open(QIODevice::ReadWrite))
        return -1;
    const GxHeader::Bytes bytes = header.toBytes();
    const bool written = file.write(reinterpret_cast<const char*>(bytes.data()), bytes.size()) ==
                         static_cast<qint64>(bytes.size());
    // QFile buffers what it is given, so the flush must succeed too before the header counts as
    // written.
    return written && file.flush() ? 0 : -1;
}

namespace {

// The estimate of the G-code file at gcodePath; false, with error naming the file and the
// cause, when it cannot be read or holds no move.
bool estimateGcodeFile(const QString& gcodePath, GcodeEstimate* estimate, std::string* error) {
    ModelInput input;
    if (!input.openFile(toNativePath(gcodePath)) || !estimateGcode(input, estimate)) {
        *error = "cannot read " + toNativePath(gcodePath) + ": " + input.error();
        return false;
    }
    // Reading without an error does not yet show that there is a print, so the moves are tested
    // separately.
    if (estimate->moves == 0) {
        *error = "the G-code file " + toNativePath(gcodePath) + " holds no move";
        return false;
    }
    return true;
}

} // namespace

bool writeGxFile(const QString& outPath, const QString& gcodePath, const SliceParam* param,
                 const QString& thumb0Path, const QString& thumb1Path, std::uint16_t flags,
                 std::string* error) {
    GcodeEstimate estimate;
    if (!estimateGcodeFile(gcodePath, &estimate, error))
        return false;
    GxHeader header;
    initGxHeader(&header, param, thumb0Path, thumb1Path, flags);
    setGxStatistics(&header, estimate);
    const GxHeader::Bytes bytes = header.toBytes();
    return writeWhole(outPath, error, [&](AtomicFile& out) {
        if (!out.write(bytes.data(), bytes.size()))
            return writeFailed(out, error);
        // Order and skip test must match initGxHeader, whose offsets come from the sizes of these
        // same files. The thumbnails are copied unchanged, since dropping a CR byte from one would
        // shift everything behind it.
        for (const QString& thumb : {thumb0Path, thumb1Path}) {
            if (!thumb.isEmpty() && QFileInfo(thumb).isFile() &&
                !appendFile(out, thumb, false, error))
                return false;
        }
        return appendFile(out, gcodePath, true, error);
    });
}

bool copyGcodeFile(const QString& outPath, const QString& gcodePath, std::string* error) {
    // The numbers are not used here; the pass serves to refuse G-code that cannot be read or has
    // no move.
    GcodeEstimate estimate;
    if (!estimateGcodeFile(gcodePath, &estimate, error))
        return false;
    return writeWhole(outPath, error,
                      [&](AtomicFile& out) { return appendFile(out, gcodePath, false, error); });
}

bool writeOutputFile(const QString& outPath, const QString& gcodePath, const SliceParam* param,
                     const QString& thumb0Path, const QString& thumb1Path, std::uint16_t flags,
                     std::string* error, const PrintShape* shape, std::string* cause) {
    // The audit comes first, so a refused print does not reach the writing and an existing outPath
    // stays as it is.
    if (!PrintAudit::auditFile(gcodePath, shape, error, cause))
        return false;
    if (outPath.endsWith(".gx", Qt::CaseInsensitive))
        return writeGxFile(outPath, gcodePath, param, thumb0Path, thumb1Path, flags, error);
    return copyGcodeFile(outPath, gcodePath, error);
}
