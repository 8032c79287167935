#pragma once

#include "printcheck/PrintPart.h"

#include <string>

// The words the print check's messages share.
namespace audit {

// A length or height in mm to two decimals, and to one.
std::string mm(double v);
std::string mm1(double v);
// A height kept in hundredths of a millimetre, in mm.
inline double height(long key) {
    return key / 100.0;
}
// "the part at X a to b, Y c to d of MODEL".
std::string partName(const PrintPart& part);
// "the model MODEL at X a to b, Y c to d", of the box of part, which stands for the model.
std::string modelName(const PrintPart& model);
// "T0 (the right extruder)" or "T1 (the left extruder)".
std::string toolName(int tool);
// Why the program left out a model none of whose required parts it can print: the model named,
// too thin for the program's beads.
std::string leftOut(const PlacedModel& model);

} // namespace audit
