/*
 * Formats lengths and bounding boxes as English phrases; partName and modelName share place, which
 * gives the X and Y ranges to one decimal, so 12.34 reads 12.3.
 */
#include "engine/AuditText.h"

#include <cstdio>

namespace audit {

std::string mm(double v) {
    char buf[32];
    // snprintf cuts a text longer than 31 characters instead of overrunning buf.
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

} // namespace audit
