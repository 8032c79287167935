#include "engine/SkfConverter.h"

#include "engine/GxWriter.h"
#include "engine/RequestPrinterCode.h"
#include "geometry/PathUtil.h"

#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// A failure inside a conversion, with its message.
struct ConvertError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void write(QFile& out, const QByteArray& bytes) {
    if (out.write(bytes) != bytes.size())
        throw ConvertError("cannot write " + toNativePath(out.fileName()) + ": " +
                           toNativePath(out.errorString()));
}

void write(QFile& out, const QString& s) {
    write(out, s.toLatin1());
}

void openInput(QFile& in, const QString& path, const char* what) {
    in.setFileName(path);
    if (!in.open(QIODevice::ReadOnly))
        throw ConvertError(std::string("cannot read the ") + what + " program's G-code " +
                           toNativePath(path) + ": " + toNativePath(in.errorString()));
    if (in.size() == 0)
        throw ConvertError(std::string("the ") + what + " program's G-code " + toNativePath(path) +
                           " is empty");
}

QString fixed2(float v) {
    return QString::number(v, 'f', 2);
}

// The text of the letter's word in line (before any ";"), as written; null when absent.
QString wordText(const QString& line, const QString& letter) {
    const int semi = line.indexOf(';');
    const QString code = semi < 0 ? line : line.left(semi);
    const int at = code.indexOf(letter);
    if (at < 0)
        return QString();
    const int end = code.indexOf(' ', at + letter.size());
    return code.mid(at + letter.size(), end < 0 ? -1 : end - at - letter.size());
}

// Whether line is the command code, alone or followed by its words.
bool isCommand(const QString& line, const char* code) {
    const int n = int(qstrlen(code));
    return line.startsWith(QLatin1String(code)) && (line.size() == n || line[n] == ' ');
}

// The program's marks around a run of its supports' moves.
constexpr std::string_view kSupportOpen = "(<supportMoves>)";
constexpr std::string_view kSupportClose = "(</supportMoves>)";

// Follows the program's support marks and gives the role lines of the output: one where the
// role changes, due before the next line of G-code, so that marks without a move between them
// write nothing.
class RoleMarks {
public:
    // Whether line is one of the marks, which then sets the role of the moves after it.
    bool read(std::string_view line) {
        if (line.substr(0, kSupportOpen.size()) == kSupportOpen)
            wanted_ = true;
        else if (line.substr(0, kSupportClose.size()) == kSupportClose)
            wanted_ = false;
        else
            return false;
        return true;
    }
    bool read(const QString& line) {
        return line.startsWith('(') && read(std::string_view(line.toLatin1().constData()));
    }
    // The role line due before the next line of G-code, or nothing.
    QByteArray due() {
        if (wanted_ == written_)
            return {};
        written_ = wanted_;
        const std::string_view role =
            written_ ? PrintLayers::kSupportRole : PrintLayers::kModelRole;
        return QByteArray(role.data(), static_cast<int>(role.size())) + '\n';
    }
    // The line that closes an open run, or nothing.
    QByteArray close() {
        wanted_ = false;
        return due();
    }

private:
    bool wanted_ = false;
    bool written_ = false;
};

// line with its Z word lift mm higher, to the thousandth.
QString lifted(const QString& line, float lift) {
    const int semi = line.indexOf(';');
    const int at = line.indexOf(" Z");
    if (at < 0 || (semi >= 0 && at > semi))
        return line;
    int end = line.indexOf(' ', at + 2);
    if (end < 0)
        end = line.size();
    bool ok = false;
    const double z = line.mid(at + 2, end - at - 2).toDouble(&ok);
    if (!ok)
        return line;
    return line.left(at + 2) + QString::number(z + lift, 'f', 3) + line.mid(end);
}

} // namespace

QString SkfConverter::bodyFor(const QString& outPath) const {
    return bodyPath_.isEmpty() ? outPath + ".body" : bodyPath_;
}

