/*
 * Takes a support out of its parent column, or out of the model when it has no parent, and puts it
 * back on undo. The parent is read once, at construction, because redo() clears the node's own
 * link to it and undo() needs it again. The command's shared pointers keep the removed node alive
 * in between.
 */
#include "scene/SupportRemoveCommand.h"

#include "scene/FaceModel.h"
#include "scene/SupportNode.h"
#include "scene/SupportRoots.h"

#include <utility>

namespace graph {

SupportRemoveCommand::SupportRemoveCommand(QSharedPointer<FaceModel> model,
                                           QSharedPointer<SupportNode> node)
    : model_(std::move(model)), node_(std::move(node)),
      parent_(node_ ? node_->getParent() : QSharedPointer<SupportNode>()) {}

void SupportRemoveCommand::redo() {
    if (!model_ || !node_)
        return;
    unpickSupportTree(node_);
    if (parent_) {
        parent_->removeChild(node_);
        node_->setParent(QSharedPointer<SupportNode>());
    } else {
        model_->removeSupport(node_);
    }
    node_->setOwner(QSharedPointer<FaceModel>());
}

void SupportRemoveCommand::undo() {
    if (!model_ || !node_)
        return;
    node_->setOwner(model_);
    node_->setParent(parent_);
    // addChild() appends, so the node comes back as the last child.
    if (parent_)
        parent_->addChild(node_);
    else
        model_->addSupport(node_);
}

} // namespace graph
