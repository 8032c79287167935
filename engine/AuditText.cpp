#include "engine/AuditText.h"

#include <cstdio>

namespace audit {

std::string mm(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string mm1(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

std::string partName(const PrintPart& part) {
    return "the part at X " + mm1(part.minX) + " to " + mm1(part.maxX) + ", Y " + mm1(part.minY) +
           " to " + mm1(part.maxY) + " of " + part.model;
}

} // namespace audit
