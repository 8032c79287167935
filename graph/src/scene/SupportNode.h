#pragma once

#include "geometry/Matrix4.h"
#include "interface/MeshInstance.h"

#include <QSharedPointer>
#include <QWeakPointer>
#include <array>
#include <cstdint>
#include <vector>

class FaceModel;
struct PickResult;

// One support column: a chain of template meshes (segments, in scene coordinates) with its
// place in a support tree. Always held by a QSharedPointer. The links to the owner model and
// to the parent column are weak, so that a model and its trees free each other.
class SupportNode {
public:
    // State bits, shared with FaceModel.
    enum : uint32_t { Hovered = 1, Picked = 2 };

    SupportNode() = default;
    SupportNode(const SupportNode&) = delete;
    SupportNode& operator=(const SupportNode&) = delete;

    bool isVisible() const { return visible_; }
    void show();
    void hide();
    bool isModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }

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
    // All nodes below this one.
    int descendantCount() const;

    const std::vector<MeshInstance>& getSegments() const { return segments_; }
    void setSegments(const std::vector<MeshInstance>& segments);
    // This node's segments, then its children's, depth first; visibility is not consulted.
    void collectSegments(std::vector<MeshInstance>* list) const;

    // Draws this column and its subtree with the colour of the present scene mode. value is
    // handed on to the children unchanged.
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

    bool visible_ = true;
    bool modified_ = false;
    uint32_t state_ = 0;
    QWeakPointer<FaceModel> owner_;
    std::vector<MeshInstance> segments_;
    QWeakPointer<SupportNode> parent_;
    std::vector<QSharedPointer<SupportNode>> children_;
};
