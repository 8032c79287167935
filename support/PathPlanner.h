#pragma once

#include "geometry/Progress.h"
#include "scene/interface/SupportParam.h"
#include "support/SlopeMetric.h"
#include "support/SupportPath.h"

#include <polyclipping/clipper.hpp>

#include <atomic>
#include <cstdint>
#include <vector>

class SupportSliceData;

// Turns the contact points under the models' overhangs into trees of support columns: from
// every point a column runs down layer by layer, leaning no more than the overhang angle
// allows, steering around the models and ending on the platform or on a model below; columns
// that come near each other merge into one that continues below them. Coordinates are
// microns, heights layer indexes (layer 0 is the platform). Reads the support slice data,
// which must have been updated for the same models and parameters.
class PathPlanner {
public:
    // Layers between a free column and the target made for it.
    static constexpr int targetDropLayers = 10;

    PathPlanner();
    ~PathPlanner();
    PathPlanner(const PathPlanner&) = delete;
    PathPlanner& operator=(const PathPlanner&) = delete;

    void setParam(const SupportParam& param);
    float tanAngle() const { return metric_.tanAngle(); }
    // A flag that another thread may set to stop the planning; null for none. The flag must
    // outlive the runs.
    void setAbortFlag(const std::atomic<bool>* flag) { abortFlag_ = flag; }

    // What run returns when the abort flag stopped it.
    static constexpr int kAborted = 1;

    // Plans the trees of the contact points (each a one-point path) and replaces out with
    // their roots, the bottom column of every tree; progress goes from `from` to `to`, each
    // percent once and never back. No contact points: out and the callback are left alone.
    // 0 when planned; kAborted when the abort flag was seen set, within a fraction of a
    // second, and then out is left alone and every node planned so far is freed.
    int run(const std::vector<SupportPath>& contactPoints, std::vector<PathNodePtr>& out,
            ProgressCallback callback, void* user, int from, int to);

    // Whether a column along the path keeps its clearance from the models on every layer
    // strictly between its first and last point.
    bool isPathClear(const std::vector<PathPoint>& path) const;

    // The point of the line through a and b at the layer; a's own point when a and b lie on
    // one layer.
    static ClipperLib::IntPoint pointAtLayer(const PathPoint& a, const PathPoint& b, int layer);
    // The same as a path point on that layer.
    static PathPoint pathPointAtLayer(const PathPoint& a, const PathPoint& b, int layer);
    int64_t slopeDistance(const PathPoint& a, const PathPoint& b, bool withGap) const {
        return metric_.slopeDistance(a, b, withGap);
    }

    // Routing, layer by layer.
    void initNodes(std::vector<SupportPath>& records);
    // Where the tip of a column from the contact point may end aside, clear of the models;
    // false when nowhere within reach is.
    bool findTip(const PathPoint& contact, PathPoint* tip) const;
    // A column for every record that has its tip (two points or more), in record order.
    void makeNodes(const std::vector<SupportPath>& records, std::vector<PathNodePtr>& out);
    // Progress goes from `from` to `to`: each layer takes an even share of what is left, and
    // the first pairing (of the columns that start highest) first takes a share of its own
    // for its merges, the larger the more columns it pairs.
    void planLayers(std::vector<SupportPath>& records, ProgressCallback callback, void* user,
                    int from, int to);
    void planLayer(std::vector<PathNodePtr>& active, int layer);
    void avoidCollisions(std::vector<PathNodePtr>& active, int layer, int radius);
    // Pairs the free columns and waiting targets, nearest first, each pair under a new target.
    void mergeNodes(std::vector<PathNodePtr>& active);
    // With besideModel, for a column that came too close to a model: the run to the target
    // keeps its pillar out of the models.
    void placeTarget(const PathNodePtr& node, bool besideModel = false);
    // A clear point layers below from, within reach. With runFrom, the straight run from
    // there to the point must also stay out of the models (a tip is not routed layer by layer);
    // with keepPillarClear, the run from `from` must keep a pillar's radius from them.
    bool findTargetBelow(const PathPoint& from, int layers, PathPoint* out,
                         const PathPoint* runFrom = nullptr, bool keepPillarClear = false) const;
    void detach(PathNodePtr node, int layer);
    // Whether the straight run from `from` down to `to` stays out of the models on every
    // layer below from's, to's own included.
    bool runStaysOutside(const PathPoint& from, const PathPoint& to) const;
    // Whether a pillar along the straight run from `from` down to `to` keeps out of the models
    // on every layer below from's, to's own included.
    bool runKeepsPillarClear(const PathPoint& from, const PathPoint& to) const;
    // Where the column, instead of leaning past the slope onto a foot, can run within the slope
    // from one of its points above the layer (index from) to a place on the layer clear of the
    // models there and on the layer below, to go on down from there; false where none is.
    bool relaysClear(const PathNode& column, int layer, size_t* from, PathPoint* at) const;
    // Where two colliding columns, standing at pa and pb on the layer, merge.
    PathPoint collisionPoint(const ClipperLib::IntPoint& pa, const ClipperLib::IntPoint& pb,
                             int layer) const;
    // Whether two colliding columns, standing at pa and pb on the layer, reach their merge
    // point without entering the models.
    bool mergeStaysOutside(const PathNode& a, const ClipperLib::IntPoint& pa, const PathNode& b,
                           const ClipperLib::IntPoint& pb, int layer) const;

