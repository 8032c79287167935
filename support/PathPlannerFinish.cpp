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
        if (root->lastPoint().layer > 0)
            settleFoot(root->points.back());
        const PathPoint bottom = root->lastPoint();
        // A root on the model keeps a tip's height over its foot, one on the platform a base's.
        const int extra = bottom.layer > 0 ? param_.tipLayers : param_.baseLayers;
        trimRoot(root, bottom, extra);
    }
}

void PathPlanner::settleFoot(PathPoint& bottom) const {
    // The foot is as wide as the pillar: where part of it hangs past the surface's edge, it
    // moves in, away from the corners of its outline that miss the surface, a step at a time
    // and by no more than the pillar's radius.
    constexpr int kCorners = 16;
    const int radius = pillarRadius();
    const int step = std::max(1, radius / 10);
    for (int moved = 0; moved < radius; moved += step) {
        double awayX = 0.0;
        double awayY = 0.0;
        for (int k = 0; k < kCorners; ++k) {
            const double angle = k * math::kTwoPi / kCorners;
            const ClipperLib::IntPoint corner(bottom.x + std::llround(radius * std::cos(angle)),
                                              bottom.y + std::llround(radius * std::sin(angle)));
            if (!sliceData_->isInside(corner, bottom.layer - 1, false)) {
                awayX -= std::cos(angle);
                awayY -= std::sin(angle);
            }
        }
        const double length = std::hypot(awayX, awayY);
        if (length < 1e-9)
            return;
        bottom.x += std::llround(step * awayX / length);
        bottom.y += std::llround(step * awayY / length);
    }
}

bool PathPlanner::trimRoot(const PathNodePtr& node, PathPoint bottom, int extra) {
    int sectionTop = bottom.layer + extra;
    std::vector<PathPoint>& points = node->points;
    const int span = points.front().layer - bottom.layer;
    if (node->topOnModel && bottom.layer > 0 && span <= extra) {
        // From the model above onto the model below with no room for both its tip and a whole
        // foot section, the column shares its height between the two: its tip narrows to the
        // model it holds up over the upper half. A column of less than two layers has no room
        // at all.
        sectionTop = span >= 2 ? bottom.layer + span / 2 : points.front().layer + 1;
    }
    if (points.front().layer >= sectionTop) {
        size_t k = 0;
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            if (points[i].layer >= sectionTop)
                k = i;
        }
        if (points[k].layer > 0) {
            const PathPoint upper = points[k];
            points.resize(k + 1);
            appendPoint(*node, pathPointAtLayer(upper, bottom, sectionTop));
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
