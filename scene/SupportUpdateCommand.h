#pragma once

#include "scene/Command.h"
#include "scene/SupportNode.h"

#include <QSharedPointer>

namespace graph {

// Exchanges a column's content (points, segments, flags and links) with a kept one; redo and
// undo are the same exchange. The column keeps its picked and hovered bits through it, so
// the pick set stays in step.
class SupportUpdateCommand : public Command {
public:
    // Keeps a copy of the node's present content.
    explicit SupportUpdateCommand(QSharedPointer<SupportNode> node);
    // Keeps a copy of content.
    SupportUpdateCommand(QSharedPointer<SupportNode> node, const SupportNode& content);

    void setNode(QSharedPointer<SupportNode> node) { node_ = std::move(node); }
    // Gives content to the node directly, keeping the command's own content as it is.
    void assign(const SupportNode& content);

    void redo() override;
    void undo() override;

private:
    void exchange();

    QSharedPointer<SupportNode> node_;
    SupportNode content_;
};

} // namespace graph
