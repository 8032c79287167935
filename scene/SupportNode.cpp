#include "scene/SupportNode.h"

#include "geometry/MathConst.h"
#include "geometry/Mesh.h"
#include "scene/ColorTable.h"
#include "scene/FaceModel.h"
#include "scene/ListOps.h"
#include "scene/MeshPick.h"
#include "scene/PickResult.h"
#include "scene/Scene.h"
#include "scene/StateChange.h"
#include "scene/SupportData.h"

#include <GL/gl.h>
#include <cfloat>

namespace {

// A column stands on the platform when its last point is within the tolerance of z = 0.
bool onPlatform(const Vec3& last) {
    return static_cast<double>(last.z) - 0.0 <= static_cast<double>(math::kEpsilon);
}

// The template of segment i of a column of n points (n >= 2).
int templateIndex(size_t i, size_t n, bool topOnModel, bool bottomFlag, bool platform) {
    if (n == 2) {
        if (topOnModel)
            return SupportData::TipBothCapped;
        if (bottomFlag)
            return platform ? SupportData::Base : SupportData::TipBothCapped;
        return SupportData::PillarBoth;
    }
    if (i == 0)
        return topOnModel ? SupportData::TipCapped : SupportData::PillarTop;
    if (i + 2 < n)
        return SupportData::Pillar;
    if (bottomFlag)
        return platform ? SupportData::Base : SupportData::TipCapped;
    return SupportData::PillarFoot;
}

} // namespace

namespace {

// While a node's destructor frees a subtree, the children of the nodes that die with it;
// null outside such a destructor. Per thread, since trees die on the job thread too.
thread_local std::vector<QSharedPointer<SupportNode>>* dyingChildren = nullptr;

} // namespace

SupportNode::~SupportNode() {
    if (dyingChildren) {
        // Inside the outermost destructor: hand the children over instead of recursing.
        for (QSharedPointer<SupportNode>& child : children_)
            dyingChildren->push_back(std::move(child));
        return;
    }
    // A child another holder keeps stays whole; one that dies here hands its own children
    // to this list, so a chain of any depth is freed in one loop.
    std::vector<QSharedPointer<SupportNode>> pending(std::move(children_));
    dyingChildren = &pending;
    while (!pending.empty()) {
        QSharedPointer<SupportNode> child = std::move(pending.back());
        pending.pop_back();
        child.reset();
    }
    dyingChildren = nullptr;
}

void SupportNode::requestOwnerRedraw() const {
    if (const QSharedPointer<FaceModel> owner = getOwner())
        owner->requestRedraw();
}

void SupportNode::show() {
    if (assignChanged(visible_, true))
        requestOwnerRedraw();
}

void SupportNode::hide() {
    if (assignChanged(visible_, false))
        requestOwnerRedraw();
}

void SupportNode::setHighlighted(bool highlighted) {
    if (assignChanged(highlighted_, highlighted))
        requestOwnerRedraw();
}

void SupportNode::build(const std::vector<Vec3>& points, bool topOnModel, bool bottomFlag) {
    const size_t n = points.size();
    if (n < 2)
        return;
    topOnModel_ = topOnModel;
    bottomFlag_ = bottomFlag;
    points_ = points;
    const bool platform = onPlatform(points.back());
    // A column ending on the model below ends in a tip turned upside down.
    const bool flipLast = bottomFlag && !platform;
    const SupportData* templates = SupportData::instance();
    segments_.clear();
    segments_.reserve(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        const bool flip = flipLast && i + 2 == n;
        segments_.emplace_back(
            templates->getTemplate(templateIndex(i, n, topOnModel, bottomFlag, platform)),
            segmentMatrix(points[i], points[i + 1], flip));
    }
    modified_ = true;
    requestOwnerRedraw();
}

Matrix4 SupportNode::segmentMatrix(const Vec3& upper, const Vec3& lower, bool flip) {
    float h = upper.z - lower.z;
    if (h == 0.0f)
        h = 0.000001f;
    const Matrix4 scale(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, h, 0, 0, 0, 0, 1);
    Matrix4 shear;
    if (flip)
        shear = Matrix4(1, 0, (lower.x - upper.x) / h, upper.x, 0, -1, (lower.y - upper.y) / h,
                        upper.y, 0, 0, -1, upper.z, 0, 0, 0, 1);
    else
        shear = Matrix4(1, 0, (upper.x - lower.x) / h, lower.x, 0, 1, (upper.y - lower.y) / h,
                        lower.y, 0, 0, 1, lower.z, 0, 0, 0, 1);
    Matrix4 out;
    shear.multiply(scale, out);
    return out;
}

void SupportNode::assign(const SupportNode& other) {
    if (&other == this)
        return;
    visible_ = other.visible_;
    highlighted_ = other.highlighted_;
    modified_ = other.modified_;
    topOnModel_ = other.topOnModel_;
    bottomFlag_ = other.bottomFlag_;
    state_ = other.state_;
    owner_ = other.owner_;
    points_ = other.points_;
    segments_ = other.segments_;
    parent_ = other.parent_;
    children_ = other.children_;
    requestOwnerRedraw();
}

template <class Change> void SupportNode::changeStateBelow(Change change) {
    // An explicit stack: trees may be deeper than the call stack allows.
    std::vector<SupportNode*> pending{this};
    while (!pending.empty()) {
        SupportNode* node = pending.back();
        pending.pop_back();
        if (!change(node->state_))
            continue;
        node->requestOwnerRedraw();
        for (auto it = node->children_.rbegin(); it != node->children_.rend(); ++it) {
            if (*it)
                pending.push_back(it->data());
        }
    }
}

