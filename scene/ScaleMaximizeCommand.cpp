#include "scene/ScaleMaximizeCommand.h"

#include "geometry/MathConst.h"
#include "scene/EditLimits.h"

#include <algorithm>
#include <cfloat>

namespace graph {

namespace {

// What a negative margin becomes.
const float kSmallestMargin = 0.01f;

} // namespace

ScaleMaximizeCommand::ScaleMaximizeCommand(ModelList selection, const Vec3& volume, bool uniform,
                                           float margin)
    : ScaleCommandBase(std::move(selection)), uniform_(uniform),
      margin_(margin < 0.0f ? kSmallestMargin : margin), volume_(volume) {}

bool ScaleMaximizeCommand::fitFactors(Vec3* factors) const {
    const Vec3 room(volume_.x - 2.0f * margin_, volume_.y - 2.0f * margin_, volume_.z);
    float smallest = FLT_MAX;
    for (int k = 0; k < 3; ++k) {
        if (!(room[k] > 0.0f))
            return false;
        const bool flat = !(size()[k] > math::kEpsilon);
        (*factors)[k] = flat ? 1.0f : room[k] / size()[k];
        if (!flat)
            smallest = std::min(smallest, (*factors)[k]);
    }
    if (smallest == FLT_MAX)
        return false;
    if (uniform_)
        *factors = Vec3(smallest);
    return edit::isUsableFactors(*factors);
}

void ScaleMaximizeCommand::redo() {
    if (selection().empty())
        return;
    Vec3 factors;
    const bool fits = fitFactors(&factors);
    applied_ = fits ? factors : Vec3(1.0f);
    offsets_.assign(selection().size(), Vec3());
    // Scaling about the bottom centre keeps that point where it is, so the grown group is
    // still centred on centre() in x and y: moving it by -centre() there puts it in the middle
    // of the plate. Each model then drops onto the platform by its own bottom, as the
    // platform command does; no model grew taller than the volume, so all stay inside it.
    applyEach([&](FaceModel& model, size_t i) {
        if (!fits || !scaleModel(model, factors))
            return false;
        const Vec3 offset(-centre().x, -centre().y, -model.getBoundingBox().min.z);
        if (edit::isUsableOffset(offset) && model.translate(offset)) {
            offsets_[i] = offset;
            return true;
        }
        scaleModel(model, reciprocal(factors));
        return false;
    });
}

void ScaleMaximizeCommand::undo() {
    const Vec3 back = reciprocal(applied_);
    revertEach([&](FaceModel& model, size_t i) {
        model.translate(-offsets_[i]);
        scaleModel(model, back);
    });
}

} // namespace graph
