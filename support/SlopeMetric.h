#pragma once

#include "support/SupportPath.h"

#include <cstdint>

// The planner's measures in microns: the height of a number of layers and how far a column
// may lean sideways while it descends (tanAngle per unit of height).
class SlopeMetric {
public:
    SlopeMetric(float layerHeight, float tanAngle);

    // The height of one layer, rounded to whole microns.
    int64_t layerHeight() const { return layerMicrons_; }
    // The height of n layers, the product formed in millimetres first.
    int64_t height(int layers) const;
    // The horizontal distance a column covers while it descends over n layers.
    float gap(int layers) const;
    float tanAngle() const { return tanAngle_; }

    // The horizontal distance of a and b; on different layers, plus (withGap) or minus the
    // gap over their layer difference: the pairing distance of two columns, or the distance
    // still left once the upper point has come down to the lower one's layer.
    int64_t slopeDistance(const PathPoint& a, const PathPoint& b, bool withGap) const;

private:
    float layerHeightMm_;
    float tanAngle_;
    int64_t layerMicrons_;
};
