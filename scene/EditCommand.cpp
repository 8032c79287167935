/*
 * Does the bookkeeping for undoable edits: an edit runs over the selection in order, its result
 * for each model goes into changed_, and the matching revert visits only the models marked there.
 * A revert helper relies on its apply helper having run before, and needs the same offsets or
 * saved values. One index refers to the same model in selection_, changed_ and those vectors.
 */
#include "scene/EditCommand.h"

#include "scene/EditLimits.h"
#include "scene/FaceModel.h"
#include "scene/Scene.h"

#include <algorithm>

namespace graph {

namespace {

// Dropping nulls here is what lets applyEach and revertEach dereference entries unchecked.
ModelList withoutNulls(ModelList models) {
    models.erase(std::remove(models.begin(), models.end(), QSharedPointer<FaceModel>()),
                 models.end());
    return models;
}

} // namespace

// selection_ is declared before changed_, so changed_ takes the filtered size. Starting all false
// makes an undo before any redo do nothing.
EditCommand::EditCommand(ModelList selection)
    : selection_(withoutNulls(std::move(selection))), changed_(selection_.size(), false) {}

void EditCommand::applyEach(const std::function<bool(FaceModel&, size_t)>& edit) {
    for (size_t i = 0; i < selection_.size(); ++i)
        changed_[i] = edit(*selection_[i], i);
}

void EditCommand::revertEach(const std::function<void(FaceModel&, size_t)>& revert) {
    for (size_t i = 0; i < selection_.size(); ++i) {
        if (changed_[i])
            revert(*selection_[i], i);
    }
}

// offsets needs an entry for each model left once nulls are dropped. An unusable offset stops
// before translate, so that model stays unmarked and untranslateEach skips it.
void EditCommand::translateEach(const std::vector<Vec3>& offsets) {
    applyEach([&offsets](FaceModel& model, size_t i) {
        return edit::isUsableOffset(offsets[i]) && model.translate(offsets[i]);
    });
}

void EditCommand::untranslateEach(const std::vector<Vec3>& offsets) {
    revertEach([&offsets](FaceModel& model, size_t i) { return model.translate(-offsets[i]); });
}

void EditCommand::translateEach(const Vec3& offset) {
    translateEach(std::vector<Vec3>(selection_.size(), offset));
}

void EditCommand::untranslateEach(const Vec3& offset) {
    untranslateEach(std::vector<Vec3>(selection_.size(), offset));
}

void EditCommand::addEach() {
    applyEach([this](FaceModel&, size_t i) { return Scene::instance()->addModel(selection_[i]); });
}

void EditCommand::unaddEach() {
    revertEach([this](FaceModel&, size_t i) { Scene::instance()->removeModel(selection_[i]); });
}

void EditCommand::replaceEach(std::vector<FaceModel::PlacementState>& saved,
                              const std::function<bool(FaceModel&)>& edit) {
    saved.resize(selection_.size());
    applyEach([&](FaceModel& model, size_t i) {
        // Saved before edit runs, since edit may change the placement; if edit refuses, the saved
        // state goes unused.
        saved[i] = model.placementState();
        return edit(model);
    });
}

void EditCommand::restoreEach(const std::vector<FaceModel::PlacementState>& saved) {
    revertEach([&saved](FaceModel& model, size_t i) { model.restorePlacement(saved[i]); });
}

void EditCommand::assignExtruders(std::vector<int>& saved,
                                  const std::function<int(const FaceModel&)>& target) {
    saved.resize(selection_.size());
    applyEach([&](FaceModel& model, size_t i) {
        saved[i] = model.getExtruder();
        model.setExtruder(target(model));
        // Marks even a model that already had the target's extruder: with extruders 0 and 1 and a
        // target of 1, both are marked and undo sets 0 and 1 again.
        return true;
    });
}

void EditCommand::restoreExtruders(const std::vector<int>& saved) {
    revertEach([&saved](FaceModel& model, size_t i) { model.setExtruder(saved[i]); });
}

} // namespace graph
