/*
 * Runs a whole support generation: slice the models, lay out contacts, plan column paths, then
 * turn the planned trees and the pads into support nodes. The phases run in this order because
 * each one reads what the earlier ones left. Planning works in whole microns and layer numbers,
 * and the nodes are built in millimetres, so points are converted at that border. A second entry
 * builds one column between two given points and refuses it where its length, slope or path does
 * not fit.
 */
#include "support/SupportGenerator.h"

#include "geometry/Log.h"
#include "geometry/MathConst.h"
#include "scene/SupportData.h"
#include "scene/SupportNode.h"
#include "support/PathPlanner.h"
#include "support/PrintableContacts.h"
#include "support/SmallPartSupport.h"
#include "support/SupportLayout.h"
#include "support/SupportSliceData.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace {

void report(ProgressCallback callback, void* user, int percent) {
    if (callback)
        callback(percent, user);
}

// Builds the column templates for the dimensions of param.
bool initializeTemplates(const SupportParam& param) {
    // The templates take radii, hence half of each diameter.
    return SupportData::instance()->initialize(0.5f * param.pillarDiameter,
                                               0.5f * param.tipDiameter, 0.5f * param.baseDiameter,
                                               param.segments) == 0;
}

// x and y come from microns, z from the layer number: 2500 becomes 2.5 mm, and layer 12 at 0.2 mm
// lies at 2.4 mm.
Vec3 toMillimetres(const PathPoint& p, float layerHeight) {
    return Vec3(static_cast<float>(static_cast<double>(p.x) / 1000.0),
                static_cast<float>(static_cast<double>(p.y) / 1000.0),
                static_cast<float>(p.layer) * layerHeight);
}

// The flag a column is drawn with: a base on the platform, and on a model no tip turned upside
// down but the pillar's whole width down to the surface. A tip's narrow end there is narrower
// than the programs' beads: they lay nothing over the first layers and the column above
// starts in the air.
bool drawnBottomFlag(bool bottomFlag, const PathPoint& bottom) {
    return bottomFlag && bottom.layer <= 0;
}

// The cast drops the part of a layer: z 2.5 mm at 0.2 mm layers is layer 12, which toMillimetres
// puts back at 2.4 mm.
PathPoint toPathPoint(const Vec3& v, float layerHeight) {
    return PathPoint(static_cast<int64_t>(v.x * 1000.0f + 0.5f),
                     static_cast<int64_t>(v.y * 1000.0f + 0.5f),
                     static_cast<int32_t>(v.z / layerHeight));
}

// The finite test also turns away infinity, which the comparison alone would let through.
bool isPositive(float v) {
    return std::isfinite(v) && v > 0.0f;
}

} // namespace

// The layer height is a divisor in toPathPoint, so zero must not pass. Tip and base layers may be
// zero, which gives ends of no height.
bool isUsableSupportParam(const SupportParam& param) {
    return isPositive(param.layerHeight) && isPositive(param.pointSpacing) &&
           isPositive(param.pillarDiameter) && isPositive(param.tipDiameter) &&
           isPositive(param.baseDiameter) && isPositive(param.overhangAngle) &&
           param.overhangAngle < 90.0f && param.segments >= 3 && param.tipLayers >= 0 &&
           param.baseLayers >= 0;
}

SupportGenerator::SupportGenerator() = default;

int SupportGenerator::abortGeneration() {
    printLog(__FILE__, __LINE__, "SupportGenerator::generateSupport Aborted!\n");
    return kAborted;
}