QString SkfConverter::startCode(const SliceParam* p, bool right, bool left) {
    return printerStartCode(p, right, left, false, !right);
}

QString SkfConverter::endCode(const SliceParam* p, bool right, bool left, double zOrigin) {
    return printerEndCode(p, right, left, zOrigin);
}

bool SkfConverter::wordValue(const QString& line, const QString& letter, float* value) {
    const QString number = wordText(line, letter);
    if (number.isNull())
        return false;
    bool ok = false;
    const float v = number.toFloat(&ok);
    if (ok)
        *value = v;
    return ok;
}

qint64 SkfConverter::appendFile(QFile& out, const QString& path) {
    if (path.isEmpty())
        return 0;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw ConvertError("cannot read " + toNativePath(path) + ": " +
                           toNativePath(in.errorString()));
    qint64 total = 0;
    for (;;) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty())
            break;
        write(out, chunk);
        total += chunk.size();
    }
    return total;
}

QString SkfConverter::resetExtrusion(bool toRight, float oldE, float newE, bool retracted) {
    QString s = "G1 E" + fixed2(oldE - 5) + "\n";
    s += toRight ? "M108 T0\n" : "M108 T1\n";
    // Priming a tool that was never retracted would push 5 mm of filament where the nozzle
    // stands: on the other tool's part.
    if (!retracted)
        return s + "G92 E" + fixed2(newE) + "\n";
    s += "G92 E" + fixed2(newE - 5) + "\n";
    s += "G1 E" + (toRight ? QString::number(newE, 'g', 6) : fixed2(newE)) + "\n";
    return s;
}

void SkfConverter::readLayer(QTextStream& in, float lift, Layer* layer, long* moves) {
    layer->lines.clear();
    layer->lays = false;
    bool any = false;
    // A run of the supports is closed within its layer: another program's layer may follow.
    RoleMarks roles;
    QString line;
    while (in.readLineInto(&line)) {
        if (line.isEmpty())
            break;
        if (line.startsWith("(</layer>") && any)
            break;
        if (roles.read(line) || line.startsWith('(') || line.startsWith(';'))
            continue;
        any = true;
        if (lift != 0.0f)
            line = lifted(line, lift);
        layer->lines.append(QString::fromLatin1(roles.due()));
        layer->lines.append(line);
        layer->lines.append('\n');
        if (moves && line.startsWith("G1"))
            ++*moves;
        const float before = layer->e;
        if (wordValue(line, "E", &layer->e) && layer->e > before &&
            (!wordText(line, " X").isNull() || !wordText(line, " Y").isNull()))
            layer->lays = true;
        wordValue(line, "Z", &layer->z);
    }
    layer->lines.append(QString::fromLatin1(roles.close()));
}

