#pragma once

#include "geometry/Vec3.h"

// Where the current OpenGL view looks from, in the coordinates that the model-view matrix maps
// from: a point for a perspective projection, a direction for an orthographic one. It tells the
// faces that OpenGL's back-face culling will drop, so that drawing code can leave them out
// before they reach OpenGL. When the view cannot tell (a singular or mirroring model-view
// matrix) it is unknown, and every face counts as seen.
class ViewerPosition {
public:
    // Read from the current model-view and projection matrices.
    static ViewerPosition current();
    // A viewer that cannot tell: every face counts as seen.
    static ViewerPosition unknown() { return ViewerPosition(); }
    // A viewer at a point (w = 1) or in a direction (w = 0).
    ViewerPosition(const Vec3& position, float w) : known_(true), position_(position), w_(w) {}

    bool isKnown() const { return known_; }
    bool isPoint() const { return w_ != 0.0f; }
    // The point, or the direction towards the viewer.
    const Vec3& position() const { return position_; }
    // From p towards the viewer: to the point, or along the direction.
    Vec3 towards(const Vec3& p) const { return position_ - w_ * p; }
    // Whether the face through the point with the outward normal can be seen.
    bool sees(const Vec3& normal, const Vec3& onFace) const {
        return !known_ || dot(normal, towards(onFace)) > 0.0f;
    }

    // Whether both leave out the same faces: both unknown, or known at the same place.
    bool operator==(const ViewerPosition& other) const {
        if (known_ != other.known_)
            return false;
        return !known_ || (w_ == other.w_ && position_.x == other.position_.x &&
                           position_.y == other.position_.y && position_.z == other.position_.z);
    }
    bool operator!=(const ViewerPosition& other) const { return !(*this == other); }

private:
    ViewerPosition() = default;

    bool known_ = false;
    Vec3 position_;
    float w_ = 0.0f;
};