void SupportNode::setState(uint32_t value) {
    changeStateBelow([value](uint32_t& state) { return assignChanged(state, value); });
}

void SupportNode::addState(uint32_t bits) {
    changeStateBelow([bits](uint32_t& state) { return addStateBits(state, bits); });
}

void SupportNode::removeState(uint32_t bits) {
    changeStateBelow([bits](uint32_t& state) { return removeStateBits(state, bits); });
}

void SupportNode::addChild(const QSharedPointer<SupportNode>& child) {
    if (!child || contains(children_, child))
        return;
    children_.push_back(child);
    requestOwnerRedraw();
}

void SupportNode::removeChild(const QSharedPointer<SupportNode>& child) {
    eraseFirst(children_, child);
    requestOwnerRedraw();
}

void SupportNode::clearChildren() {
    if (children_.empty())
        return;
    children_.clear();
    requestOwnerRedraw();
}

template <class Visit> void SupportNode::forEachInSubtree(Visit visit) const {
    // An explicit stack of the handles in the children lists (null for this node): trees may
    // be deeper than the call stack allows. The walk changes no list, so the handles stay.
    std::vector<const QSharedPointer<SupportNode>*> pending{nullptr};
    while (!pending.empty()) {
        const QSharedPointer<SupportNode>* handle = pending.back();
        pending.pop_back();
        const SupportNode& node = handle ? **handle : *this;
        if (!visit(node, handle))
            continue;
        for (auto it = node.children_.rbegin(); it != node.children_.rend(); ++it) {
            if (*it)
                pending.push_back(&*it);
        }
    }
}

int SupportNode::descendantCount() const {
    int count = -1;
    forEachInSubtree([&count](const SupportNode&, const QSharedPointer<SupportNode>*) {
        ++count;
        return true;
    });
    return count;
}

void SupportNode::setSegments(const std::vector<MeshInstance>& segments) {
    segments_ = segments;
    requestOwnerRedraw();
}

void SupportNode::collectSegments(std::vector<MeshInstance>* list) const {
    forEachInSubtree([list](const SupportNode& node, const QSharedPointer<SupportNode>*) {
        list->insert(list->end(), node.segments_.begin(), node.segments_.end());
        return true;
    });
}

SupportNode::Rgba SupportNode::color() const {
    const ColorTable& colors = ColorTable::instance();
    if (Scene::instance()->mode() == SceneMode::SupportEdit) {
        if (highlighted_)
            return colors.getHighlightSupportColor();
        if (state_ & Hovered)
            return colors.getHoverSupportColor();
        if (state_ & Picked)
            return colors.getPickedSupportColor();
        return colors.getSupportColor();
    }
    // Outside support editing a column looks like its model; without an owner, like a model
    // on the right extruder.
    const QSharedPointer<FaceModel> owner = getOwner();
    const int extruder = owner ? owner->getExtruder() : int(FaceModel::RightExtruder);
    if (state_ & Hovered)
        return colors.getHoverColor(&extruder);
    if (state_ & Picked)
        return colors.getPickedColor(&extruder);
    return colors.getModelColor(&extruder);
}

void SupportNode::draw(bool noLighting, float value) const {
    forEachInSubtree(
        [noLighting, value](const SupportNode& node, const QSharedPointer<SupportNode>*) {
            // A hidden column hides the columns on it as well.
            if (!node.visible_)
                return false;
            node.drawOwn(noLighting, value);
            return true;
        });
}

void SupportNode::drawOwn(bool noLighting, float value) const {
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    if (noLighting)
        glDisable(GL_LIGHTING);
    else
        glEnable(GL_LIGHTING);
    Rgba rgba = color();
    // The scene passes below 1 (with blending on) to see through the columns from below.
    rgba[3] *= value;
    if (noLighting)
        glColor4fv(rgba.data());
    else
        glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, rgba.data());
    for (const MeshInstance& segment : segments_) {
        if (!segment.mesh)
            continue;
        glPushMatrix();
        multGLMatrix(segment.matrix);
        for (uint32_t list : segment.mesh->getDisplayLists())
            glCallList(list);
        glPopMatrix();
    }
    glPopAttrib();
    glPopMatrix();
}

bool SupportNode::pick(PickResult* result, bool* hitOnSelf, const float point[2],
                       const Matrix4& matrix) const {
    *hitOnSelf = false;
    result->t = FLT_MAX;
    bool hit = false;
    const QSharedPointer<SupportNode>* nearest = nullptr;
    // The first node in depth-first order keeps a tie.
    forEachInSubtree([&](const SupportNode& node, const QSharedPointer<SupportNode>* handle) {
        for (const MeshInstance& segment : node.segments_) {
            PickResult scratch;
            if (pickSegment(&scratch, point, segment, matrix) && scratch.t < result->t) {
                *result = scratch;
                hit = true;
                nearest = handle;
            }
        }
        return true;
    });
    *hitOnSelf = hit && !nearest;
    if (nearest)
        result->support = *nearest;
    return hit;
}

bool SupportNode::pickSegment(PickResult* result, const float point[2], const MeshInstance& segment,
                              const Matrix4& matrix) const {
    if (!segment.mesh || !pickMesh(*segment.mesh, segment.matrix, matrix, point, result))
        return false;
    result->model.reset();
    return true;
}
