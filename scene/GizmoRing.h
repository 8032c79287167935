#pragma once

#include "geometry/Matrix4.h"
#include "geometry/Vec3.h"
#include "scene/GizmoGl.h"

class ViewMapping;

// One ring of the rotate handles: a circle in its own xy plane about its own origin, turned
// by its rotation (three angles in degrees) so that its normal is the axis it turns about.
class GizmoRing {
public:
    explicit GizmoRing(double radius = 0.0) : radius_(radius) {}

    double radius() const { return radius_; }
    void setRadius(double radius) { radius_ = radius; }
    void setRotation(const Vec3& degrees) { rotation_ = degrees; }
    const GizmoColor& color() const { return color_; }
    void setColor(const GizmoColor& color) { color_ = color; }

    // The ring's own frame within its parent's: its rotation.
    Matrix4 frame() const;

    void draw() const;

    // The point of the circle nearest to where the ray through the window point meets the
    // ring's plane, in the ring's coordinates; parent maps the frame the ring is drawn in.
    // False when the ray runs along the ring's plane (the ring is seen edge-on).
    bool pointAt(const ViewMapping& parent, const float point[2], Vec3* out) const;
    // The angle (degrees) of that point on the ring, and the point turned as the ring is
    // drawn: where the mouse is on the ring, relative to the parent's origin.
    bool angleAt(const ViewMapping& parent, const float point[2], float* degrees, Vec3* hit) const;

    // The angle of a point of the ring's plane, in degrees: in [0, 360), except -90 for the
    // points on the negative y axis.
    static float angleOf(float x, float y);

private:
    double radius_;
    Vec3 rotation_;
    GizmoColor color_{1.0f, 1.0f, 1.0f, 1.0f};
};
