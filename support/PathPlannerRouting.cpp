// The layer-by-layer routing of the planner: tips, collisions, pairing, targets and moves.

#include "geometry/MathConst.h"
#include "support/ClosestPairQueue.h"
#include "support/IntPolygon.h"
#include "support/NeighbourGrid.h"
#include "support/PathPlanner.h"
#include "support/SupportSliceData.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

void removeNulls(std::vector<PathNodePtr>& list) {
    list.erase(std::remove(list.begin(), list.end(), PathNodePtr()), list.end());
}

// Layers a column needs to cover a horizontal distance at the slope. Rounded up, so that no
// merge asks a column to lean more than the overhang angle allows.
int layersToCover(float distance, float tanAngle, int64_t layerHeight) {
    const double layers =
        static_cast<double>(distance) * tanAngle / static_cast<double>(layerHeight);
    return static_cast<int>(std::ceil(layers - 1e-6));
}

// The grid of the pairing: about two columns wide.
constexpr int kPairCellsPerRadius = 4;

// How many contacts or merges pass between two looks at the abort flag within one layer.
constexpr unsigned kAbortCheckInterval = 1024;

// The most of the planning's progress that the first pairing takes, when all of many columns
// pair in it (about what it takes of the time under a large flat overhang), and the number of
// columns at which it takes half of that: a pairing of a few columns takes no time to speak
// of.
constexpr double kFirstPairingShare = 0.4;
constexpr double kPairingColumnsForHalfShare = 512.0;

} // namespace

void PathPlanner::initNodes(std::vector<SupportPath>& records) {
    const int tip = param_.tipLayers;
    unsigned visited = 0;
    for (SupportPath& record : records) {
        if (++visited % kAbortCheckInterval == 0)
            throwIfAborted();
        if (record.points.empty())
            continue;
        const int layer = record.points.back().layer - tip;
        const Vec3& d = record.direction;
        if (!(static_cast<double>(d.z) < static_cast<double>(-0.001f)) || layer < 0)
            continue;
        const float f = static_cast<float>(static_cast<double>(metric_.height(tip)) / d.z);
        const PathPoint& contact = record.points.front();
        const PathPoint straight(contact.x + static_cast<int64_t>(d.x * f),
                                 contact.y + static_cast<int64_t>(f * d.y), layer);
        if (!sliceData_->isInside(ClipperLib::IntPoint(straight.x, straight.y), layer, true) &&
            runStaysOutside(contact, straight)) {
            record.points.push_back(straight);
            continue;
        }
        PathPoint aside;
        if (findTip(contact, &aside))
            record.points.push_back(aside);
    }
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [](const SupportPath& r) { return r.points.size() < 2; }),
                  records.end());
}

bool PathPlanner::findTip(const PathPoint& contact, PathPoint* tip) const {
    // Under a wall that falls away at about the overhang angle a tip of tipLayers leans no
    // farther from the wall than the wall recedes, and never gains its clearance: there a
    // longer tip, still within the angle, does.
    const int tipLayers = param_.tipLayers;
    for (int layers = tipLayers; layers <= 2 * tipLayers && contact.layer >= layers; ++layers) {
        if (findTargetBelow(contact, layers, tip, &contact))
            return true;
    }
    return false;
}

void PathPlanner::makeNodes(const std::vector<SupportPath>& records,
                            std::vector<PathNodePtr>& out) {
    for (const SupportPath& record : records) {
        if (record.points.size() >= 2)
            out.push_back(makeNode(record));
    }
}

void PathPlanner::planLayers(std::vector<SupportPath>& records, ProgressCallback callback,
                             void* user, int from, int to) {
    std::vector<PathNodePtr> active;
    makeNodes(records, active);
    int top = -1;
    for (const SupportPath& record : records) {
        if (!record.points.empty())
            top = std::max(top, record.points.back().layer);
    }
    callback_ = callback;
    user_ = user;
    progress_ = from;
    progressEnd_ = to;
    reported_ = from;
    started_ = active.size();
    firstPairingDone_ = false;
    for (int layer = top; layer >= 1; --layer) {
        if (active.empty())
            continue;
        throwIfAborted();
        planLayer(active, layer);
        // This layer and the ones below it share what is left.
        progress_ += (progressEnd_ - progress_) / layer;
        reportProgress(progress_);
    }
    callback_ = nullptr;
    firstPairingDone_ = true;

    // What is still on its way comes straight down to the platform.
    for (const PathNodePtr& node : active) {
        const PathPoint last = node->lastPoint();
        if (last.layer <= 0)
            continue;
        const PathNodePtr parent = node->parent();
        appendPoint(*node, parent ? pathPointAtLayer(last, parent->firstPoint(), 0)
                                  : PathPoint(last.x, last.y, 0));
    }
    for (const PathNodePtr& node : active) {
        if (node->points.size() >= 2) {
            node->bottomFlag = true;
            roots_.push_back(node);
            continue;
        }
        // A target that was reached but never moved: its columns end on the platform.
        for (const PathNodePtr& child : {node->firstChild(), node->secondChild()}) {
            if (child) {
                child->bottomFlag = true;
                roots_.push_back(child);
            }
        }
    }
}

