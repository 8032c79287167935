#pragma once

#include "geometry/Vec3.h"
#include "scene/GizmoGl.h"

#include <GL/glu.h>

// One arrow of the move handles: a shaft along its own +z axis ending in a cone whose point
// lies at the arrow's length. Its rotation points it along its direction in the scene.
class GizmoArrow {
public:
    GizmoArrow() = default;
    ~GizmoArrow();
    GizmoArrow(const GizmoArrow&) = delete;
    GizmoArrow& operator=(const GizmoArrow&) = delete;

    void setShown(bool shown) { shown_ = shown; }
    void setLength(float length) { length_ = length; }
    void setRotation(const Vec3& degrees) { rotation_ = degrees; }
    void setColor(const GizmoColor& color) { color_ = color; }

    void draw();

private:
    bool shown_ = true;
    float length_ = 1.0f;
    Vec3 rotation_;
    GizmoColor color_{1.0f, 1.0f, 1.0f, 1.0f};
    // Made by the first draw.
    GLUquadric* quadric_ = nullptr;
};
