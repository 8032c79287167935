/*
 * Removes a list of support columns and puts them back, keeping node, owner and parent in three
 * lists that share one index.
 */
#include "scene/SupportClearCommand.h"

#include "scene/FaceModel.h"
#include "scene/SupportNode.h"

namespace graph {

SupportClearCommand::SupportClearCommand(const SupportList& nodes) {
    for (const QSharedPointer<SupportNode>& node : nodes) {
        QSharedPointer<FaceModel> owner = node ? node->getOwner() : QSharedPointer<FaceModel>();
        // Null and ownerless nodes enter none of the lists, which keeps the indices matched.
        if (!owner)
            continue;
        nodes_.push_back(node);
        owners_.push_back(std::move(owner));
        parents_.push_back(node->getParent());
    }
}

void SupportClearCommand::redo() {
    for (size_t i = 0; i < nodes_.size(); ++i) {
        unpickSupportTree(nodes_[i]);
        // Takes a root out of its model's list, a child off its parent.
        owners_[i]->removeSupport(nodes_[i]);
    }
}

void SupportClearCommand::undo() {
    // Uses the parents noted at construction, not the nodes' present links.
    for (size_t i = 0; i < nodes_.size(); ++i)
        reattachSupport(owners_[i], nodes_[i], parents_[i]);
}

} // namespace graph
