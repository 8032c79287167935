// The finishing of the planned trees: single children joined, each root's last section
// trimmed to the height of its tip or foot.

#include "geometry/MathConst.h"
#include "support/PathPlanner.h"
#include "support/SupportSliceData.h"

#include <cmath>

namespace {

// Whether p continues the straight run through prev and last.
bool continuesRun(const PathPoint& prev, const PathPoint& last, const PathPoint& p) {
    const int64_t dl1 = static_cast<int64_t>(last.layer) - prev.layer;
    const int64_t dl2 = static_cast<int64_t>(p.layer) - last.layer;
    return (p.x - last.x) * dl1 == (last.x - prev.x) * dl2 &&
           (last.y - prev.y) * dl2 == (p.y - last.y) * dl1;
}

// Makes node and its only child one column: the child's points, then the node's below the
// junction, corners on a straight run through the junction dropped.
void joinChild(PathNode& node, const PathNodePtr& self, const PathNode& child) {
    std::vector<PathPoint> joined = child.points;
    for (size_t i = 1; i < node.points.size(); ++i) {
        const PathPoint& p = node.points[i];
        const size_t n = joined.size();
        if (n >= 2 && continuesRun(joined[n - 2], joined[n - 1], p))
            joined.back() = p;
        else
            joined.push_back(p);
    }
    node.points.swap(joined);
    if (const PathNodePtr first = child.firstChild()) {
        node.setFirstChild(first);
        first->setParent(self);
    }
    if (const PathNodePtr second = child.secondChild()) {
        node.setSecondChild(second);
        second->setParent(self);
    }
    node.topOnModel = child.topOnModel;
}

} // namespace

void PathPlanner::simplifyTrees() {
    const size_t count = roots_.size();
    for (size_t i = 0; i < count; ++i)
        simplifyTree(roots_[i]);
}

void PathPlanner::simplifyTree(const PathNodePtr& root) {
    // An explicit stack: trees can be deeper than the call stack allows.
    std::vector<PathNodePtr> pending{root};
    while (!pending.empty()) {
        const PathNodePtr node = pending.back();
        pending.pop_back();
        // A target that only one column reached is no junction.
        for (;;) {
            const PathNodePtr first = node->firstChild();
            const PathNodePtr second = node->secondChild();
            if (bool(first) == bool(second))
                break;
            if (first)
                node->setFirstChild(PathNodePtr());
            else
                node->setSecondChild(PathNodePtr());
            joinChild(*node, node, first ? *first : *second);
        }
        if (const PathNodePtr second = node->secondChild())
            pending.push_back(second);
        if (const PathNodePtr first = node->firstChild())
            pending.push_back(first);
    }
}

void PathPlanner::trimRoots() {
    std::vector<PathNodePtr> planned;
    planned.swap(roots_);
    for (const PathNodePtr& root : planned) {
        // A root on the model keeps a tip's height over its foot, one on the platform a base's.
        const int extra = root->lastPoint().layer > 0 ? param_.tipLayers : param_.baseLayers;
        if (root->lastPoint().layer > 0)
            root->points.back() = settledFoot(*root, extra);
        trimRoot(root, root->lastPoint(), extra);
    }
}

int PathPlanner::cornersOffSurface(const PathPoint& foot) const {
    // A corner a layer over the surface still stands: the programs lay it on the beads of the
    // layer below, as on a gentle slope.
    constexpr int kCorners = 16;
    const int radius = pillarRadius();
    int off = 0;
    for (int k = 0; k < kCorners; ++k) {
        const double angle = k * math::kTwoPi / kCorners;
        const ClipperLib::IntPoint corner(foot.x + std::llround(radius * std::cos(angle)),
                                          foot.y + std::llround(radius * std::sin(angle)));
        if (!sliceData_->isInside(corner, foot.layer - 1, false) &&
            !sliceData_->isInside(corner, foot.layer - 2, false))
            ++off;
    }
    return off;
}

bool PathPlanner::reaches(const PathPoint& upper, const PathPoint& lower) const {
    if (lower.layer >= upper.layer)
        return false;
    // A few microns short of the slope: the section top that trimming puts on the run is
    // rounded to whole microns.
    const double reach =
        static_cast<double>(metric_.height(upper.layer - lower.layer)) * metric_.tanAngle() - 4.0;
    const double dx = static_cast<double>(lower.x - upper.x);
    const double dy = static_cast<double>(lower.y - upper.y);
    return reach > 0.0 && dx * dx + dy * dy <= reach * reach && runStaysOutside(upper, lower);
}