long SkfConverter::copyRaft(QFile& out, const QString& raftGcode, const SliceParam* param) {
    const char* marker = param->raft != 0 ? "(<raftLayerEnd>" : "(</skirt>)";
    QFile file;
    openInput(file, raftGcode, "raft");
    QTextStream in(&file);
    long moves = 0;
    long number = 0;
    bool marked = false;
    float top = 0.0f; // the raft's last height
    // The filament: where it is, the farthest it reached (as written) and the feed of the
    // last retraction. The program writes absolute E from a primed E0.
    float at = 0.0f;
    float farthest = 0.0f;
    QString farthestText = "0";
    QString feed;
    QString retractFeed;
    RoleMarks roles;
    QString line;
    while (in.readLineInto(&line)) {
        ++number;
        if (line.isEmpty())
            break;
        if (line.startsWith(marker)) {
            marked = true;
            break;
        }
        if (roles.read(line))
            continue;
        // Only moves are copied: a line that resets E or makes it relative would leave the
        // copied positions, and the prime below, wrong.
        for (const char* code : {"G92", "M83", "G91"}) {
            if (isCommand(line, code))
                throw ConvertError("the raft program's G-code " + toNativePath(raftGcode) +
                                   " line " + std::to_string(number) + " has " + code +
                                   ", which the copy of its moves cannot follow");
        }
        if (line.startsWith("G1")) {
            write(out, roles.due());
            write(out, line + '\n');
            wordValue(line, "Z", &top);
            const QString f = wordText(line, "F");
            if (!f.isNull())
                feed = f;
            float e = 0.0f;
            if (wordValue(line, "E", &e)) {
                if (e > farthest) {
                    farthest = e;
                    farthestText = wordText(line, "E");
                } else if (e < at)
                    retractFeed = feed;
                at = e;
            }
            ++moves;
        }
    }
    // Without its end marker the file is not a finished raft run: everything after the raft
    // would print twice.
    if (!marked)
        throw ConvertError("the raft program's G-code " + toNativePath(raftGcode) + " has no " +
                           marker + " line");
    write(out, roles.close());
    // The program ends its skirt (or raft) with a retraction that its own next moves would
    // undo; the extruder programs start from E0 with the filament primed, so E0 is declared
    // only after priming back to the farthest point, at the retraction's feed.
    if (at < farthest)
        write(out,
              "G1 E" + farthestText + (retractFeed.isEmpty() ? "" : " F" + retractFeed) + "\n");
    if (param->raft != 0) {
        const QString declared = fixed2(-0.25f * param->layerHeight);
        write(out, QString("G92 Z%1\nG92 E0\n").arg(declared));
        zOrigin_ = top - declared.toDouble();
    } else
        write(out, QByteArray("G92 E0\n"));
    return moves;
}

void SkfConverter::mergeLayers(QFile& out, const QString& rightGcode, const QString& leftGcode,
                               long* rightMoves, long* leftMoves) {
    QFile rightFile;
    QFile leftFile;
    openInput(rightFile, rightGcode, "right extruder");
    openInput(leftFile, leftGcode, "left extruder");
    QTextStream right(&rightFile);
    QTextStream left(&leftFile);
    Layer r;
    Layer l;
    // Where each extruder's filament was declared when it was last left, in its program's
    // own coordinate.
    float savedRight = 0;
    float savedLeft = 0;
    // The right extruder laid the skirt or raft; the left one starts as the start code left it.
    bool onRight = true;
    bool leftPrinted = false;
    readLayer(right, rightLift_, &r, rightMoves);
    readLayer(left, leftLift_, &l, leftMoves);
    for (;;) {
        // A layer that lays nothing (a program's height change over an empty layer) is left
        // out: selecting its extruder would push filament and draw it back on the print.
        // Positions stay absolute, so the next layer takes the filament on from where it is.
        while (!r.lines.isEmpty() && !r.lays)
            readLayer(right, rightLift_, &r, rightMoves);
        while (!l.lines.isEmpty() && !l.lays)
            readLayer(left, leftLift_, &l, leftMoves);
        if (r.lines.isEmpty() && l.lines.isEmpty())
            return;
        // The lower layer first; at one height the extruder in use goes on.
        const bool toRight =
            !r.lines.isEmpty() && (l.lines.isEmpty() || r.z < l.z || (r.z == l.z && onRight));
        if (toRight != onRight) {
            write(out, toRight ? resetExtrusion(true, savedLeft, savedRight)
                               : resetExtrusion(false, savedRight, savedLeft, leftPrinted));
            onRight = toRight;
            leftPrinted = leftPrinted || !toRight;
        }
        Layer& layer = toRight ? r : l;
        write(out, layer.lines);
        (toRight ? savedRight : savedLeft) = layer.e;
        readLayer(toRight ? right : left, toRight ? rightLift_ : leftLift_, &layer,
                  toRight ? rightMoves : leftMoves);
    }
}

