#include "scene/SupportRoots.h"

#include "scene/FaceModel.h"
#include "scene/ListOps.h"
#include "scene/PickSet.h"
#include "scene/SupportNode.h"

namespace graph {

void replaceSupportRoots(const QSharedPointer<FaceModel>& model, const SupportList& roots) {
    if (!model)
        return;
    for (const QSharedPointer<SupportNode>& old : SupportList(model->getSupports())) {
        if (!contains(roots, old))
            unpickSupportTree(old);
    }
    model->clearSupports();
    for (const QSharedPointer<SupportNode>& root : roots) {
        if (!root)
            continue;
        model->addSupport(root);
        root->setOwner(model);
    }
}

void reattachSupport(const QSharedPointer<FaceModel>& model,
                     const QSharedPointer<SupportNode>& node,
                     const QSharedPointer<SupportNode>& parent) {
    node->setOwner(model);
    node->setParent(parent);
    if (parent)
        parent->addChild(node);
    else
        model->addSupport(node);
}

void unpickSupportTree(const QSharedPointer<SupportNode>& node) {
    if (!node)
        return;
    // Listed top down with an explicit stack (trees may be deeper than the call stack allows)
    // and cleared bottom up, so that clearing a node's bits finds its children clear already
    // and never descends.
    SupportList nodes{node};
    for (size_t i = 0; i < nodes.size(); ++i) {
        for (const QSharedPointer<SupportNode>& child : nodes[i]->getChildren()) {
            if (child)
                nodes.push_back(child);
        }
    }
    PickSet& picks = PickSet::instance();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (picks.hoveredSupport() == *it)
            picks.setHoveredSupport(QSharedPointer<SupportNode>());
        picks.unpickSupport(*it);
        (*it)->removeState(SupportNode::Hovered | SupportNode::Picked);
    }
}

} // namespace graph
