/*
 * Swaps a node's content with the copy that the command holds, so that the same exchange run twice
 * puts both back where they started.
 */
#include "scene/SupportUpdateCommand.h"

#include <utility>

namespace graph {

SupportUpdateCommand::SupportUpdateCommand(QSharedPointer<SupportNode> node)
    : node_(std::move(node)) {
    if (node_)
        content_.assign(*node_);
}

SupportUpdateCommand::SupportUpdateCommand(QSharedPointer<SupportNode> node,
                                           const SupportNode& content)
    : node_(std::move(node)) {
    content_.assign(content);
}

void SupportUpdateCommand::assign(const SupportNode& content) {
    if (node_)
        node_->assign(content);
}

void SupportUpdateCommand::redo() {
    exchange();
}

void SupportUpdateCommand::undo() {
    exchange();
}

void SupportUpdateCommand::exchange() {
    if (!node_)
        return;
    // Read before the assign and set again after it, so the node ends with the state bits it came
    // with, whatever the kept content holds.
    const uint32_t state = node_->getState();
    SupportNode present;
    present.assign(*node_);
    node_->assign(content_);
    content_.assign(present);
    node_->setState(state);
}

} // namespace graph
