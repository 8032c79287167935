#pragma once

#include "geometry/GcodePoint.h"

#include <vector>

// What the G-code preview shows about a print: its time in minutes and the filament of each
// extruder in metres, either given (from a ".gx" header) or estimated from the path.
class GcodeStats {
public:
    GcodeStats(float printTime, float materialCode1, float materialCode2);
    explicit GcodeStats(const std::vector<GcodePoint>& points);

    float printTime() const { return printTime_; }
    // Extruder code 1 gives the left extruder's filament, any other code the right one's.
    float material(const int& extruderCode) const;

    // Plans every extruder's moves like the printer does and adds up their times; the
    // filament of a code is the extrusion of its last point. Points with a negative
    // extrusion are left out. An empty path gives zeros.
    void estimate(const std::vector<GcodePoint>& points);

private:
    float printTime_ = 0.0f;
    float material_[2] = {0.0f, 0.0f}; // [0] extruder code 1, [1] extruder code 2
};
