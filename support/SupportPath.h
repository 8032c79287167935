#pragma once

#include "geometry/Vec3.h"

#include <QSharedPointer>
#include <QWeakPointer>
#include <cstdint>
#include <vector>

class FaceModel;

// One corner of a planned column: x and y in microns, the height as a support layer index
// (layer 0 is the platform).
struct PathPoint {
    int64_t x = 0;
    int64_t y = 0;
    int32_t layer = 0;

    PathPoint() = default;
    PathPoint(int64_t px, int64_t py, int32_t l) : x(px), y(py), layer(l) {}

    bool operator==(const PathPoint& o) const { return x == o.x && y == o.y && layer == o.layer; }
    bool operator!=(const PathPoint& o) const { return !(*this == o); }
};

// A support path: the layout makes one per contact point (a single point), the planner
// extends them downwards. Copies share the model.
struct SupportPath {
    std::vector<PathPoint> points; // from the top down
    Vec3 direction;                // the layout gives (0, 0, -1)
    bool topOnModel = true;        // the top lies on the model
    bool bottomFlag = false;       // the bottom stands on the platform or on the model
    QSharedPointer<FaceModel> model;
};

// One column of a planned tree. The child links own the columns that end on this one; the
// parent link does not own, so that trees free themselves. While planning, the planner keeps
// every node it makes alive on its own (a target node is otherwise reached only through its
// children's parent links).
class PathNode : public SupportPath {
public:
    PathNode() = default;
    explicit PathNode(const SupportPath& path) : SupportPath(path) {}

    // While planning: the node this column heads for. In a finished tree: the column that
    // continues below this one.
    QSharedPointer<PathNode> parent() const { return parent_.toStrongRef(); }
    void setParent(const QSharedPointer<PathNode>& node) { parent_ = node; }
    bool hasParent() const { return !parent_.isNull(); }
    QSharedPointer<PathNode> firstChild() const { return firstChild_; }
    void setFirstChild(const QSharedPointer<PathNode>& node) { firstChild_ = node; }
    QSharedPointer<PathNode> secondChild() const { return secondChild_; }
    void setSecondChild(const QSharedPointer<PathNode>& node) { secondChild_ = node; }

    // The order in which the planner made the node; -1 for a node it did not make. Sets of
    // nodes are ordered by it, so that plans never depend on where nodes lie in memory.
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }

    // The stamp of the planner's pass that last listed the node, so that a pass lists each
    // node once without a set of them; 0 for none.
    unsigned listedIn() const { return listedIn_; }
    void setListedIn(unsigned stamp) { listedIn_ = stamp; }

    const PathPoint& firstPoint() const { return points.front(); }
    const PathPoint& lastPoint() const { return points.back(); }

private:
    int index_ = -1;
    unsigned listedIn_ = 0;
    QWeakPointer<PathNode> parent_;
    QSharedPointer<PathNode> firstChild_;
    QSharedPointer<PathNode> secondChild_;
};

typedef QSharedPointer<PathNode> PathNodePtr;
