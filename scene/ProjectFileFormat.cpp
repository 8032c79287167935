/*
 * Names a project file's version, judges support dimensions and meters progress through such a
 * file.
 */
#include "scene/ProjectFileFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace projectfile {

int detectVersion(const char* text, size_t size) {
    const std::string header(text, strnlen(text, size));
    const auto startsWith = [&header](const char* prefix) { return header.rfind(prefix, 0) == 0; };
    // The longest prefix is tried first, since a 3100 header also begins with the two shorter
    // ones.
    if (startsWith("#Dravonteck31"))
        return kVersion3100;
    if (startsWith("#Dravonteck3"))
        return kVersion3000;
    if (startsWith("#Dravonteck"))
        return kVersion2000;
    return 0;
}

bool usableDimensions(float pillarRadius, float tipRadius, float baseRadius, int64_t segments) {
    const auto radius = [](float r) { return std::isfinite(r) && r > 0.0f && r <= kMaxRadius; };
    return radius(pillarRadius) && radius(tipRadius) && radius(baseRadius) &&
           segments >= kMinSegments && segments <= kMaxSegments;
}

ProgressMeter::ProgressMeter(ProgressCallback callback, void* user, double total)
    : callback_(callback), user_(user), total_(total) {}

void ProgressMeter::at(uint64_t position) {
    if (!callback_ || total_ <= 0.0)
        return;
    const double percent = static_cast<double>(position) / total_ * 100.0;
    // Capped before the cast, so a position past total_ still gives 99. With a total of 200,
    // position 3 gives 1 and position 200 gives 99.
    const int whole = static_cast<int>(std::min(percent, 99.0));
    if (whole <= last_)
        return;
    last_ = whole;
    callback_(whole, user_);
}

void ProgressMeter::done() {
    // Unlike at(), this reports even when the total is zero.
    if (!callback_ || last_ == 100)
        return;
    last_ = 100;
    callback_(100, user_);
}

} // namespace projectfile
