#pragma once

#include "engine/SliceParam.h"
#include "geometry/GxHeader.h"

#include <QString>
#include <cstdint>
#include <string>

class ModelInput;
struct PrintShape;

// The statistics of a G-code text as the preview's estimate gives them, taken in one pass
// that keeps no path: minutes, and metres of filament of the right (code 2) and left
// (code 1) extruder.
struct GcodeEstimate {
    float minutes = 0.0f;
    float right = 0.0f;
    float left = 0.0f;
    std::uint64_t moves = 0; // points of the path
};

// Estimates the G-code that input holds from its current position to its end; false when
// reading fails.
bool estimateGcode(ModelInput& input, GcodeEstimate* estimate);

// Fills every field of header from param and the sizes of the two BMP files (0 for an empty
// path or a missing file); print time and materials 0.
void initGxHeader(GxHeader* header, const SliceParam* param, const QString& thumb0Path,
                  const QString& thumb1Path, std::uint16_t flags);
// The flags word with bits 0 to 3 as given.
std::uint16_t gxFlags(bool bit0, bool bit1, bool bit2, bool bit3);
// Puts the estimate of estimateGcode into the header's print time (seconds) and materials
// (millimetres), each truncated toward zero.
void setGxStatistics(GxHeader* header, const GcodeEstimate& estimate);
// Fills print time and materials of the finished ".gx" file at path in place; 0, or -1 when
// the file cannot be read or written (it then stays unchanged).
int writeGxStatistics(const QString& path);

// Writes the ".gx" file outPath: the header of param with flags and the statistics of the
// G-code file gcodePath, the two thumbnails, then that G-code with CR LF line ends turned into
// LF. The output appears only when complete. False, with error naming the file and the cause
// and outPath untouched, when a file cannot be read or written or the G-code has no move.
bool writeGxFile(const QString& outPath, const QString& gcodePath, const SliceParam* param,
                 const QString& thumb0Path, const QString& thumb1Path, std::uint16_t flags,
                 std::string* error);
// Copies the G-code file gcodePath to outPath byte for byte; the same failures as
// writeGxFile.
bool copyGcodeFile(const QString& outPath, const QString& gcodePath, std::string* error);
// The output of a conversion: the ".gx" file of writeGxFile when outPath ends in ".gx" (in
// any case), otherwise the copy of copyGcodeFile. A print that would fail on the printer (a
// tool extruding while not heated; with shape, layers that do not fit the models) is refused
// the same way, with the fault in error, and in the user's words, without the file, in cause
// when given.
bool writeOutputFile(const QString& outPath, const QString& gcodePath, const SliceParam* param,
                     const QString& thumb0Path, const QString& thumb1Path, std::uint16_t flags,
                     std::string* error, const PrintShape* shape = nullptr,
                     std::string* cause = nullptr);
