#pragma once

#include "scene/Command.h"

#include <QSharedPointer>

class FaceModel;
class SupportNode;

namespace graph {

// Adds a column made by the support editor: as a child of the column its parent link names,
// else as a root of the model. The same node moves in and out on every redo and undo; undo
// also unpicks and unhovers it with its subtree.
class SupportAddCommand : public Command {
public:
    SupportAddCommand(QSharedPointer<FaceModel> model, QSharedPointer<SupportNode> node);

    void redo() override;
    void undo() override;

private:
    QSharedPointer<FaceModel> model_;
    QSharedPointer<SupportNode> node_;
};

} // namespace graph
