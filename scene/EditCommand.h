#pragma once

#include "geometry/Vec3.h"
#include "scene/Command.h"
#include "scene/FaceModel.h"

#include <QSharedPointer>
#include <functional>
#include <vector>

namespace graph {

using ModelList = std::vector<QSharedPointer<FaceModel>>;

// A command on a selection of models, which it shares: a model taken out of the scene stays
// alive while a command refers to it. Null entries of the selection are left out.
//
// Each redo notes which models it changed, and undo takes back only those: a model that
// refused an edit (a result that is not finite, say) is left exactly as it is both ways.
class EditCommand : public Command {
public:
    explicit EditCommand(ModelList selection);

    const ModelList& selection() const { return selection_; }

protected:
    // Runs edit on every model in selection order and notes whether it changed the model.
    void applyEach(const std::function<bool(FaceModel&, size_t)>& edit);
    // Runs revert, in selection order, on the models that the last applyEach changed.
    void revertEach(const std::function<void(FaceModel&, size_t)>& revert);
    // Moves model i by offsets[i], and back; or every model by the same offset.
    void translateEach(const std::vector<Vec3>& offsets);
    void untranslateEach(const std::vector<Vec3>& offsets);
    void translateEach(const Vec3& offset);
    void untranslateEach(const Vec3& offset);
    // Puts the models into the scene, and takes out those that it put in.
    void addEach();
    void unaddEach();
    // Saves each model's placement, then runs edit on it; and puts the saved placements back.
    void replaceEach(std::vector<FaceModel::PlacementState>& saved,
                     const std::function<bool(FaceModel&)>& edit);
    void restoreEach(const std::vector<FaceModel::PlacementState>& saved);
    // Saves each model's extruder and gives it the target's; and puts the saved ones back.
    void assignExtruders(std::vector<int>& saved,
                         const std::function<int(const FaceModel&)>& target);
    void restoreExtruders(const std::vector<int>& saved);

private:
    ModelList selection_;
    std::vector<bool> changed_;
};

} // namespace graph
