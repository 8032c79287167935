// The planner's checks of the runs it lays out in one piece rather than layer by layer:
// tips reaching aside and the short runs of colliding columns to their merge point.

#include "support/PathPlanner.h"
#include "support/SupportSliceData.h"

#include <cmath>

bool PathPlanner::runStaysOutside(const PathPoint& from, const PathPoint& to) const {
    for (int layer = std::max(from.layer - 1, to.layer); layer >= to.layer; --layer) {
        const ClipperLib::IntPoint p =
            layer == to.layer ? ClipperLib::IntPoint(to.x, to.y) : pointAtLayer(from, to, layer);
        if (sliceData_->isInside(p, layer, false))
            return false;
    }
    return true;
}

bool PathPlanner::runKeepsPillarClear(const PathPoint& from, const PathPoint& to) const {
    ClipperLib::IntPoint onModel;
    for (int layer = std::max(from.layer - 1, to.layer); layer >= to.layer; --layer) {
        const ClipperLib::IntPoint p =
            layer == to.layer ? ClipperLib::IntPoint(to.x, to.y) : pointAtLayer(from, to, layer);
        if (sliceData_->nearestInside(p, layer, pillarRadius(), 1, &onModel))
            return false;
    }
    return true;
}

PathPoint PathPlanner::collisionPoint(const ClipperLib::IntPoint& pa,
                                      const ClipperLib::IntPoint& pb, int layer) const {
    const double dx = static_cast<double>(pb.X - pa.X);
    const double dy = static_cast<double>(pb.Y - pa.Y);
    const int64_t half = static_cast<int64_t>(std::sqrt(dx * dx + dy * dy)) / 2;
    const double drop =
        static_cast<double>(half) * metric_.tanAngle() / static_cast<double>(metric_.layerHeight());
    // Never below the platform.
    const int mergeLayer =
        std::max(0, static_cast<int>(static_cast<double>(static_cast<float>(layer)) - drop));
    return PathPoint((pa.X + pb.X) / 2, (pa.Y + pb.Y) / 2, mergeLayer);
}

bool PathPlanner::mergeStaysOutside(const PathNode& a, const ClipperLib::IntPoint& pa,
                                    const PathNode& b, const ClipperLib::IntPoint& pb,
                                    int layer) const {
    // A merged column runs on to the merge point from its last point, or from where it
    // stands on the layer when the detaching fixes that first; when its last point lies no
    // higher than the merge point, that point is moved onto the merge point's x and y. The
    // columns were routed clear of the model only towards their old targets.
    const PathPoint point = collisionPoint(pa, pb, layer);
    for (const auto& [node, position] : {std::make_pair(&a, PathPoint(pa.X, pa.Y, layer)),
                                         std::make_pair(&b, PathPoint(pb.X, pb.Y, layer))}) {
        const PathPoint& last = node->lastPoint();
        if (last.layer > point.layer) {
            if (!runStaysOutside(last, point) || !runStaysOutside(position, point))
                return false;
            continue;
        }
        const PathPoint moved(point.x, point.y, last.layer);
        const size_t n = node->points.size();
        if (!runStaysOutside(n >= 2 ? node->points[n - 2] : moved, moved))
            return false;
    }
    return true;
}
