#pragma once

#include "geometry/Vec3.h"
#include "scene/RotateCommandBase.h"

namespace graph {

// Turns the selection by an angle in degrees about an axis through the centre of its box.
// The rotate tool rewrites the angle between an undo and a redo while it drags.
class RotateCommand : public RotateCommandBase {
public:
    RotateCommand(ModelList selection, const Vec3& axis, float degrees);
    void redo() override;
    void undo() override;

    void setAngle(float degrees) { angle_ = degrees; }

private:
    Vec3 axis_;
    float angle_;
};

} // namespace graph
