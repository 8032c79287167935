/*
 * Splits a path by extruder, plans each share on its own and adds the two times at the end.
 */
#include "geometry/GcodeStatsBuilder.h"

void GcodeStatsBuilder::add(const GcodePoint& point) {
    if (point.extrusion < 0.0) {
        return;
    }
    const int k = point.extruderCode == 2 ? 1 : 0;
    estimators_[k].addMove(point);
    // Extrusion is cumulative, so the last value is already the total.
    lastExtrusion_[k] = point.extrusion;
}

void GcodeStatsBuilder::finish(float* minutes, float* materialCode1, float* materialCode2) {
    const double seconds = estimators_[0].totalTime() + estimators_[1].totalTime();
    *minutes = static_cast<float>(seconds / 60.0);
    *materialCode1 = static_cast<float>(lastExtrusion_[0] * 0.001);
    *materialCode2 = static_cast<float>(lastExtrusion_[1] * 0.001);
}
