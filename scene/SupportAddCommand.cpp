/*
 * Puts one support column into a model and takes it out again, reading the node's parent link each
 * time to choose between the parent's children and the model's roots.
 */
#include "scene/SupportAddCommand.h"

#include "scene/FaceModel.h"
#include "scene/SupportNode.h"
#include "scene/SupportRoots.h"

#include <utility>

namespace graph {

SupportAddCommand::SupportAddCommand(QSharedPointer<FaceModel> model,
                                     QSharedPointer<SupportNode> node)
    : model_(std::move(model)), node_(std::move(node)) {}

void SupportAddCommand::redo() {
    if (!model_ || !node_)
        return;
    if (const QSharedPointer<SupportNode> parent = node_->getParent())
        parent->addChild(node_);
    else
        model_->addSupport(node_);
    node_->setOwner(model_);
}

void SupportAddCommand::undo() {
    if (!model_ || !node_)
        return;
    // Done before the column is detached, so the selection keeps no column that has left the
    // model.
    unpickSupportTree(node_);
    if (const QSharedPointer<SupportNode> parent = node_->getParent())
        parent->removeChild(node_);
    else
        model_->removeSupport(node_);
    node_->setOwner(QSharedPointer<FaceModel>());
}

} // namespace graph
