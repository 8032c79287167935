#pragma once

#include "geometry/GcodePoint.h"
#include "geometry/TimeEstimator.h"

// The estimate of GcodeStats taken point by point, in path order, so that a file's
// statistics need no more memory than the planner's look-ahead: adding the points of a path
// one by one and finishing gives the same numbers as GcodeStats::estimate of the whole path.
class GcodeStatsBuilder {
public:
    // Points with a negative extrusion are left out, as in the estimate.
    void add(const GcodePoint& point);
    // Ends every extruder's path; the builder is spent afterwards.
    void finish(float* minutes, float* materialCode1, float* materialCode2);

private:
    // [0] extruder code 1 (and any stray code), [1] extruder code 2; each planned on its own.
    TimeEstimator estimators_[2];
    double lastExtrusion_[2] = {0.0, 0.0};
};
