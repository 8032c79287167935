/*
 * Builds the G-code text that surrounds a print's moves from the slicing parameters and from flags
 * that tell which extruders are heated. Both functions only append strings, and the order of the
 * pieces is the order in which the printer runs them. Neither checks param for null, so the caller
 * must pass valid parameters.
 */
#include "engine/src/PrinterCode.h"

namespace {

// The motor current of an extruder: low when it does not print, lower for material 1.
int motorCurrent(bool heated, int material) {
    return !heated ? 20 : material == 1 ? 80 : 100;
}

} // namespace

QString printerStartCode(const SliceParam* param, bool right, bool left, bool rightFirst,
                         bool selectLeft) {
    QString code = QString("M140 S%1\n").arg(param->platformTemp);
    if (right)
        code += QString("M104 S%1 T0\n").arg(param->rightTemp);
    if (left)
        code += QString("M104 S%1 T1\n").arg(param->leftTemp);
    code += "G90\nG28\nM132 X Y Z A B\nG1 Z100 F3300\nG1 X-110.5 Y-74 F6000\nM7\n";
    // An unheated extruder leaves an empty string, so it drops out in either order and the printer
    // does not wait for it.
    const QString rightWait = right ? "M6 T0\n" : "";
    const QString leftWait = left ? "M6 T1\n" : "";
    code += rightFirst ? rightWait + leftWait : leftWait + rightWait;
    if (param->fan)
        code += "M106\n";
    // With only the right extruder heated, on a material other than 1, this gives A100 B20.
    code += QString("M907 X100 Y100 Z40 A%1 B%2\n")
                .arg(motorCurrent(right, param->materialRight))
                .arg(motorCurrent(left, param->materialLeft));
    code += "G1 Z0.6 F3300\nG4 P2000\n";
    code += selectLeft ? "M108 T1\n" : "M108 T0\n";
    return code;
}

QString printerEndCode(const SliceParam* param, bool right, bool left) {
    QString code;
    if (param->fan)
        code += "M107\n";
    if (left)
        code += "M104 S0 T1\n";
    if (right)
        code += "M104 S0 T0\n";
    code += "M140 S0\nG1 Z140 F3300\nG28 X0 Y0\nM132 X Y Z A B\nG91\nM18\n";
    return code;
}
