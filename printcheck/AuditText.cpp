/*
 * Builds the shared wording of the messages from numbers fixed to one or two decimals. place()
 * words a box's position for both partName() and modelName(), and leftOut() builds its sentence on
 * the latter.
 */
#include "printcheck/AuditText.h"

#include <cstdio>

namespace audit {

std::string mm(double v) {
    char buf[32];
    // A text longer than 31 characters is cut off rather than written past the buffer.
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string mm1(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

namespace {

std::string place(const PrintPart& box) {
    return "at X " + mm1(box.minX) + " to " + mm1(box.maxX) + ", Y " + mm1(box.minY) + " to " +
           mm1(box.maxY);
}

} // namespace

std::string partName(const PrintPart& part) {
    return "the part " + place(part) + " of " + part.model;
}

std::string modelName(const PrintPart& model) {
    return "the model " + model.model + " " + place(model);
}

std::string toolName(int tool) {
    // Every number but 0 gets the T1 wording.
    return tool == 0 ? "T0 (the right extruder)" : "T1 (the left extruder)";
}

std::string leftOut(const PlacedModel& model) {
    // Both wordings must read on after "is". Only the one for a model that is not required gives
    // the volume, where less than 0.005 shows as 0.00.
    const std::string why = model.required
                                ? "too thin to print: no section of it is wide enough for the "
                                  "program's beads"
                                : "not printed at all: it is too thin for the program's beads (" +
                                      mm(model.whole.volume) + " cubic mm of solid in all)";
    return modelName(model.whole) + " is " + why + ", and the program left it out";
}

} // namespace audit
