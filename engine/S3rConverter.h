#pragma once

#include "engine/SliceParam.h"
#include "printcheck/PrintAudit.h"

#include <QString>
#include <optional>
#include <string>

class QIODevice;

// Turns the Slic3r program's G-code into the requested output: the printer's start code, the
// program's moves and tool selections, and the end code, as a ".gx" printer file (the suffix
// in any case) with header, thumbnails and statistics, or as plain G-code. When only the left
// extruder prints, the program sliced for its tool 0, which becomes the printer's tool 1.
class S3rConverter {
public:
    // True when outPath was written whole. False, with error() naming the file and the cause
    // and outPath not written, when the program's G-code is missing, unreadable or holds no
    // move, or a file cannot be written.
    bool convert(const QString& outPath, const QString& gcodePath, bool rightUsed, bool leftUsed,
                 const SliceParam* param, const QString& thumb0Path, const QString& thumb1Path);
    const std::string& error() const { return error_; }
    // The failure in the user's words: the print check's fault without the files, or error().
    const std::string& cause() const { return cause_.empty() ? error_ : cause_; }
    // The heights the models promise: an output whose layers do not fit them is refused.
    void setShape(const PrintShape& shape) { shape_ = shape; }

    static QString startCode(bool rightUsed, bool leftUsed, const SliceParam* param);
    static QString endCode(bool rightUsed, bool leftUsed, const SliceParam* param);
    // Copy every line of in that begins with "G1" or "M108" to out, without the program's
    // comment; with swapTools, "M108 T0" becomes "M108 T1" and the other way round. Where the
    // comments of the extruding moves turn from the models to the program's supports ("support
    // material...") or back, a role line of PrintLayers goes before the move; a support run is
    // closed before a tool change and at the end. The number of moves with an X or Y word
    // copied, or -1 when out cannot be written.
    static qint64 copyMoves(QIODevice* out, QIODevice* in, bool swapTools = false);

private:
    std::string error_;
    std::string cause_;
    std::optional<PrintShape> shape_;
};
