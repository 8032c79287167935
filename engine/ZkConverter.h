#pragma once

#include "engine/SliceParam.h"
#include "printcheck/PrintAudit.h"

#include <QString>
#include <optional>
#include <string>

// Delivers zkslicer's G-code as the requested output: a byte-for-byte copy for a G-code
// output, or a ".gx" printer file (the suffix in any case) with header and thumbnails.
class ZkConverter {
public:
    // right, left and supports: which mesh files the request exported. True when the output
    // was written whole; false, with error() naming the file and the cause and the output
    // not written, when the G-code is missing, holds no move or a file cannot be written.
    bool convert(const QString& outPath, const QString& gcodePath, bool right, bool left,
                 bool supports, const SliceParam* param, const QString& thumb0Path,
                 const QString& thumb1Path);
    const std::string& error() const { return error_; }
    // The failure in the user's words: the print check's fault without the files, or error().
    const std::string& cause() const { return cause_.empty() ? error_ : cause_; }
    // The heights the models promise: an output whose layers do not fit them is refused.
    void setShape(const PrintShape& shape) { shape_ = shape; }

private:
    std::string error_;
    std::string cause_;
    std::optional<PrintShape> shape_;
};
