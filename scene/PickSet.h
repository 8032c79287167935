#pragma once

#include "geometry/BoundingBox.h"

#include <QSharedPointer>
#include <vector>

class FaceModel;
class SupportNode;

// The selection of the scene: the picked models and the hovered one, the picked support
// columns and the hovered one. It keeps the state bits of the models and columns (1 hovered,
// 2 picked) in step with its lists.
class PickSet {
public:
    static PickSet& instance();

    PickSet() = default;
    PickSet(const PickSet&) = delete;
    PickSet& operator=(const PickSet&) = delete;

    // Nonzero: a pick adds to the selection instead of replacing it.
    int getFlags() const { return flags_; }
    void setFlags(int flags) { flags_ = flags; }
    // Whether the picked models changed since the set was made.
    bool isChanged() const { return changed_; }

    const std::vector<QSharedPointer<FaceModel>>& picked() const { return picked_; }
    const QSharedPointer<FaceModel>& hovered() const { return hovered_; }
    const std::vector<QSharedPointer<SupportNode>>& pickedSupports() const {
        return pickedSupports_;
    }
    const QSharedPointer<SupportNode>& hoveredSupport() const { return hoveredSupport_; }

    void pickModel(const QSharedPointer<FaceModel>& model);
    // Adds to the picked models whatever the flags say.
    void addPickedModel(const QSharedPointer<FaceModel>& model);
    void unpickModel(const QSharedPointer<FaceModel>& model);
    void setHoveredModel(const QSharedPointer<FaceModel>& model);
    // Unhovers and unpicks every model; returns whether anything was hovered or picked.
    bool clear();

    void pickSupport(const QSharedPointer<SupportNode>& support);
    void unpickSupport(const QSharedPointer<SupportNode>& support);
    void setHoveredSupport(const QSharedPointer<SupportNode>& support);
    bool clearSupports();

    // The union of the picked models' world boxes; the zero box before the selection first
    // changed.
    BoundingBox getBoundingBox() const;
    // Forgets everything without touching any state bit (the models have left the scene).
    void reset();

private:
    int flags_ = 0;
    bool changed_ = false;
    std::vector<QSharedPointer<FaceModel>> picked_;
    QSharedPointer<FaceModel> hovered_;
    std::vector<QSharedPointer<SupportNode>> pickedSupports_;
    QSharedPointer<SupportNode> hoveredSupport_;
};
