/*
 * Puts the printer's start and end code around the moves of the program's G-code and hands the
 * result to writeOutputFile. The text is first streamed into a body file beside the input, which
 * is passed on only when every write succeeded and at least one move was copied. A left-only print
 * selects tool 1 in the start code and swaps the tool numbers in the moves; both rest on the same
 * condition and must change together.
 */
#include "engine/S3rConverter.h"

#include "engine/GxWriter.h"
#include "engine/RequestPrinterCode.h"
#include "geometry/PathUtil.h"

#include <QFile>
#include <string_view>

namespace {

// An extruder that prints only the supports must be heated too: choice 2 gives them to the right
// one, choice 3 to the left.
bool rightHeated(bool rightUsed, const SliceParam* param) {
    return rightUsed || param->support == 2;
}

bool leftHeated(bool leftUsed, const SliceParam* param) {
    return leftUsed || param->support == 3;
}

// How the program's comment begins on the moves of its supports and their interface layers,
// the raft's too.
const char kSupportComment[] = "support material";

} // namespace

QString S3rConverter::startCode(bool rightUsed, bool leftUsed, const SliceParam* param) {
    return printerStartCode(param, rightHeated(rightUsed, param), leftHeated(leftUsed, param), true,
                            leftUsed && !rightUsed);
}

QString S3rConverter::endCode(bool rightUsed, bool leftUsed, const SliceParam* param) {
    return printerEndCode(param, rightHeated(rightUsed, param), leftHeated(leftUsed, param));
}

// Only moves with an X or Y word are counted, so a program that merely lifts or feeds gives 0,
// which convert refuses.
qint64 S3rConverter::copyMoves(QIODevice* out, QIODevice* in, bool swapTools) {
    qint64 moves = 0;
    QByteArray kept;
    bool support = false; // the role of what is kept now
    // Writes a role line only when the role changes, so it must be called before the move it
    // applies to is appended.
    const auto role = [&kept, &support](bool toSupport) {
        if (toSupport == support)
            return;
        const std::string_view line =
            toSupport ? PrintLayers::kSupportRole : PrintLayers::kModelRole;
        kept.append(line.data(), static_cast<int>(line.size()));
        kept += '\n';
        support = toSupport;
    };
    while (!in->atEnd()) {
        QByteArray line = in->readLine();
        const bool move = line.startsWith("G1");
        if (!move && !line.startsWith("M108"))
            continue;
        // The program's comment names what a move lays; the copy keeps the words before it.
        const int semi = line.indexOf(';');
        QByteArray comment;
        if (semi >= 0) {
            comment = line.mid(semi + 1).trimmed();
            int end = semi;
            while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t'))
                --end;
            // This cuts off the line end along with the comment, so it is put back below: "G1 X1
            // E2 ; perimeter" becomes "G1 X1 E2" and a newline.
            line.truncate(end);
        }
        if (!line.endsWith('\n'))
            line += '\n';
        if (move) {
            // The comment is already gone here, so its letters cannot be taken for axis words.
            const bool across = line.contains('X') || line.contains('Y');
            if (across)
                ++moves;
            // Travels and moves of the filament alone keep the current role, so they do not break
            // up a support run.
            if (across && line.contains('E'))
                role(comment.startsWith(kSupportComment));
            kept += line;
        } else {
            role(false);
            if (swapTools && line.startsWith("M108 T0"))
                kept += "M108 T1\n";
            else if (swapTools && line.startsWith("M108 T1"))
                kept += "M108 T0\n";
            else
                kept += line;
        }
        // Written out in pieces of about 1 MiB, so a long print is not held in memory whole.
        if (kept.size() >= (1 << 20)) {
            if (out->write(kept) != kept.size())
                return -1;
            kept.clear();
        }
    }
    // Must come before the last write, or a support run still open at the end would stay unclosed.
    role(false);
    if (out->write(kept) != kept.size())
        return -1;
    return moves;
}

bool S3rConverter::convert(const QString& outPath, const QString& gcodePath, bool rightUsed,
                           bool leftUsed, const SliceParam* param, const QString& thumb0Path,
                           const QString& thumb1Path) {
    error_.clear();
    cause_.clear();
    QFile in(gcodePath);
    if (!in.open(QIODevice::ReadOnly)) {
        error_ = "cannot read the program's G-code " + toNativePath(gcodePath) + ": " +
                 toNativePath(in.errorString());
        return false;
    }
    // The printer's code around the program's moves, beside the program's G-code; the output
    // is made from it whole or not at all.
    const QString bodyPath = gcodePath + ".body";
    QFile body(bodyPath);
    if (!body.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error_ = "cannot write " + toNativePath(bodyPath) + ": " + toNativePath(body.errorString());
        return false;
    }
    const QByteArray start = startCode(rightUsed, leftUsed, param).toLocal8Bit();
    const QByteArray end = endCode(rightUsed, leftUsed, param).toLocal8Bit();
    // Stays -1 when the start code cannot be written, so that failure is reported like one in
    // copyMoves.
    qint64 moves = -1;
    if (body.write(start) == start.size())
        moves = copyMoves(&body, &in, leftUsed && !rightUsed);
    // The flush brings out a failed write of buffered data while it can still stop the conversion.
    const bool written = moves >= 0 && body.write(end) == end.size() && body.flush();
    // writeOutputFile gets the body by its path, so the file has to be complete and closed first.
    body.close();
    bool done = false;
    if (!written) {
        error_ = "cannot write " + toNativePath(bodyPath) + ": " + toNativePath(body.errorString());
    } else if (moves == 0) {
        error_ = "the program's G-code " + toNativePath(gcodePath) + " holds no move";
    } else {
        done = writeOutputFile(outPath, bodyPath, param, thumb0Path, thumb1Path,
                               gxFlags(rightUsed, leftUsed, false, param->support != 0), &error_,
                               shape_ ? &*shape_ : nullptr, &cause_);
    }
    // Reached after success and failure alike, so no body file is left behind on purpose.
    QFile::remove(bodyPath);
    return done;
}
