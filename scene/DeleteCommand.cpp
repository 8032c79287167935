/*
 * Takes the selection out of the scene on redo and puts back on undo what was removed, with
 * picked_ carrying each model's picked state between the two.
 */
#include "scene/DeleteCommand.h"

#include "scene/ListOps.h"
#include "scene/PickSet.h"
#include "scene/Scene.h"

namespace graph {

// Sized after the base has dropped nulls, so picked_ and selection() share their indexes.
DeleteCommand::DeleteCommand(ModelList selection)
    : EditCommand(std::move(selection)), picked_(this->selection().size(), false) {}

void DeleteCommand::redo() {
    Scene* scene = Scene::instance();
    applyEach([&](FaceModel& model, size_t i) {
        // A model already absent counts as unchanged, so undo does not add it.
        if (!scene->containsModel(&model))
            return false;
        picked_[i] = contains(PickSet::instance().picked(), selection()[i]);
        scene->removeModel(selection()[i]);
        return true;
    });
}

void DeleteCommand::undo() {
    revertEach([this](FaceModel&, size_t i) {
        Scene::instance()->addModel(selection()[i]);
        if (picked_[i])
            PickSet::instance().addPickedModel(selection()[i]);
    });
}

} // namespace graph