int SupportGenerator::generateSupport(const std::vector<QSharedPointer<FaceModel>>& models,
                                      const SupportParam* param,
                                      std::vector<QSharedPointer<SupportNode>>* out,
                                      ProgressCallback callback, void* user) {
    // Nothing to support counts as done, even when the other arguments are null.
    if (models.empty())
        return 0;
    if (!param || !out || !isUsableSupportParam(*param)) {
        printLog(__FILE__, __LINE__, "SupportGenerator::generateSupport Invalid Parameters!\n");
        return -1;
    }
    for (const QSharedPointer<FaceModel>& model : models) {
        if (!model) {
            printLog(__FILE__, __LINE__, "SupportGenerator::generateSupport No Model!\n");
            return -1;
        }
    }
    // The caller's list may already hold nodes; a failure cuts it back to this size. The abort
    // exits need no such step, since they all come before the first node is appended.
    const size_t kept = out->size();
    phases_.clear();
    try {
        timer_.start();
        report(callback, user, 0);
        SupportSliceData& slices = SupportSliceData::instance();
        slices.update(models, param, callback, user, 0, 10);
        report(callback, user, 10);
        printTime("Slice Time: ");
        if (aborted())
            return abortGeneration();

        std::vector<SupportPath> contacts;
        SupportLayout layout;
        layout.setProgress(callback, user, 10, 20);
        layout.run(slices.layers(), param, &contacts);
        // Declared outside the later phases because SmallPartSupport keeps a reference to it.
        const VerticalProbe probe(models);
        // Adds to the contacts before planning, so that the planner sees these too.
        PrintableContacts(*param, slices.layers(), probe).add(&contacts);
        report(callback, user, 20);
        printTime("Layout Time: ");
        if (aborted())
            return abortGeneration();

        std::vector<PathNodePtr> roots;
        {
            PathPlanner planner;
            planner.setParam(*param);
            // The planner gets the flag itself and can stop midway; the other phases are followed
            // by a check here.
            planner.setAbortFlag(abortFlag_);
            if (planner.run(contacts, roots, callback, user, 20, 95) == PathPlanner::kAborted)
                return abortGeneration();
        }
        report(callback, user, 95);
        printTime("Path Planning Time: ");

        // Has to follow the planning: pads are considered only for contacts on which no column of
        // the roots starts.
        SmallPartSupport small(*param, probe);
        small.plan(contacts, roots);
        buildSupportNodes(roots, param, out);
        appendPads(small.pads(), param, out);
        report(callback, user, 100);
        return 0;
    } catch (...) {
        printLog(__FILE__, __LINE__, "SupportGenerator::generateSupport Exception!\n");
        // Half a generation must not pass for a whole one.
        out->resize(kept);
        return -1;
    }
}

void SupportGenerator::printTime(const std::string& label) {
    const qint64 nanoseconds = timer_.nsecsElapsed();
    // Restarting makes each label measure its own phase alone. 1250000000 ns is printed as 1250 ms
    // and kept as 1.25 s.
    timer_.restart();
    std::printf("%s : %dms\n", label.c_str(), static_cast<int>(nanoseconds / 1000000));
    std::fflush(stdout);
    phases_.push_back({label, static_cast<double>(nanoseconds) * 1e-9});
}

void SupportGenerator::buildSupportNodes(const std::vector<PathNodePtr>& roots,
                                         const SupportParam* param,
                                         std::vector<QSharedPointer<SupportNode>>* out) {
    if (roots.empty())
        return;
    // The templates must fit param before any column is built. The throw ends in generateSupport's
    // handler, which restores the list and returns -1.
    if (!initializeTemplates(*param))
        throw std::runtime_error("support column templates unavailable");
    // Depth first with an explicit stack, first child before second: trees may be deeper
    // than the call stack allows.
    std::vector<std::pair<PathNodePtr, QSharedPointer<SupportNode>>> pending;
    for (const PathNodePtr& root : roots) {
        // One tree is finished before the next begins, so the roots reach out in the planner's
        // order.
        pending.emplace_back(root, QSharedPointer<SupportNode>());
        while (!pending.empty()) {
            // Copied, not referenced, because pop_back destroys the entry.
            const auto [planned, parent] = pending.back();
            pending.pop_back();
            const QSharedPointer<SupportNode> node = convertPathNode(planned, parent, param);
            // A node that gives no column ends its branch: its children are not pushed.
            if (!node)
                continue;
            // Only roots go into the list; the other columns are reached through their parents.
            if (!parent)
                out->push_back(node);
            // The stack hands back the last entry first, so the second child goes in before the
            // first.
            if (const PathNodePtr second = planned->secondChild())
                pending.emplace_back(second, node);
            if (const PathNodePtr first = planned->firstChild())
                pending.emplace_back(first, node);
        }
    }
}

QSharedPointer<SupportNode> SupportGenerator::convertPathNode(
    const PathNodePtr& node, const QSharedPointer<SupportNode>& parent, const SupportParam* param) {
    // A column needs two ends; a single point has no length to build.
    if (node->points.size() < 2)
        return QSharedPointer<SupportNode>();
    std::vector<Vec3> points;
    points.reserve(node->points.size());
    for (const PathPoint& p : node->points)
        points.push_back(toMillimetres(p, param->layerHeight));
    QSharedPointer<SupportNode> column = QSharedPointer<SupportNode>::create();
    column->setOwner(node->model);
    column->build(points, node->topOnModel, drawnBottomFlag(node->bottomFlag, node->lastPoint()));
    // The link is set on both sides, here to the parent and below from the parent to its child.
    column->setParent(parent);
    if (parent)
        parent->addChild(column);
    return column;
}