bool SkfConverter::finish(const QString& outPath, const QString& body, const SliceParam* param,
                          const QString& thumb0Path, const QString& thumb1Path,
                          std::uint16_t flags) {
    const bool done = writeOutputFile(outPath, body, param, thumb0Path, thumb1Path, flags, &error_,
                                      shape_ ? &*shape_ : nullptr, &cause_);
    QFile::remove(body);
    return done;
}

bool SkfConverter::assemble(const QString& outPath, const char* what,
                            const std::function<void(QFile& out)>& moves, const SliceParam* param,
                            bool right, bool left, const QString& thumb0Path,
                            const QString& thumb1Path, std::uint16_t flags) {
    error_.clear();
    cause_.clear();
    zOrigin_ = 0.0;
    const QString body = bodyFor(outPath);
    try {
        QFile out(body);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw ConvertError("cannot write " + toNativePath(body) + ": " +
                               toNativePath(out.errorString()));
        write(out, startCode(param, right, left));
        moves(out);
        write(out, endCode(param, right, left, zOrigin_));
        out.close();
        if (out.error() != QFile::NoError)
            throw ConvertError("cannot write " + toNativePath(body) + ": " +
                               toNativePath(out.errorString()));
    } catch (const std::exception& e) {
        std::printf("Error In %s!\n", what);
        error_ = e.what();
        QFile::remove(body);
        return false;
    }
    return finish(outPath, body, param, thumb0Path, thumb1Path, flags);
}

bool SkfConverter::convertStartEnd(const QString& outPath, const QString& gcodePath,
                                   const SliceParam* param, bool isRight, const QString& thumb0Path,
                                   const QString& thumb1Path) {
    const auto moves = [&](QFile& out) {
        QFile in;
        openInput(in, gcodePath, isRight ? "right extruder" : "left extruder");
        long count = 0;
        RoleMarks roles;
        char line[4096];
        for (;;) {
            const qint64 n = in.readLine(line, sizeof line);
            if (n <= 0)
                break;
            if (n == sizeof line - 1 && line[n - 1] != '\n')
                throw ConvertError("the program's G-code " + toNativePath(gcodePath) +
                                   " has a line longer than " + std::to_string(n) + " bytes");
            if (roles.read(std::string_view(line, static_cast<std::size_t>(n))))
                continue;
            if (n >= 2 && line[0] == 'G' && line[1] == '1') {
                write(out, roles.due());
                write(out, QByteArray::fromRawData(line, static_cast<int>(n)));
                if (line[n - 1] != '\n')
                    write(out, QByteArray("\n"));
                ++count;
            }
        }
        if (count == 0)
            throw ConvertError("the program's G-code " + toNativePath(gcodePath) +
                               " holds no move");
        write(out, roles.close());
    };
    return assemble(outPath, "convertStartEnd", moves, param, isRight, !isRight, thumb0Path,
                    thumb1Path, gxFlags(isRight, !isRight, false, param->support != 0));
}

bool SkfConverter::convertStartEndDual(const QString& outPath, const QString& rightGcode,
                                       const QString& leftGcode, const QString& raftGcode,
                                       const SliceParam* param, const QString& thumb0Path,
                                       const QString& thumb1Path) {
    const auto moves = [&](QFile& out) {
        copyRaft(out, raftGcode, param);
        long rightMoves = 0;
        long leftMoves = 0;
        mergeLayers(out, rightGcode, leftGcode, &rightMoves, &leftMoves);
        if (rightMoves == 0)
            throw ConvertError("the right extruder program's G-code " + toNativePath(rightGcode) +
                               " holds no move");
        if (leftMoves == 0)
            throw ConvertError("the left extruder program's G-code " + toNativePath(leftGcode) +
                               " holds no move");
    };
    return assemble(outPath, "convertStartEndDual", moves, param, true, true, thumb0Path,
                    thumb1Path, gxFlags(true, true, true, param->support != 0));
}
