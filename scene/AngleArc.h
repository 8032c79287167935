#pragma once

#include "geometry/Vec3.h"
#include "scene/GizmoGl.h"

// The angle swept by a rotate drag: two spokes from the ring's centre, one at the start
// angle and one at the present angle, joined by a small arc near the centre. Drawn over the
// model, in the plane of its ring.
class AngleArc {
public:
    AngleArc(double radius, double sweep) : radius_(radius), sweep_(sweep) {}

    // Each takes effect only when the value moves by more than the geometry tolerance.
    void setRadius(double radius);
    double sweep() const { return sweep_; }
    void setSweep(double degrees);
    bool isShown() const { return shown_; }
    void setShown(bool shown) { shown_ = shown; }
    void setRotation(const Vec3& degrees) { rotation_ = degrees; }
    void setColor(const GizmoColor& color) { color_ = color; }

    void draw() const;

private:
    double radius_;
    double sweep_;
    bool shown_ = true;
    Vec3 rotation_;
    GizmoColor color_{1.0f, 1.0f, 1.0f, 1.0f};
};
