#include "support/PathPlanner.h"

#include "geometry/MathConst.h"
#include "support/IntPolygon.h"
#include "support/SupportSliceData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The built-in layer height in microns times the target drop at the built-in slope.
int64_t initialMaxStep(const SupportParam& param) {
    const SlopeMetric metric(param.layerHeight, 1.0f);
    return static_cast<int64_t>(static_cast<float>(metric.layerHeight()) *
                                (PathPlanner::targetDropLayers * 1.0f));
}

// v rounded toward zero, as a conversion does, but without switching the rounding mode of the
// x87 unit for it (slow, and paid twice on every column of every layer): rounded to the
// nearest double first, then set right where that passed a whole number. Exact for all v
// below 2^53.
int64_t truncated(long double v) {
    int64_t c = static_cast<int64_t>(static_cast<double>(v));
    if (v >= 0.0L) {
        if (static_cast<long double>(c) > v)
            --c;
    } else if (static_cast<long double>(c) < v) {
        ++c;
    }
    return c;
}

} // namespace

void appendPoint(PathNode& node, const PathPoint& p) {
    if (node.points.empty() || node.points.back() != p)
        node.points.push_back(p);
}

PathPlanner::PathPlanner()
    : metric_(param_.layerHeight, 1.0f), maxStep_(initialMaxStep(param_)),
      sliceData_(&SupportSliceData::instance()) {}

PathPlanner::~PathPlanner() = default;

void PathPlanner::setParam(const SupportParam& param) {
    param_ = param;
    const float radians = param.overhangAngle * math::kDegToRad;
    const float tanAngle = static_cast<float>(std::tan(radians));
    metric_ = SlopeMetric(param.layerHeight, tanAngle);
}

int PathPlanner::pillarRadius() const {
    return static_cast<int>(micronsFromMm(param_.pillarDiameter * 0.5f));
}

int PathPlanner::tipRadius() const {
    return static_cast<int>(micronsFromMm(param_.tipDiameter * 0.5f));
}

int64_t PathPlanner::pairingReach(const std::vector<PathNodePtr>& candidates) const {
    // A merge of two columns whose higher last point lies on layer t drops at least half of
    // their pairing distance at the slope, and must stay at or above the base layers; so
    // their distance is at most twice the reach over t - baseLayers layers. Merged targets
    // lie lower than their columns. One layer, a micron per layer and a relative margin more
    // cover the rounding.
    int top = -1;
    for (const PathNodePtr& node : candidates)
        top = std::max(top, node->lastPoint().layer);
    const double layers = static_cast<double>(top) - param_.baseLayers + 1.0;
    if (layers <= 0.0)
        return -1;
    const double micronsPerLayer = std::max(static_cast<double>(metric_.layerHeight()),
                                            static_cast<double>(param_.layerHeight) * 1000.0) +
                                   1.0;
    const double reach = 2.0 * layers * micronsPerLayer / metric_.tanAngle() * (1.0 + 1e-5) + 64.0;
    return reach < 9.0e18 ? static_cast<int64_t>(reach) : std::numeric_limits<int64_t>::max();
}

PathNodePtr PathPlanner::makeNode(const SupportPath& record) {
    // The node and its count of references in one block.
    const PathNodePtr node = PathNodePtr::create(record);
    node->setIndex(static_cast<int>(made_.size()));
    made_.push_back(node);
    return node;
}

PathNodePtr PathPlanner::makeNode(const PathPoint& point, const QSharedPointer<FaceModel>& model) {
    SupportPath record;
    record.points.push_back(point);
    record.topOnModel = false;
    record.model = model;
    return makeNode(record);
}

int PathPlanner::run(const std::vector<SupportPath>& contactPoints, std::vector<PathNodePtr>& out,
                     ProgressCallback callback, void* user, int from, int to) {
    if (contactPoints.empty())
        return 0;
    roots_.clear();
    made_.clear();
    try {
        throwIfAborted();
        std::vector<SupportPath> records = contactPoints;
        initNodes(records);
        const int start = from + (to - from) / 10;
        if (callback)
            callback(start, user);
        planLayers(records, callback, user, start, to);
        throwIfAborted();
        simplifyTrees();
        trimRoots();
    } catch (const Aborted&) {
        // Child links own and parent links do not: with these two lists gone every node
        // goes.
        roots_.clear();
        made_.clear();
        return kAborted;
    }
    out = roots_;
    // The trees now hold their nodes; what no tree reaches goes.
    made_.clear();
    return 0;
}

ClipperLib::IntPoint PathPlanner::pointAtLayer(const PathPoint& a, const PathPoint& b, int layer) {
    // On one layer the line has no height to interpolate over.
    if (layer == a.layer || a.layer == b.layer)
        return ClipperLib::IntPoint(a.x, a.y);
    const float t = static_cast<float>(static_cast<double>(layer - a.layer) /
                                       static_cast<double>(b.layer - a.layer));
    const long double x = static_cast<long double>(b.x - a.x) * t + a.x;
    const long double y = static_cast<long double>(b.y - a.y) * t + a.y;
    return ClipperLib::IntPoint(truncated(x), truncated(y));
}

PathPoint PathPlanner::pathPointAtLayer(const PathPoint& a, const PathPoint& b, int layer) {
    const ClipperLib::IntPoint p = pointAtLayer(a, b, layer);
    return PathPoint(p.X, p.Y, layer);
}

ClipperLib::IntPoint PathPlanner::positionAt(const PathNode& node, int layer) {
    const PathNodePtr parent = node.parent();
    return parent ? pointAtLayer(node.lastPoint(), parent->firstPoint(), layer)
                  : ClipperLib::IntPoint(node.lastPoint().x, node.lastPoint().y);
}

bool PathPlanner::isPathClear(const std::vector<PathPoint>& path) const {
    if (path.empty())
        return true;
    const int last = path.back().layer;
    if (path[0].layer - 1 <= last)
        return true;
    const size_t segments = path.size() - 1;
    size_t s = 0;
    for (int layer = path[0].layer - 1; layer > last; --layer) {
        if (layer < path[s + 1].layer)
            ++s;
        if (s >= segments)
            return true;
        const ClipperLib::IntPoint p = pointAtLayer(path[s], path[s + 1], layer);
        if (sliceData_->isInside(p, layer, true))
            return false;
    }
    return true;
}
