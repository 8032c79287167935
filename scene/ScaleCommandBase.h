#pragma once

#include "geometry/Vec3.h"
#include "scene/EditCommand.h"

namespace graph {

// A scaling of the selection as a group about the centre of the bottom of its box, so that
// the group keeps standing on its plane. Centre and size are measured once when the command
// is made.
class ScaleCommandBase : public EditCommand {
public:
    explicit ScaleCommandBase(ModelList selection);

    const Vec3& centre() const { return centre_; }
    const Vec3& size() const { return size_; }

protected:
    void calcCenter();
    // Scales the model by the factors about the centre; factors that would flatten, mirror or
    // blow the model up change nothing.
    bool scaleModel(FaceModel& model, const Vec3& factors) const;
    // Makes the model's placement scale the given one, about the centre.
    bool setModelScale(FaceModel& model, const Vec3& scale) const;

private:
    Vec3 centre_;
    Vec3 size_;
};

// (1/x, 1/y, 1/z).
Vec3 reciprocal(const Vec3& f);

} // namespace graph
