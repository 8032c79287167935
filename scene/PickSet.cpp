/*
 * Keeps the picked and hovered models and support columns, and sets or takes off their state marks
 * as the lists change. Models and columns share the two templates below, which are given the
 * member functions to call. flags_ decides at a new pick whether the old selection goes first.
 * Picking, unpicking and clearing models raise changed_, which nothing lowers again and
 * getBoundingBox reads; column changes leave it alone.
 */
#include "scene/PickSet.h"

#include "scene/FaceModel.h"
#include "scene/ListOps.h"
#include "scene/ModelRegistry.h"
#include "scene/SupportNode.h"

namespace {

// Moves the hover mark from current to next; clear and set are the two state operations of T.
template <typename T, typename Clear, typename Set>
void moveHover(QSharedPointer<T>& current, const QSharedPointer<T>& next, Clear clear, Set set) {
    if (current == next)
        return;
    // A null current or next skips its half, so passing null just takes the hover off.
    if (current)
        ((*current).*clear)(T::Hovered);
    current = next;
    if (current)
        ((*current).*set)(T::Hovered);
}

// Takes the hover and pick marks off and empties hovered and picked; clear is the state
// operation of T that takes a mark off. Returns whether anything was marked.
template <typename T, typename Clear>
bool unmarkAll(QSharedPointer<T>& hovered, std::vector<QSharedPointer<T>>& picked, Clear clear) {
    // Taken before the lists are emptied, since the answer is about the state on entry.
    const bool any = hovered || !picked.empty();
    if (hovered) {
        ((*hovered).*clear)(T::Hovered);
        hovered.reset();
    }
    for (const QSharedPointer<T>& item : picked)
        ((*item).*clear)(T::Picked);
    picked.clear();
    return any;
}

} // namespace

PickSet& PickSet::instance() {
    static PickSet set;
    return set;
}

void PickSet::pickModel(const QSharedPointer<FaceModel>& model) {
    if (!model)
        return;
    // A model already picked leaves the other picks alone even with flags_ at 0. Otherwise clear()
    // takes off the hover as well as the old picks.
    if (!contains(picked_, model)) {
        if (flags_ == 0)
            clear();
        picked_.push_back(model);
        model->setState(FaceModel::Picked);
    }
    changed_ = true;
}

void PickSet::addPickedModel(const QSharedPointer<FaceModel>& model) {
    // A nonzero flags_ for the length of the call keeps pickModel from clearing; the old value is
    // put back afterwards.
    const int flags = flags_;
    flags_ = 1;
    pickModel(model);
    flags_ = flags;
}

void PickSet::unpickModel(const QSharedPointer<FaceModel>& model) {
    if (!model)
        return;
    if (eraseFirst(picked_, model))
        model->clearState(FaceModel::Picked);
    changed_ = true;
}

void PickSet::setHoveredModel(const QSharedPointer<FaceModel>& model) {
    moveHover(hovered_, model, &FaceModel::clearState, &FaceModel::setState);
}

bool PickSet::clear() {
    const bool any = unmarkAll(hovered_, picked_, &FaceModel::clearState);
    if (any)
        changed_ = true;
    return any;
}

void PickSet::pickSupport(const QSharedPointer<SupportNode>& support) {
    if (!support || contains(pickedSupports_, support))
        return;
    if (flags_ == 0)
        clearSupports();
    pickedSupports_.push_back(support);
    support->addState(SupportNode::Picked);
}

void PickSet::unpickSupport(const QSharedPointer<SupportNode>& support) {
    if (support && eraseFirst(pickedSupports_, support))
        support->removeState(SupportNode::Picked);
}

void PickSet::setHoveredSupport(const QSharedPointer<SupportNode>& support) {
    moveHover(hoveredSupport_, support, &SupportNode::removeState, &SupportNode::addState);
}

bool PickSet::clearSupports() {
    return unmarkAll(hoveredSupport_, pickedSupports_, &SupportNode::removeState);
}

BoundingBox PickSet::getBoundingBox() const {
    return changed_ ? modelsBoundingBox(picked_) : BoundingBox();
}

void PickSet::reset() {
    // With changed_ raised, getBoundingBox now gives the union of no models instead of the zero
    // box.
    changed_ = true;
    picked_.clear();
    pickedSupports_.clear();
    hovered_.reset();
    hoveredSupport_.reset();
}