void PathPlanner::reportProgress(double value) {
    // A hair more, so that a share summed up to a whole percent reaches it.
    const int percent = static_cast<int>(value + 1e-9);
    if (callback_ && percent > reported_) {
        reported_ = percent;
        callback_(percent, user_);
    }
}

void PathPlanner::planLayer(std::vector<PathNodePtr>& active, int layer) {
    avoidCollisions(active, layer, pillarRadius());
    mergeNodes(active);

    const size_t count = active.size();
    for (size_t i = 0; i < count; ++i) {
        const PathNodePtr& node = active[i];
        if (!node->bottomFlag && node->lastPoint().layer == layer && !node->hasParent())
            placeTarget(node);
    }

    std::vector<PathNodePtr> reached;
    for (size_t i = 0; i < count; ++i) {
        const PathNodePtr& node = active[i];
        if (!node->hasParent() || node->lastPoint().layer < layer - 1)
            continue;
        // A target merged below the layer moves on from its own layer: on this one it has no
        // column to end on a foot, and nothing of it stands above the foot.
        if (node->points.size() == 1 && node->firstPoint().layer < layer)
            continue;
        if (moveColumn(node, layer, reached))
            active[i].reset();
    }
    removeNulls(active);
    // The targets reached become active, each once, in the order they were made.
    std::sort(reached.begin(), reached.end(),
              [](const PathNodePtr& a, const PathNodePtr& b) { return a->index() < b->index(); });
    reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
    active.insert(active.end(), reached.begin(), reached.end());
}

bool PathPlanner::moveColumn(const PathNodePtr& node, int layer,
                             std::vector<PathNodePtr>& reached) {
    const int next = layer - 1;
    PathNodePtr target = node->parent();
    const PathPoint& last = node->lastPoint();
    const ClipperLib::IntPoint p = pointAtLayer(last, target->firstPoint(), next);
    const ClipperLib::IntPoint here = last.layer > layer
                                          ? pointAtLayer(last, target->firstPoint(), layer)
                                          : ClipperLib::IntPoint(last.x, last.y);
    const auto fixPositionOnLayer = [&] {
        if (node->lastPoint().layer > layer)
            appendPoint(*node, pathPointAtLayer(node->lastPoint(), target->firstPoint(), layer));
    };

    const bool tooClose = sliceData_->isInside(p, next, true);
    PathPoint foot(here.X, here.Y, layer);
    const bool endsHere = node->points.size() == 1 && node->firstPoint().layer == layer;
    const auto ending = [&] {
        std::vector<PathNodePtr> columns;
        if (!endsHere)
            columns.push_back(node);
        for (const PathNodePtr& child : {node->firstChild(), node->secondChild()}) {
            if (endsHere && child)
                columns.push_back(child);
        }
        return columns;
    };
    // The next layer is model (the column stands on it, here or, where the model is met only
    // along its line, on the surface nearby), or it comes up so near that the column could
    // not pass it without cutting into it (the column stands on its surface).
    const bool met = sliceData_->isInside(p, next, false);
    std::vector<FootRun> runs;
    bool leans = false;
    if (met && !sliceData_->isInside(here, next, false) &&
        !footOnSurface(here, layer, ending(), &foot, &runs, &leans))
        runs.clear();
    const bool onFoot =
        met || (tooClose && footOnSurface(here, layer, ending(), &foot, &runs, &leans));
    // A column that would lean past the slope onto its foot goes on down elsewhere where it
    // can: from higher up it reaches farther from the model.
    size_t relayFrom = 0;
    PathPoint relayAt;
    const bool relaid =
        onFoot && leans && !endsHere && relaysClear(*node, layer, &relayFrom, &relayAt);
    if (onFoot && !relaid) {
        if (runs.empty()) {
            for (const PathNodePtr& column : ending())
                runs.push_back({column, kFromLast});
        }
        if (endsHere) {
            // A target that cannot go on: the columns that reached it end on the model.
            for (int slot = 0; slot < 2; ++slot) {
                const PathNodePtr child = slot == 0 ? node->firstChild() : node->secondChild();
                if (child)
                    detach(child, layer);
            }
        } else {
            fixPositionOnLayer();
            detach(node, layer);
        }
        endOnFoot(runs, foot, layer);
        for (const FootRun& run : runs) {
            if (run.from == kDissolved)
                continue;
            run.column->setParent(PathNodePtr());
            run.column->bottomFlag = true;
            roots_.push_back(run.column);
        }
        if (layer == 1)
            node->bottomFlag = false;
        return true;
    }
    if (relaid) {
        detach(node, layer);
        node->points.resize(relayFrom + 1);
        appendPoint(*node, relayAt);
        placeTarget(node, true);
        target = node->parent();
    } else if (tooClose) {
        // Too close to the model: keep what was reached and head somewhere clear.
        fixPositionOnLayer();
        detach(node, layer);
        placeTarget(node, true);
        target = node->parent();
    }
    if (target->firstPoint().layer != next)
        return false;
    appendPoint(*node, target->firstPoint());
    node->bottomFlag = false;
    reached.push_back(target);
    return true;
}

