#pragma once

#include "geometry/Vec3.h"
#include "scene/EditCommand.h"

namespace graph {

// A rotation of the selection as a group: every model turns about the centre of the
// selection's box, measured once when the command is made.
class RotateCommandBase : public EditCommand {
public:
    explicit RotateCommandBase(ModelList selection);

    const Vec3& centre() const { return centre_; }

protected:
    void calcCenter();
    // Turns the model by degrees about the axis through the centre; an unusable axis or angle
    // changes nothing.
    bool rotateModel(FaceModel& model, const Vec3& axis, float degrees) const;
    // Makes the model's placement rotation the given one, turning about the centre.
    bool setModelRotation(FaceModel& model, const Vec3& axis, float degrees) const;

private:
    Vec3 centre_;
};

} // namespace graph
