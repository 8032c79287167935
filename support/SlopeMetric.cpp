/*
 * Turns layer counts into micron heights and sideways reach, and joins these with flat distances
 * to compare points on different layers.
 */
#include "support/SlopeMetric.h"

#include "support/IntPolygon.h"

#include <cmath>
#include <cstdlib>

SlopeMetric::SlopeMetric(float layerHeight, float tanAngle)
    : layerHeightMm_(layerHeight), tanAngle_(tanAngle), layerMicrons_(micronsFromMm(layerHeight)) {}

int64_t SlopeMetric::height(int layers) const {
    // Multiplying before rounding keeps the error from growing: three layers of 0.1254 mm give
    // 376, not 3 * 125.
    return micronsFromMm(static_cast<float>(layers) * layerHeightMm_);
}

float SlopeMetric::gap(int layers) const {
    return static_cast<float>(static_cast<double>(height(layers)) / tanAngle_);
}

int64_t SlopeMetric::slopeDistance(const PathPoint& a, const PathPoint& b, bool withGap) const {
    const int64_t dx = b.x - a.x;
    const int64_t dy = b.y - a.y;
    const float d = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    if (a.layer == b.layer)
        return static_cast<int64_t>(d);
    const float g = gap(std::abs(a.layer - b.layer));
    // Without the gap the result turns negative once the slope covers the distance: 300 - 500
    // gives -200.
    const float total = withGap ? d + g : d - g;
    return static_cast<int64_t>(total);
}
