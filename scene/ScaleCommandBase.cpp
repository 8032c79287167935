/*
 * Gives the scale commands one shared pivot, so that models scaled one at a time keep their
 * arrangement as a group, and checks the factors before a model is touched.
 */
#include "scene/ScaleCommandBase.h"

#include "scene/EditLimits.h"
#include "scene/ModelRegistry.h"

namespace graph {

ScaleCommandBase::ScaleCommandBase(ModelList selection) : EditCommand(std::move(selection)) {
    calcCenter();
}

void ScaleCommandBase::calcCenter() {
    const BoundingBox box = modelsBoundingBox(selection());
    const Vec3 c = box.center();
    // A box from z 5 to z 25 gives a pivot at z 5, so doubling it leaves the bottom at 5.
    centre_ = Vec3(c.x, c.y, box.min.z);
    size_ = box.size();
}

bool ScaleCommandBase::scaleModel(FaceModel& model, const Vec3& factors) const {
    return edit::isUsableFactors(factors) &&
           model.scaleAbout(factors, FaceModel::GivenScalePivot, centre_);
}

bool ScaleCommandBase::setModelScale(FaceModel& model, const Vec3& scale) const {
    return edit::isUsableFactors(scale) &&
           model.setScale(scale, FaceModel::GivenScalePivot, centre_);
}

Vec3 reciprocal(const Vec3& f) {
    return Vec3(1.0f / f.x, 1.0f / f.y, 1.0f / f.z);
}

} // namespace graph
