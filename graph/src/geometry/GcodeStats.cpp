/*
 * Turns a list of G-code points into a print time in minutes and a material figure for each of two
 * extruders. The constructor that takes points leaves all the work to estimate, while the other
 * one stores the figures it is given.
 */
#include "geometry/GcodeStats.h"

#include "geometry/TimeEstimator.h"

GcodeStats::GcodeStats(float printTime, float materialCode1, float materialCode2)
    : printTime_(printTime), material_{materialCode1, materialCode2} {}

GcodeStats::GcodeStats(const std::vector<GcodePoint>& points) {
    estimate(points);
}

float GcodeStats::material(const int& extruderCode) const {
    return extruderCode == 1 ? material_[0] : material_[1];
}

void GcodeStats::estimate(const std::vector<GcodePoint>& points) {
    // Index 0 plans extruder code 1 (and any stray code), index 1 extruder code 2; each
    // extruder's moves are planned on their own.
    TimeEstimator estimators[2];
    double lastExtrusion[2] = {0.0, 0.0};
    for (const GcodePoint& point : points) {
        // Points with a negative extrusion count neither for time nor for material.
        if (point.extrusion < 0.0) {
            continue;
        }
        const int k = point.extruderCode == 2 ? 1 : 0;
        estimators[k].addMove(point);
        // Overwritten, not summed: the last value per extruder is its total, so 1500 ends up as
        // 1.5 below.
        lastExtrusion[k] = point.extrusion;
    }
    const double seconds = estimators[0].totalTime() + estimators[1].totalTime();
    printTime_ = static_cast<float>(seconds / 60.0);
    material_[0] = static_cast<float>(lastExtrusion[0] * 0.001);
    material_[1] = static_cast<float>(lastExtrusion[1] * 0.001);
}