    // Finishing.
    void simplifyTrees();
    void simplifyTree(const PathNodePtr& node);
    void trimRoots();
    // Where the root, standing on a model, has its foot: moved in from the surface's edge and
    // onto the surface under its new place, as far as the root's last section, trimmed with
    // extra layers, reaches it within the slope and out of the models; its own foot when no
    // such move leaves less of the foot's outline off the surface.
    PathPoint settledFoot(const PathNode& root, int extra) const;
    // Whether a column may run straight from upper down to lower: leaning no more than the
    // slope allows, and out of the models on the way.
    bool reaches(const PathPoint& upper, const PathPoint& lower) const;
    // bottom is taken by value: it may be a point of node itself, which the trimming moves.
    bool trimRoot(const PathNodePtr& node, PathPoint bottom, int extra);
    // The layer where the trimming of node onto bottom starts its last section, and the index
    // of the point the section runs from.
    static int sectionTop(const PathNode& node, const PathPoint& bottom, int extra);
    static size_t sectionStart(const PathNode& node, int top);
    // The point that section runs from; null when node is too short for it and its columns
    // are led down to bottom instead.
    static const PathPoint* sectionUpper(const PathNode& node, const PathPoint& bottom, int extra);
    // Whether trimming node onto foot lays every last section it makes within the slope and
    // out of the models.
    bool sectionReaches(const PathNode& node, const PathPoint& foot, int extra) const;

    const std::vector<PathNodePtr>& roots() const { return roots_; }

private:
    // Thrown out of the routing when the abort flag is set; run catches it.
    struct Aborted {};
    void throwIfAborted() const {
        if (abortFlag_ && abortFlag_->load(std::memory_order_relaxed))
            throw Aborted();
    }

    // Reports the progress when it has reached a new whole percent.
    void reportProgress(double value);

    // A node that the planner makes: one point, not on the model.
    PathNodePtr makeNode(const PathPoint& point, const QSharedPointer<FaceModel>& model);
    PathNodePtr makeNode(const SupportPath& record);
    // Where a column stands on the layer: on the line towards its target, or at its last point.
    static ClipperLib::IntPoint positionAt(const PathNode& node, int layer);
    int pillarRadius() const;
    int tipRadius() const;
    // A pairing distance beyond which no two of the candidates, nor the targets merged from
    // them, can merge above the base layers (mergeNodes drops such pairs).
    int64_t pairingReach(const std::vector<PathNodePtr>& candidates) const;
    // Links two columns to a new target node below them.
    PathNodePtr mergeInto(const PathNodePtr& a, const PathNodePtr& b, const PathPoint& point);
    // Whether the next step of a column steers around the model or stops on it; false when
    // it stays in the active list.
    bool moveColumn(const PathNodePtr& node, int layer, std::vector<PathNodePtr>& reached);
    // A column ending on a foot: its points up to from and then the foot; kFromLast keeps its
    // points and moves its last onto the foot, kDissolved takes it apart, its own columns
    // ending on the foot in its place.
    static constexpr size_t kFromLast = static_cast<size_t>(-1);
    static constexpr size_t kDissolved = static_cast<size_t>(-2);
    struct FootRun {
        PathNodePtr column;
        size_t from;
    };
    // The deepest stage of runsToFoot: the columns up to four merges up may end on a foot.
    static constexpr int kFootStages = 5;
    // Appends how the column (or, from stage 2 on, the columns that merged into it, a stage
    // less each) runs to the foot within the slope; false where it cannot.
    bool runsToFoot(const PathNodePtr& column, const PathPoint& foot, int layer, int stage,
                    std::vector<FootRun>* runs) const;
    // Where a column standing at here on the layer, with the model too close below it, stands
    // on the model's surface, on the layer or below it, and how each of the columns ends there;
    // false where the model is a wall beside it, or lies beyond the reach of its pillar. leans
    // is set when no column reaches the foot within the slope and they lean more to stand on it.
    bool footOnSurface(const ClipperLib::IntPoint& here, int layer,
                       const std::vector<PathNodePtr>& columns, PathPoint* foot,
                       std::vector<FootRun>* runs, bool* leans) const;
    // Lays the runs onto the foot on the layer.
    static void endOnFoot(const std::vector<FootRun>& runs, const PathPoint& foot, int layer);
    // How many corners of the foot's outline, as wide as the pillar, stand on nothing within
    // a layer under it.
    int cornersOffSurface(const PathPoint& foot) const;

    SupportParam param_;
    SlopeMetric metric_;
    int64_t maxStep_;
    std::vector<PathNodePtr> roots_;
    const SupportSliceData* sliceData_;
    // Every node made during a run: a target is otherwise held only through its children's
    // (non-owning) parent links. Released when the run ends.
    std::vector<PathNodePtr> made_;
    const std::atomic<bool>* abortFlag_ = nullptr;

    // The progress of planLayers: where it stands, where it ends, what was reported last,
    // the columns it started with and whether the first pairing has had its share.
    ProgressCallback callback_ = nullptr;
    void* user_ = nullptr;
    double progress_ = 0.0;
    double progressEnd_ = 0.0;
    int reported_ = 0;
    size_t started_ = 0;
    bool firstPairingDone_ = true;
};

// Appends p unless it repeats the last point: columns hold no segments of length 0.
void appendPoint(PathNode& node, const PathPoint& p);
