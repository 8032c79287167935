/*
 * Builds the fixed command text that goes before and after a print's moves from the values of a
 * PrinterCodeJob. The start text sets the temperatures first, homes and moves the head, and only
 * then waits for the heated tools. The end text switches off the tools flagged as heated, so both
 * texts need the same flags.
 */
#include "engine/PrinterCode.h"

#include <cstdio>

namespace {

// The motor current of an extruder: low when it does not print, lower for material 1.
int motorCurrent(bool heated, int material) {
    return !heated ? 20 : material == 1 ? 80 : 100;
}

} // namespace

std::string printerStartText(const PrinterCodeJob& job) {
    std::string code = "M140 S" + std::to_string(job.platformTemp) + "\n";
    for (int tool = 0; tool < 2; ++tool) {
        if (job.heated[tool])
            code += "M104 S" + std::to_string(job.temp[tool]) + " T" + std::to_string(tool) + "\n";
    }
    code += "G90\nG28\nM132 X Y Z A B\nG1 Z100 F3300\nG1 X-110.5 Y-74 F6000\nM7\n";
    const std::string rightWait = job.heated[0] ? "M6 T0\n" : "";
    const std::string leftWait = job.heated[1] ? "M6 T1\n" : "";
    // An unheated tool's wait is empty, so the order matters only when both tools heat.
    code += job.rightFirst ? rightWait + leftWait : leftWait + rightWait;
    if (job.fan)
        code += "M106\n";
    code += "M907 X100 Y100 Z40 A" + std::to_string(motorCurrent(job.heated[0], job.material[0])) +
            " B" + std::to_string(motorCurrent(job.heated[1], job.material[1])) + "\n";
    code += "G1 Z0.6 F3300\nG4 P2000\n";
    code += job.firstTool == 1 ? "M108 T1\n" : "M108 T0\n";
    return code;
}

std::string printerEndText(const PrinterCodeJob& job) {
    std::string code;
    if (job.fan)
        code += "M107\n";
    if (job.heated[1])
        code += "M104 S0 T1\n";
    if (job.heated[0])
        code += "M104 S0 T0\n";
    // The top of the volume, 140 mm, in the coordinate the moves left: two decimals at most.
    char lift[32];
    // With zOrigin 0 this gives "140.00", trimmed to "140."; the point then goes too, leaving
    // "140". With 0.25 it stays "139.75".
    std::snprintf(lift, sizeof lift, "%.2f", 140.0 - job.zOrigin);
    std::string top = lift;
    top.erase(top.find_last_not_of('0') + 1);
    if (top.back() == '.')
        top.pop_back();
    code += "M140 S0\nG1 Z" + top + " F3300\nG28 X0 Y0\nM132 X Y Z A B\nG91\nM18\n";
    return code;
}
