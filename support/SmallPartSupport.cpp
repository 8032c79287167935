#include "support/SmallPartSupport.h"

#include "geometry/MathConst.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// How far a pad ends under the part, in layers less this, mm: the part's first layer is cut
// within a layer over the part's underside, and the layer two below it then lies in the pad.
constexpr double kUnderLayer = 0.02;
// Pads lower than this, mm, hold no layer worth laying.
constexpr double kLowestPad = 0.05;
// Points of a disc probed around its centre: the centre, then rings at these shares of the
// radius with this many points.
constexpr double kRings[] = {0.5, 1.0};
constexpr int kRingPoints = 12;

double mm(int64_t microns) {
    return static_cast<double>(microns) / 1000.0;
}

} // namespace

SmallPartSupport::SmallPartSupport(const SupportParam& param, const VerticalProbe& probe)
    : param_(param), probe_(probe) {}

bool SmallPartSupport::freeDisc(const PathPoint& contact, double* ground, double* ceiling) const {
    const double x = mm(contact.x);
    const double y = mm(contact.y);
    // Under the contact nothing of the models lies at the height of the layer below's cut.
    const double z = (contact.layer - 0.5) * param_.layerHeight;
    const double radius = 0.5 * param_.pillarDiameter;
    *ground = 0.0;
    *ceiling = 1e9;
    auto probe = [&](double px, double py) {
        double below = 0.0;
        double above = 0.0;
        if (!probe_.freeSpan(px, py, z, &below, &above))
            return false;
        *ground = std::max(*ground, below);
        *ceiling = std::min(*ceiling, above);
        return true;
    };
    if (!probe(x, y))
        return false;
    for (double share : kRings) {
        for (int k = 0; k < kRingPoints; ++k) {
            const double angle = k * math::kTwoPi / kRingPoints;
            if (!probe(x + share * radius * std::cos(angle), y + share * radius * std::sin(angle)))
                return false;
        }
    }
    return true;
}

bool SmallPartSupport::nearLaid(double x, double y) const {
    const double apart = param_.pillarDiameter + 0.2;
    return std::any_of(laid_.begin(), laid_.end(), [&](const std::pair<double, double>& p) {
        return std::hypot(p.first - x, p.second - y) < apart;
    });
}

void SmallPartSupport::plan(const std::vector<SupportPath>& contacts,
                            const std::vector<PathNodePtr>& roots) {
    // The contacts that columns start on.
    std::set<Key> columns;
    std::vector<PathNodePtr> pending(roots.begin(), roots.end());
    while (!pending.empty()) {
        const PathNodePtr node = pending.back();
        pending.pop_back();
        if (node->topOnModel && node->points.size() >= 2)
            columns.insert(keyOf(node->firstPoint()));
        for (const PathNodePtr& child : {node->firstChild(), node->secondChild()})
            if (child)
                pending.push_back(child);
    }
    std::vector<size_t> order;
    for (size_t i = 0; i < contacts.size(); ++i)
        if (!contacts[i].points.empty())
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return contacts[a].points.front().layer < contacts[b].points.front().layer;
    });
    const double h = param_.layerHeight;
    const double tallestPad = (2 * param_.tipLayers + 2) * h;
    std::set<Key> seen;
    for (size_t i : order) {
        const SupportPath& contact = contacts[i];
        const PathPoint& p = contact.points.front();
        if (!seen.insert(keyOf(p)).second)
            continue;
        const double x = mm(p.x);
        const double y = mm(p.y);
        if (columns.count(keyOf(p)) != 0)
            continue;
        double ground = 0.0;
        double ceiling = 0.0;
        if (nearLaid(x, y) || !freeDisc(p, &ground, &ceiling))
            continue;
        const double top = ceiling - h + kUnderLayer;
        if (top - ground < kLowestPad || top - ground > tallestPad)
            continue;
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        pads_.push_back({Vec3(fx, fy, static_cast<float>(top)),
                         Vec3(fx, fy, static_cast<float>(ground)), contact.model});
        laid_.emplace_back(x, y);
    }
}
