/*
 * Clears the supports of the selected models by replacing each root list with an empty one. The
 * constructor keeps the old lists in kept_, in selection order, so undo matches them by index.
 */
#include "scene/ModelSupportClearCommand.h"

#include "scene/FaceModel.h"

#include <utility>

namespace graph {

ModelSupportClearCommand::ModelSupportClearCommand(ModelList selection)
    : EditCommand(std::move(selection)) {
    for (const QSharedPointer<FaceModel>& model : this->selection())
        kept_.push_back(model->getSupports());
}

void ModelSupportClearCommand::redo() {
    for (const QSharedPointer<FaceModel>& model : selection())
        replaceSupportRoots(model, {});
}

void ModelSupportClearCommand::undo() {
    for (size_t i = 0; i < selection().size(); ++i)
        replaceSupportRoots(selection()[i], kept_[i]);
}

} // namespace graph
