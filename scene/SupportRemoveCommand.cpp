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
    // Takes a root out of the model's list, a child off its parent, and clears both links.
    model_->removeSupport(node_);
}

void SupportRemoveCommand::undo() {
    if (!model_ || !node_)
        return;
    reattachSupport(model_, node_, parent_);
}

} // namespace graph