bool PathPlanner::runsToFoot(const PathNodePtr& column, const PathPoint& foot, int layer, int stage,
                             std::vector<FootRun>* runs) const {
    // From its last point above the layer first; then, a stage on, from any point of it
    // (higher up it reaches farther, so a foot off its line needs no steeper last step);
    // then from the columns that merged into it, which end on the foot themselves.
    bool above = false;
    for (size_t i = column->points.size(); i-- > 0;) {
        const PathPoint& q = column->points[i];
        if (q.layer <= layer)
            continue;
        above = true;
        if (reaches(q, foot)) {
            runs->push_back({column, i});
            return true;
        }
        if (stage == 0)
            break;
    }
    if (!above) {
        runs->push_back({column, kFromLast});
        return true;
    }
    const PathNodePtr first = column->firstChild();
    const PathNodePtr second = column->secondChild();
    if (stage < 2 || (!first && !second))
        return false;
    runs->push_back({column, kDissolved});
    return (!first || runsToFoot(first, foot, layer, stage - 1, runs)) &&
           (!second || runsToFoot(second, foot, layer, stage - 1, runs));
}

bool PathPlanner::footOnSurface(const ClipperLib::IntPoint& here, int layer,
                                const std::vector<PathNodePtr>& columns, PathPoint* foot,
                                std::vector<FootRun>* runs, bool* leans) const {
    // Within the pillar's radius the column would cut into the model on its way down; its foot
    // goes onto the surface, a pillar's radius in, so that the foot, as wide as the pillar,
    // stands on it whole. Where a column cannot lean that far, it goes in as far as it can,
    // onto the surface under that place: a surface lower down lets it reach farther. Each
    // stage of runsToFoot is tried on every place before the next.
    ClipperLib::IntPoint inner;
    if (!sliceData_->nearestInside(here, layer - 1, pillarRadius(), pillarRadius(), &inner))
        return false;
    const auto allRun = [&](const PathPoint& p, int stage) {
        runs->clear();
        for (const PathNodePtr& c : columns) {
            if (!runsToFoot(c, p, layer, stage, runs))
                return false;
        }
        return true;
    };
    // The places on the surface, from a pillar's radius in back towards the column, found
    // once for every stage.
    constexpr int kSteps = 10;
    std::vector<PathPoint> places;
    for (int k = kSteps; k >= 1; --k) {
        const ClipperLib::IntPoint at(here.X + (inner.X - here.X) * k / kSteps,
                                      here.Y + (inner.Y - here.Y) * k / kSteps);
        // A wall that goes on up past the column is no surface to stand on.
        const PathPoint p(at.X, at.Y, sliceData_->surfaceLayer(at, layer, param_.tipLayers));
        if (p.layer >= 1 && p.layer <= layer)
            places.push_back(p);
    }
    const auto onSurface = [&](int stage) {
        for (const PathPoint& p : places) {
            if (allRun(p, stage)) {
                *foot = p;
                return true;
            }
        }
        return false;
    };
    if (onSurface(0))
        return true;
    // Where no column can reach the surface within the slope, it still stands a tip's radius
    // in: going on down beside the model, its pillar would cut into it. Only there are the
    // columns re-laid or taken apart to reach it, and lean more where none of that does.
    ClipperLib::IntPoint onModel;
    if (!sliceData_->nearestInside(here, layer - 1, pillarRadius(), tipRadius(), &onModel) ||
        sliceData_->isInside(onModel, layer, false))
        return false;
    for (int stage = 1; stage <= kFootStages; ++stage) {
        if (onSurface(stage))
            return true;
    }
    *foot = PathPoint(onModel.X, onModel.Y, layer);
    for (int stage = 1; stage <= kFootStages; ++stage) {
        if (allRun(*foot, stage))
            return true;
    }
    runs->clear();
    for (const PathNodePtr& c : columns)
        runs->push_back({c, kFromLast});
    *leans = true;
    return true;
}

