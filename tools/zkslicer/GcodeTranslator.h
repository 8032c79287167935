#pragma once

#include "engine/PrinterCode.h"

#include <cstdio>
#include <string>
#include <string_view>

// What the translation needs to know about the print: the printer's start and end code's
// values (its heated extruders are the ones that print) and slic3r's tools.
struct GcodeDialect {
    PrinterCodeJob printer;
    int toolMap[2] = {0, 1}; // printer extruder of slic3r's tool 0 and tool 1
};

// Turns slic3r's G-code into the printer's dialect in one streaming pass: the printer's start
// code that every engine writes (temperatures with M104 and a T word, M140, homing, waiting
// for the platform with M7 and for the extruders with M6, motor currents, the first tool
// chosen with M108), slic3r's moves with the filament position as one absolute E per extruder
// (its G92 resets folded in), tool changes as "M108 T0"/"M108 T1", then the shared end code,
// which also stops a fan that slic3r's cooling turned on.
class GcodeTranslator {
public:
    explicit GcodeTranslator(const GcodeDialect& dialect);

    // False with a message when reading or writing fails.
    bool translate(FILE* in, FILE* out, std::string& error);

    std::string startCode() const;
    std::string endCode() const;
    PrinterCodeJob job() const;
    // Appends what one line of slic3r's output becomes (possibly nothing).
    void translateLine(std::string_view line, std::string& out);

private:
    GcodeDialect d_;
    int tool_ = 0;                   // printer extruder in use
    double lastE_[2] = {0.0, 0.0};   // slic3r's E value of each extruder
    double eOffset_[2] = {0.0, 0.0}; // added to it for the absolute position
    bool fanOn_ = false;             // slic3r's cooling turned the fan on
    bool body_ = false;              // after the first move or tool change
};