void SupportGenerator::appendPads(const std::vector<SmallPartSupport::Pad>& pads,
                                  const SupportParam* param,
                                  std::vector<QSharedPointer<SupportNode>>* out) {
    if (pads.empty())
        return;
    // Asked for again because buildSupportNodes returns before this step when there are no roots,
    // and pads may still exist then.
    if (!initializeTemplates(*param))
        throw std::runtime_error("support column templates unavailable");
    for (const SmallPartSupport::Pad& pad : pads) {
        QSharedPointer<SupportNode> column = QSharedPointer<SupportNode>::create();
        column->setOwner(pad.model);
        // Flat at both ends: neither touches a model with a tip.
        column->build({pad.top, pad.bottom}, false, false);
        out->push_back(column);
    }
}

QSharedPointer<SupportNode>
SupportGenerator::generateSingleSupport(const QSharedPointer<FaceModel>& model, const Vec3& top,
                                        const Vec3& bottom, bool topOnModel, bool bottomFlag,
                                        const SupportParam* param) {
    if (!model || !param || !isUsableSupportParam(*param))
        return QSharedPointer<SupportNode>();
    const float layerHeight = param->layerHeight;
    const int tipLayers = param->tipLayers;
    const int baseLayers = param->baseLayers;
    // The column must have room for a tip and a base: with 5 and 3 layers of 0.2 mm, anything
    // under 1.6 mm is refused.
    if (std::fabs(top.z - bottom.z) < static_cast<float>(tipLayers + baseLayers) * layerHeight)
        return QSharedPointer<SupportNode>();
    // The ends may come in either order; from here topOnModel speaks of the upper one and
    // bottomFlag of the lower.
    const Vec3& upper = top.z >= bottom.z ? top : bottom;
    const Vec3& lower = top.z >= bottom.z ? bottom : top;

    // No steeper than the overhang angle allows, with a margin.
    Vec3 down = lower - upper;
    down.normalize();
    // -down.z is the cosine of the lean from the vertical. At 45 degrees the limit is about 0.707:
    // 3 mm sideways over 4 mm down gives 0.8 and passes, 4 over 3 gives 0.6 and is refused.
    if (-down.z - std::cos(param->overhangAngle * math::kDegToRad) <= math::kEpsilon)
        return QSharedPointer<SupportNode>();

    SupportSliceData::instance().update({model}, param, nullptr, nullptr, 0, 100);
    PathPlanner planner;
    planner.setParam(*param);

    const PathPoint u = toPathPoint(upper, layerHeight);
    const PathPoint l = toPathPoint(lower, layerHeight);
    SupportPath path;
    // The tested path starts below the tip, straight under the upper point: from layer 50 with 5
    // tip layers it starts at 45. The tip itself touches the model and is left out of the test.
    PathPoint tipEnd = u;
    int neededLayers = 0;
    if (topOnModel) {
        tipEnd.layer -= tipLayers;
        neededLayers = tipLayers;
    }
    path.points.push_back(tipEnd);
    if (bottomFlag) {
        PathPoint foot = l;
        // The foot stands straight over the lower point, as high as a tip on a model and as high
        // as a base on the platform.
        foot.layer += l.layer > 0 ? tipLayers : baseLayers;
        path.points.push_back(foot);
        neededLayers += tipLayers;
    }
    path.points.push_back(l);
    // The layer count is compared first, so a path too short for its ends is never tested for
    // collisions.
    if (u.layer - l.layer < neededLayers || !planner.isPathClear(path.points))
        return QSharedPointer<SupportNode>();
    if (!initializeTemplates(*param))
        return QSharedPointer<SupportNode>();

    std::vector<Vec3> points;
    // The tip's upper end was kept out of the path and returns here with its exact height; the
    // path's points come back at whole layers.
    if (topOnModel)
        points.push_back(upper);
    for (const PathPoint& p : path.points)
        points.push_back(toMillimetres(p, layerHeight));
    QSharedPointer<SupportNode> column = QSharedPointer<SupportNode>::create();
    column->setOwner(model);
    column->build(points, topOnModel, drawnBottomFlag(bottomFlag, l));
    return column;
}
