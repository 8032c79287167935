#pragma once

#include "geometry/Vec3.h"
#include "scene/Command.h"
#include "scene/FaceModel.h"

#include <QSharedPointer>
#include <memory>

namespace graph {

// Turns one model about the centre of its box and lowers or lifts it so that a picked point
// of its surface rests on the platform: the way a chosen face is laid on the platform.
class ModelOrientationCommand : public Command {
public:
    // axis and degrees turn the model; point is the picked point in world coordinates.
    ModelOrientationCommand(QSharedPointer<FaceModel> model, const Vec3& axis, float degrees,
                            const Vec3& point);

    // The command that lays the face with the given world normal flat on the platform,
    // facing down; null when the normal has no direction. A normal a rounding step longer or
    // shorter than unit length is taken as the unit normal it stands for.
    static std::unique_ptr<ModelOrientationCommand>
    layFaceDown(const QSharedPointer<FaceModel>& model, const Vec3& normal, const Vec3& point);

    void redo() override;
    void undo() override;

    float angle() const { return angle_; }

private:
    // Turns the model and drops the picked point onto the platform; false, with the model as
    // it was, when either step is refused.
    bool apply();

    QSharedPointer<FaceModel> model_;
    Vec3 axis_;
    float angle_;
    Vec3 point_;
    Vec3 offset_;
    Vec3 pivot_;
    bool changed_ = false;
};

} // namespace graph
