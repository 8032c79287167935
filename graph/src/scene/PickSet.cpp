/*
 * Tracks the picked models and supports and the one hovered object of each kind, and mirrors this
 * in state bits on the objects themselves. A new pick made while flags_ is 0 first clears the
 * earlier selection of its kind; with other flags the picks add up. Models and supports are kept
 * apart, so clearing one kind leaves the other selected. Changes to the model picks also raise
 * changed_, which getBoundingBox() reads before it computes box_ anew.
 */
#include "scene/PickSet.h"

#include "scene/FaceModel.h"
#include "scene/ModelRegistry.h"
#include "scene/SupportNode.h"

#include <algorithm>

namespace {

template <typename T>
bool contains(const std::vector<QSharedPointer<T>>& list, const QSharedPointer<T>& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Moves the hover mark from current to next; clear and set are the two state operations of T.
template <typename T, typename Clear, typename Set>
void moveHover(QSharedPointer<T>& current, const QSharedPointer<T>& next, Clear clear, Set set) {
    // Moving to the object already hovered does nothing, so its mark is not taken off and put on
    // again. Either pointer may be null, which means nothing was or will be hovered.
    if (current == next)
        return;
    if (current)
        ((*current).*clear)(T::Hovered);
    current = next;
    if (current)
        ((*current).*set)(T::Hovered);
}

} // namespace

PickSet& PickSet::instance() {
    static PickSet set;
    return set;
}

void PickSet::pickModel(const QSharedPointer<FaceModel>& model) {
    if (!model)
        return;
    if (!contains(picked_, model)) {
        // With flags_ at 0, picking A and then B leaves B alone picked; otherwise both stay.
        // clear() drops the hover mark too, and it must run before the push, or it would unpick
        // the new model.
        if (flags_ == 0)
            clear();
        picked_.push_back(model);
        model->setState(FaceModel::Picked);
    }
    changed_ = true;
}

void PickSet::unpickModel(const QSharedPointer<FaceModel>& model) {
    if (!model)
        return;
    const auto it = std::find(picked_.begin(), picked_.end(), model);
    if (it != picked_.end()) {
        picked_.erase(it);
        model->clearState(FaceModel::Picked);
    }
    changed_ = true;
}

void PickSet::setHoveredModel(const QSharedPointer<FaceModel>& model) {
    moveHover(hovered_, model, &FaceModel::clearState, &FaceModel::setState);
}

bool PickSet::clear() {
    // Taken before anything is dropped, since it is the result: whether there was a hover or a
    // pick to clear.
    const bool any = hovered_ || !picked_.empty();
    if (hovered_) {
        hovered_->clearState(FaceModel::Hovered);
        hovered_.reset();
    }
    for (const QSharedPointer<FaceModel>& model : picked_)
        model->clearState(FaceModel::Picked);
    picked_.clear();
    if (any)
        changed_ = true;
    return any;
}

void PickSet::pickSupport(const QSharedPointer<SupportNode>& support) {
    // A support that is picked already returns before the clearing below, so picking it again
    // leaves the other picks alone even when flags_ is 0.
    if (!support || contains(pickedSupports_, support))
        return;
    if (flags_ == 0)
        clearSupports();
    pickedSupports_.push_back(support);
    support->addState(SupportNode::Picked);
}

void PickSet::unpickSupport(const QSharedPointer<SupportNode>& support) {
    if (!support)
        return;
    const auto it = std::find(pickedSupports_.begin(), pickedSupports_.end(), support);
    if (it == pickedSupports_.end())
        return;
    pickedSupports_.erase(it);
    support->removeState(SupportNode::Picked);
}

void PickSet::setHoveredSupport(const QSharedPointer<SupportNode>& support) {
    // SupportNode::setState replaces the whole state, so addState is passed here: a picked support
    // keeps its Picked bit while Hovered comes and goes.
    moveHover(hoveredSupport_, support, &SupportNode::removeState, &SupportNode::addState);
}

bool PickSet::clearSupports() {
    const bool any = hoveredSupport_ || !pickedSupports_.empty();
    if (hoveredSupport_) {
        hoveredSupport_->removeState(SupportNode::Hovered);
        hoveredSupport_.reset();
    }
    for (const QSharedPointer<SupportNode>& support : pickedSupports_)
        support->removeState(SupportNode::Picked);
    pickedSupports_.clear();
    return any;
}

BoundingBox PickSet::getBoundingBox() {
    // Never cleared: the box follows the picked models as commands move them.
    if (changed_)
        box_ = modelsBoundingBox(picked_);
    return box_;
}

// Lets go of the pointers without touching the objects' state bits, unlike clear() and
// clearSupports().
void PickSet::reset() {
    changed_ = true;
    picked_.clear();
    pickedSupports_.clear();
    hovered_.reset();
    hoveredSupport_.reset();
}