bool PathPlanner::relaysClear(const PathNode& column, int layer, size_t* from,
                              PathPoint* at) const {
    // From the lowest point above the layer up, so that as little as can be is re-laid;
    // straight under the point first, then around it at half and at nine tenths of its reach
    // (reaches keeps the run within the slope).
    constexpr int kDirections = 16;
    for (size_t i = column.points.size(); i-- > 0;) {
        const PathPoint& q = column.points[i];
        if (q.layer <= layer)
            continue;
        const double reach =
            static_cast<double>(metric_.height(q.layer - layer)) * metric_.tanAngle();
        for (const double share : {0.0, 0.5, 0.9}) {
            for (int k = 0; k < (share > 0.0 ? kDirections : 1); ++k) {
                const double angle = k * math::kTwoPi / kDirections;
                const ClipperLib::IntPoint c(q.x + std::llround(share * reach * std::cos(angle)),
                                             q.y + std::llround(share * reach * std::sin(angle)));
                const PathPoint p(c.X, c.Y, layer);
                if (!sliceData_->isInside(c, layer, true) &&
                    !sliceData_->isInside(c, layer - 1, true) && reaches(q, p)) {
                    *from = i;
                    *at = p;
                    return true;
                }
            }
        }
    }
    return false;
}

void PathPlanner::endOnFoot(const std::vector<FootRun>& runs, const PathPoint& foot, int layer) {
    for (const FootRun& run : runs) {
        PathNode& c = *run.column;
        if (run.from == kDissolved) {
            // Its columns end on the foot on their own: it holds none of them any longer.
            for (const PathNodePtr& child : {c.firstChild(), c.secondChild()}) {
                if (child)
                    child->setParent(PathNodePtr());
            }
            c.setFirstChild(PathNodePtr());
            c.setSecondChild(PathNodePtr());
            continue;
        }
        if (run.from != kFromLast) {
            c.points.resize(run.from + 1);
            appendPoint(c, foot);
        } else if (c.points.back().layer == layer) {
            c.points.back() = foot;
        }
    }
}

void PathPlanner::avoidCollisions(std::vector<PathNodePtr>& active, int layer, int radius) {
    const size_t count = active.size();
    NeighbourGrid grid(radius);
    std::vector<ClipperLib::IntPoint> positions(count);
    std::vector<char> standing(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const PathNodePtr& node = active[i];
        if (!node || node->lastPoint().layer < layer)
            continue;
        positions[i] = positionAt(*node, layer);
        standing[i] = 1;
        grid.add(static_cast<int>(i), positions[i]);
    }

    std::vector<PathNodePtr> merged;
    for (size_t i = 0; i < count; ++i) {
        if (!active[i] || !standing[i])
            continue;
        // Looked up only when a column comes near: most never do.
        PathNodePtr aTarget;
        bool targetKnown = false;
        const int j = grid.firstWithin(positions[i], [&](int k) {
            const PathNodePtr& b = active[k];
            if (!b || b == active[i])
                return false;
            if (!targetKnown) {
                aTarget = active[i]->parent();
                targetKnown = true;
            }
            // Two columns heading for the same target meet there anyway.
            if (aTarget && aTarget == b->parent())
                return false;
            // Nor are they merged through the model.
            return mergeStaysOutside(*active[i], positions[i], *b, positions[k], layer);
        });
        if (j < 0)
            continue;
        const PathNodePtr a = active[i];
        const PathNodePtr b = active[j];
        const ClipperLib::IntPoint& pa = positions[i];
        const ClipperLib::IntPoint& pb = positions[j];
        detach(a, layer);
        detach(b, layer);

        const PathPoint m = collisionPoint(pa, pb, layer);
        const int mergeLayer = m.layer;
        merged.push_back(mergeInto(a, b, m));
        for (const PathNodePtr& node : {a, b}) {
            PathPoint& last = node->points.back();
            if (last.layer > mergeLayer) {
                appendPoint(*node, m);
            } else {
                last.x = m.x;
                last.y = m.y;
            }
        }
        active[i].reset();
        active[j].reset();
    }
    removeNulls(active);
    active.insert(active.end(), merged.begin(), merged.end());
}

