#pragma once

#include "scene/Command.h"

#include <QSharedPointer>

class FaceModel;
class SupportNode;

namespace graph {

// Removes one column with its subtree, unpicking and unhovering all of it. Undo puts the very
// node back under the parent it had when the command was made, or among the model's roots.
class SupportRemoveCommand : public Command {
public:
    SupportRemoveCommand(QSharedPointer<FaceModel> model, QSharedPointer<SupportNode> node);

    void redo() override;
    void undo() override;

private:
    QSharedPointer<FaceModel> model_;
    QSharedPointer<SupportNode> node_;
    QSharedPointer<SupportNode> parent_;
};

} // namespace graph
