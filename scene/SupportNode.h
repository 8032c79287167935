#pragma once

#include "geometry/Matrix4.h"
#include "geometry/MeshInstance.h"
#include "geometry/Vec3.h"

#include <QSharedPointer>
#include <QWeakPointer>
#include <array>
#include <cstdint>
#include <vector>

class FaceModel;
struct PickResult;

// One support column: a polyline from its upper end down to its lower end, drawn as a chain
// of template meshes (one segment per pair of consecutive points, in scene coordinates), with
// its place in a support tree. Always held by a QSharedPointer. The links to the owner model
// and to the parent column are weak, so that a model and its trees free each other.
class SupportNode {
public:
    // State bits, shared with FaceModel.
    enum : uint32_t { Hovered = 1, Picked = 2 };

    SupportNode() = default;
    // Frees the subtree this node alone holds without recursion, however deep it is.
    ~SupportNode();
    SupportNode(const SupportNode&) = delete;
    SupportNode& operator=(const SupportNode&) = delete;

    bool isVisible() const { return visible_; }
    void show();
    void hide();
    // Marks a preview column that cannot be placed; support editing draws it apart.
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    bool isModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }
    // The upper end touches the model.
    bool isTopOnModel() const { return topOnModel_; }
    // The lower end stands on the model or the platform (not on another column).
    bool getBottomFlag() const { return bottomFlag_; }
    // Millimetres, scene coordinates, upper end first.
    const std::vector<Vec3>& getPoints() const { return points_; }

    // Makes the column from its points with the templates of SupportData: one segment per
    // pair of points, a tip where it touches the model, a foot on the platform. Fewer than
    // two points change nothing.
    void build(const std::vector<Vec3>& points, bool topOnModel, bool bottomFlag);
    // Maps a unit template (standing on z = 0, top at z = 1) onto the segment from upper down
    // to lower, cross-sections kept horizontal; flipped, the template stands upside down with
    // its foot at upper.
    static Matrix4 segmentMatrix(const Vec3& upper, const Vec3& lower, bool flip);
    // Takes over every field of other, links included (the same children, not copies).
    void assign(const SupportNode& other);

    uint32_t getState() const { return state_; }
    // state := value here and below; a node already at the value keeps its subtree as it is.
    void setState(uint32_t value);
    // A node that has any of the bits keeps its subtree as it is.
    void addState(uint32_t bits);
    // A node that has none of the bits keeps its subtree as it is.
    void removeState(uint32_t bits);

    QSharedPointer<FaceModel> getOwner() const { return owner_.toStrongRef(); }
    void setOwner(const QSharedPointer<FaceModel>& owner) { owner_ = owner; }
    QSharedPointer<SupportNode> getParent() const { return parent_.toStrongRef(); }
    void setParent(const QSharedPointer<SupportNode>& parent) { parent_ = parent; }

    const std::vector<QSharedPointer<SupportNode>>& getChildren() const { return children_; }
    // Appends unless that node is a child already. Links only this side.
    void addChild(const QSharedPointer<SupportNode>& child);
    void removeChild(const QSharedPointer<SupportNode>& child);
    void clearChildren();
    // All nodes below this one.
    int descendantCount() const;

    const std::vector<MeshInstance>& getSegments() const { return segments_; }
    void setSegments(const std::vector<MeshInstance>& segments);
    // This node's segments, then its children's, depth first; visibility is not consulted.
    void collectSegments(std::vector<MeshInstance>* list) const;

    // Draws this column and its subtree with the colour of the present scene mode. value
    // scales the alpha (the scene passes below 1 to see through the columns from below).
    void draw(bool noLighting, float value) const;
    using Rgba = std::array<float, 4>;
    Rgba color() const;

    // Nearest hit of the subtree under the window point; matrix is the transform the columns
    // are drawn under. hitOnSelf tells whether the hit lies on this node's own segments;
    // otherwise result->support names the descendant that was hit.
    bool pick(PickResult* result, bool* hitOnSelf, const float point[2],
              const Matrix4& matrix) const;
    bool pickSegment(PickResult* result, const float point[2], const MeshInstance& segment,
                     const Matrix4& matrix) const;

private:
    void requestOwnerRedraw() const;
    // Visits this node and its subtree depth first in child order with the node and its
    // handle in its parent's list (null for this node); a visit that returns false skips
    // the node's subtree.
    template <class Visit> void forEachInSubtree(Visit visit) const;
    // Applies change to the state of this node and below; a node change leaves as it was
    // keeps its subtree as it is.
    template <class Change> void changeStateBelow(Change change);
    void drawOwn(bool noLighting, float value) const;

    bool visible_ = true;
    bool highlighted_ = false;
    bool modified_ = false;
    bool topOnModel_ = false;
    bool bottomFlag_ = false;
    uint32_t state_ = 0;
    QWeakPointer<FaceModel> owner_;
    std::vector<Vec3> points_;
    std::vector<MeshInstance> segments_;
    QWeakPointer<SupportNode> parent_;
    std::vector<QSharedPointer<SupportNode>> children_;
};