PathNodePtr PathPlanner::mergeInto(const PathNodePtr& a, const PathNodePtr& b,
                                   const PathPoint& point) {
    const PathNodePtr node = makeNode(point, a->model);
    node->setFirstChild(a);
    node->setSecondChild(b);
    a->setParent(node);
    b->setParent(node);
    return node;
}

void PathPlanner::mergeNodes(std::vector<PathNodePtr>& active) {
    std::vector<PathNodePtr> candidates;
    // Nodes listed in this pass carry its stamp, one that no other pass of any planner
    // uses; 0 is no pass.
    static std::atomic<unsigned> lastStamp{0};
    unsigned stamp = ++lastStamp;
    while (stamp == 0)
        stamp = ++lastStamp;
    for (const PathNodePtr& node : active) {
        if (!node->points.empty() && node->lastPoint().layer > param_.baseLayers &&
            !node->hasParent()) {
            candidates.push_back(node);
            node->setListedIn(stamp);
        }
    }
    if (candidates.empty())
        return;
    // The targets still waiting for their columns can be paired too.
    for (const PathNodePtr& node : active) {
        const PathNodePtr target = node->parent();
        if (!target || target->listedIn() == stamp)
            continue;
        target->setListedIn(stamp);
        if (!target->hasParent())
            candidates.push_back(target);
    }

    // The first pairing can take long: its merges report their share of the progress.
    double shareFrom = 0.0;
    double share = 0.0;
    if (!firstPairingDone_ && candidates.size() >= 2) {
        firstPairingDone_ = true;
        shareFrom = progress_;
        const double count = static_cast<double>(candidates.size());
        share = (progressEnd_ - progress_) * kFirstPairingShare *
                std::min(1.0, count / static_cast<double>(std::max<size_t>(started_, 1))) * count /
                (count + kPairingColumnsForHalfShare);
    }
    // Each pair taken leaves one node fewer at least.
    const double perPair = share > 0.0 ? share / static_cast<double>(candidates.size() - 1) : 0.0;

    ClosestPairQueue queue(metric_, kPairCellsPerRadius * static_cast<int64_t>(pillarRadius()),
                           pairingReach(candidates));
    for (const PathNodePtr& node : candidates)
        queue.insert(node);
    PathNodePtr a;
    PathNodePtr b;
    unsigned pairs = 0;
    while (queue.closest(&a, &b)) {
        if (++pairs % kAbortCheckInterval == 0)
            throwIfAborted();
        if (share > 0.0)
            reportProgress(shareFrom + std::min(share, perPair * pairs));
        queue.removePair(a, b);
        const float half =
            static_cast<float>(metric_.slopeDistance(a->lastPoint(), b->lastPoint(), false)) * 0.5f;
        const bool bHigher = b->lastPoint().layer > a->lastPoint().layer;
        const PathPoint& u = bHigher ? b->lastPoint() : a->lastPoint();
        const PathPoint& l = bHigher ? a->lastPoint() : b->lastPoint();
        const float ex = static_cast<float>(u.x - l.x);
        const float ey = static_cast<float>(u.y - l.y);
        const float length = std::sqrt(ex * ex + ey * ey);
        int64_t x;
        int64_t y;
        int layers;
        if (half > 0.0f) {
            // Half of what is left between them once the upper has come down to the lower.
            layers = layersToCover(half, metric_.tanAngle(), metric_.layerHeight());
            x = static_cast<int64_t>(static_cast<double>(l.x) + ex / length * half);
            y = static_cast<int64_t>(static_cast<double>(l.y) + ey / length * half);
        } else {
            // The lower lies within the upper's reach: meet halfway.
            layers = layersToCover(length * 0.5f, metric_.tanAngle(), metric_.layerHeight());
            x = (l.x + u.x) / 2;
            y = (l.y + u.y) / 2;
        }
        const int mergeLayer = l.layer - std::max(layers, 1);
        if (mergeLayer < param_.baseLayers)
            continue;
        queue.insert(mergeInto(a, b, PathPoint(x, y, mergeLayer)));
    }
    if (share > 0.0) {
        progress_ = shareFrom + share;
        reportProgress(progress_);
    }
}

