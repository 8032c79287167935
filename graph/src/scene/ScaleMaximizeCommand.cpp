/*
 * Scales the selected models by common factors so that their size fills the volume, less a margin
 * on both sides in x and y but none in z. redo() derives the factors and keeps them in applied_,
 * from which undo() takes the reciprocals to scale back.
 */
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
    // A volume 100 wide with a margin of 5 leaves 90, so a size of 45 gets the factor 2.
    const Vec3 room(volume_.x - 2.0f * margin_, volume_.y - 2.0f * margin_, volume_.z);
    float smallest = FLT_MAX;
    for (int k = 0; k < 3; ++k) {
        if (!(room[k] > 0.0f))
            return false;
        // A flat axis keeps the factor 1 and has no say in the smallest one, which also avoids
        // dividing by nearly zero.
        const bool flat = !(size()[k] > math::kEpsilon);
        (*factors)[k] = flat ? 1.0f : room[k] / size()[k];
        if (!flat)
            smallest = std::min(smallest, (*factors)[k]);
    }
    // No axis had any extent to scale.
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
    applyEach([&](FaceModel& model, size_t) { return fits && scaleModel(model, factors); });
    applied_ = fits ? factors : Vec3(1.0f);
}

void ScaleMaximizeCommand::undo() {
    const Vec3 back = reciprocal(applied_);
    revertEach([&](FaceModel& model, size_t) { scaleModel(model, back); });
}

} // namespace graph