PathPoint PathPlanner::settledFoot(const PathNode& root, int extra) const {
    // The foot is as wide as the pillar: where part of it hangs past the surface's edge, it
    // moves in, away from the corners of its outline that miss the surface, a step at a time
    // and by no more than the pillar's radius. Each step stands on the surface under it,
    // which may lie higher or lower, and is taken only while the root's last section, as
    // trimming will lay it, still reaches it; the step that leaves the fewest corners off
    // the surface wins.
    constexpr int kCorners = 16;
    const PathPoint& start = root.lastPoint();
    const int radius = pillarRadius();
    const int step = std::max(1, radius / 10);
    const int window = static_cast<int>((radius + metric_.layerHeight() - 1) /
                                        std::max<int64_t>(1, metric_.layerHeight()));
    // The routing stops a column where the model comes up on the next layer along its line,
    // which may leave its foot over a surface that is lower under the foot itself.
    PathPoint foot = start;
    const ClipperLib::IntPoint under(start.x, start.y);
    const int surface = sliceData_->surfaceLayer(under, start.layer, window);
    if (surface >= 1 && surface != start.layer) {
        const PathPoint onSurface(start.x, start.y, surface);
        if (sectionReaches(root, onSurface, extra))
            foot = onSurface;
    }
    int fewest = cornersOffSurface(foot);
    PathPoint best = foot;
    double x = static_cast<double>(foot.x);
    double y = static_cast<double>(foot.y);
    for (int moved = 0; moved < radius && fewest > 0; moved += step) {
        double awayX = 0.0;
        double awayY = 0.0;
        for (int k = 0; k < kCorners; ++k) {
            const double angle = k * math::kTwoPi / kCorners;
            const ClipperLib::IntPoint corner(foot.x + std::llround(radius * std::cos(angle)),
                                              foot.y + std::llround(radius * std::sin(angle)));
            if (!sliceData_->isInside(corner, foot.layer - 1, false) &&
                !sliceData_->isInside(corner, foot.layer - 2, false)) {
                awayX -= std::cos(angle);
                awayY -= std::sin(angle);
            }
        }
        const double length = std::hypot(awayX, awayY);
        if (length < 1e-9)
            break;
        x += step * awayX / length;
        y += step * awayY / length;
        const ClipperLib::IntPoint at(std::llround(x), std::llround(y));
        const int layer = sliceData_->surfaceLayer(at, foot.layer, window);
        if (layer < 1)
            break;
        const PathPoint next(at.X, at.Y, layer);
        if (!sectionReaches(root, next, extra))
            break;
        foot = next;
        const int off = cornersOffSurface(foot);
        if (off < fewest) {
            fewest = off;
            best = foot;
        }
    }
    return best;
}

int PathPlanner::sectionTop(const PathNode& node, const PathPoint& bottom, int extra) {
    const int span = node.firstPoint().layer - bottom.layer;
    if (node.topOnModel && bottom.layer > 0 && span <= extra) {
        // From the model above onto the model below with no room for both its tip and a whole
        // foot section, the column shares its height between the two: its tip narrows to the
        // model it holds up over the upper half. A column of less than two layers has no room
        // at all.
        return span >= 2 ? bottom.layer + span / 2 : node.firstPoint().layer + 1;
    }
    return bottom.layer + extra;
}

size_t PathPlanner::sectionStart(const PathNode& node, int top) {
    size_t k = 0;
    for (size_t i = 0; i + 1 < node.points.size(); ++i) {
        if (node.points[i].layer >= top)
            k = i;
    }
    return k;
}

const PathPoint* PathPlanner::sectionUpper(const PathNode& node, const PathPoint& bottom,
                                           int extra) {
    const int top = sectionTop(node, bottom, extra);
    if (node.firstPoint().layer < top)
        return nullptr;
    return &node.points[sectionStart(node, top)];
}

bool PathPlanner::sectionReaches(const PathNode& node, const PathPoint& foot, int extra) const {
    if (const PathPoint* upper = sectionUpper(node, foot, extra))
        return reaches(*upper, foot);
    // Too short: trimming leads its columns down to the foot instead.
    const PathNodePtr first = node.firstChild();
    const PathNodePtr second = node.secondChild();
    return (first || second) && (!first || sectionReaches(*first, foot, extra)) &&
           (!second || sectionReaches(*second, foot, extra));
}

bool PathPlanner::trimRoot(const PathNodePtr& node, PathPoint bottom, int extra) {
    const int top = sectionTop(*node, bottom, extra);
    std::vector<PathPoint>& points = node->points;
    if (points.front().layer >= top) {
        const size_t k = sectionStart(*node, top);
        if (points[k].layer > 0) {
            const PathPoint upper = points[k];
            points.resize(k + 1);
            appendPoint(*node, pathPointAtLayer(upper, bottom, top));
            appendPoint(*node, bottom);
        }
        if (points.back().layer > bottom.layer)
            points.back() = bottom;
        roots_.push_back(node);
        return true;
    }
    // Too short for the section: its columns are led down to its bottom instead.
    bool kept = false;
    for (int slot = 0; slot < 2; ++slot) {
        const PathNodePtr child = slot == 0 ? node->firstChild() : node->secondChild();
        if (!child)
            continue;
        child->bottomFlag = node->bottomFlag;
        if (trimRoot(child, bottom, extra)) {
            kept = true;
            continue;
        }
        child->setParent(PathNodePtr());
        if (slot == 0)
            node->setFirstChild(PathNodePtr());
        else
            node->setSecondChild(PathNodePtr());
    }
    return kept;
}
