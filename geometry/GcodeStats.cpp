/*
 * Holds a print's time and filament, taken as given or worked out by passing the points in path
 * order through a builder.
 */
#include "geometry/GcodeStats.h"

#include "geometry/GcodeStatsBuilder.h"

GcodeStats::GcodeStats(float printTime, float materialCode1, float materialCode2)
    : printTime_(printTime), material_{materialCode1, materialCode2} {}

GcodeStats::GcodeStats(const std::vector<GcodePoint>& points) {
    estimate(points);
}

float GcodeStats::material(const int& extruderCode) const {
    return extruderCode == 1 ? material_[0] : material_[1];
}

void GcodeStats::estimate(const std::vector<GcodePoint>& points) {
    // A fresh builder for each estimate, because finish leaves it spent.
    GcodeStatsBuilder builder;
    for (const GcodePoint& point : points) {
        builder.add(point);
    }
    builder.finish(&printTime_, &material_[0], &material_[1]);
}
