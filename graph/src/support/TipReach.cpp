/*
 * Collects tips and gives, for a layer, the discs in which a sphere of radius reach_ around each
 * tip cuts that layer, for tips on it or below. Tips must be added in rising order of layer, since
 * the search stops at the first one above. Layers must be asked for in rising order too, because
 * first_ moves past tips out of reach and never goes back.
 */
#include "support/TipReach.h"

#include <cmath>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

// A regular polygon inscribed in the disc: everything inside it is within the radius.
constexpr int kDiscCorners = 16;

} // namespace

TipReach::TipReach(int64_t reach, int32_t layerHeight) : reach_(reach), layerHeight_(layerHeight) {}

void TipReach::add(const PathPoint& tip) {
    tips_.push_back(tip);
}

void TipReach::discsOn(int32_t layer, const IntBox& box, Paths& out) {
    if (layerHeight_ <= 0)
        return;
    // With a reach of 1000 and layers of 300 this is 3, so a tip on layer 4 is dropped from layer
    // 8 on.
    const int64_t below = reach_ / layerHeight_;
    while (first_ < tips_.size() && tips_[first_].layer + below < layer)
        ++first_;
    for (size_t k = first_; k < tips_.size(); ++k) {
        const PathPoint& tip = tips_[k];
        if (tip.layer > layer)
            break;
        const double rise = static_cast<double>(layer - tip.layer) * layerHeight_;
        // By Pythagoras, a reach of 5000 at a rise of 3000 leaves a radius of 4000.
        const double radius2 = static_cast<double>(reach_) * reach_ - rise * rise;
        if (radius2 <= 0.0)
            continue;
        const int64_t radius = static_cast<int64_t>(std::sqrt(radius2));
        if (tip.x + radius < box.minX || tip.x - radius > box.maxX || tip.y + radius < box.minY ||
            tip.y - radius > box.maxY)
            continue;
        Path disc;
        for (int i = 0; i < kDiscCorners; ++i) {
            const double a = 2.0 * 3.141592653589793 * i / kDiscCorners;
            disc.emplace_back(tip.x + std::llround(radius * std::cos(a)),
                              tip.y + std::llround(radius * std::sin(a)));
        }
        out.push_back(std::move(disc));
    }
}
