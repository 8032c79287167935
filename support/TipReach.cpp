/*
 * Keeps the tips in layer order and turns those near enough below a layer into discs, with first_
 * as a mark that only moves forward.
 */
#include "support/TipReach.h"

#include "support/PolygonOps.h"

#include <cmath>

using ClipperLib::Paths;

TipReach::TipReach(int64_t reach, int32_t layerHeight) : reach_(reach), layerHeight_(layerHeight) {}

void TipReach::add(const PathPoint& tip) {
    tips_.push_back(tip);
}

void TipReach::discsOn(int32_t layer, const IntBox& box, Paths& out) {
    if (layerHeight_ <= 0)
        return;
    const int64_t below = reach_ / layerHeight_;
    // A tip passed over here is not looked at again, so asking for a lower layer afterwards would
    // miss it.
    while (first_ < tips_.size() && tips_[first_].layer + below < layer)
        ++first_;
    for (size_t k = first_; k < tips_.size(); ++k) {
        const PathPoint& tip = tips_[k];
        if (tip.layer > layer)
            break;
        // With a reach of 500 and layers of 100, a tip three layers below has a rise of 300, which
        // leaves a radius of 400.
        const double rise = static_cast<double>(layer - tip.layer) * layerHeight_;
        const double radius2 = static_cast<double>(reach_) * reach_ - rise * rise;
        if (radius2 <= 0.0)
            continue;
        const int64_t radius = static_cast<int64_t>(std::sqrt(radius2));
        if (tip.x + radius < box.minX || tip.x - radius > box.maxX || tip.y + radius < box.minY ||
            tip.y - radius > box.maxY)
            continue;
        out.push_back(inscribedDisc(tip.x, tip.y, static_cast<double>(radius)));
    }
}