void PathPlanner::placeTarget(const PathNodePtr& node, bool besideModel) {
    const PathPoint& last = node->lastPoint();
    PathPoint target;
    if (!findTargetBelow(last, targetDropLayers, &target, nullptr, besideModel))
        target = PathPoint(last.x, last.y, std::max(0, last.layer - targetDropLayers));
    const PathNodePtr made = makeNode(target, node->model);
    made->setFirstChild(node);
    node->setParent(made);
}

bool PathPlanner::findTargetBelow(const PathPoint& from, int layers, PathPoint* out,
                                  const PathPoint* runFrom, bool keepPillarClear) const {
    int lower = from.layer - layers;
    if (lower < 0) {
        layers = from.layer;
        lower = 0;
    }
    const int64_t reach =
        static_cast<int64_t>(static_cast<float>(metric_.height(layers)) * metric_.tanAngle());
    const int64_t diagonal = static_cast<int64_t>(static_cast<float>(reach) * 0.70710677f);
    out->layer = lower;

    IntBox box;
    sliceData_->layerBounds(box, from.layer, maxStep_);
    const bool left = from.x < box.minX;
    const bool right = from.x > box.maxX;
    const bool front = from.y < box.minY;
    const bool back = from.y > box.maxY;
    // A column far from the model is drawn towards it, so that it meets others, by the full
    // reach (shared between the axes when it lies off on both), unless that would take it too
    // close to a model that comes up below. A layer without any model draws nothing anywhere.
    if (!box.isEmpty() && (left || right || front || back)) {
        const int64_t step = (left || right) && (front || back) ? diagonal : reach;
        out->x = from.x + (left ? step : (right ? -step : 0));
        out->y = from.y + (front ? step : (back ? -step : 0));
        if (!sliceData_->isInside(ClipperLib::IntPoint(out->x, out->y), lower, true) &&
            (!keepPillarClear || runKeepsPillarClear(from, *out)))
            return true;
    }

    const ClipperLib::IntPoint candidates[] = {
        {from.x, from.y},
        {from.x + reach, from.y},
        {from.x - reach, from.y},
        {from.x, from.y + reach},
        {from.x, from.y - reach},
        {from.x + diagonal, from.y + diagonal},
        {from.x + diagonal, from.y - diagonal},
        {from.x - diagonal, from.y + diagonal},
        {from.x - diagonal, from.y - diagonal},
    };
    IntBox lowerBox;
    sliceData_->layerBounds(lowerBox, lower, maxStep_);
    for (const ClipperLib::IntPoint& c : candidates) {
        if (lowerBox.contains(c) && !sliceData_->isInside(c, lower, true) &&
            (!runFrom || runStaysOutside(*runFrom, PathPoint(c.X, c.Y, lower))) &&
            (!keepPillarClear || runKeepsPillarClear(from, PathPoint(c.X, c.Y, lower)))) {
            out->x = c.X;
            out->y = c.Y;
            return true;
        }
    }
    return false;
}

void PathPlanner::detach(PathNodePtr node, int layer) {
    // Down the chain of targets: each loses the column that headed for it.
    while (node) {
        const PathNodePtr target = node->parent();
        if (!target)
            return;
        PathNodePtr other;
        if (target->firstChild() == node) {
            target->setFirstChild(PathNodePtr());
            other = target->secondChild();
        } else {
            target->setSecondChild(PathNodePtr());
            other = target->firstChild();
        }
        node->setParent(PathNodePtr());
        if (other) {
            if (other->lastPoint().layer < layer) {
                // It has not come down this far yet: it starts over on its own.
                other->setParent(PathNodePtr());
                target->setFirstChild(PathNodePtr());
                target->setSecondChild(PathNodePtr());
            } else {
                // It keeps heading for the target from where it stands now.
                appendPoint(*other,
                            pathPointAtLayer(other->lastPoint(), target->firstPoint(), layer));
            }
        }
        node = target;
    }
}
