#pragma once

#include "geometry/Matrix3.h"
#include "geometry/Vec3.h"

#include <GL/gl.h>
#include <array>

// What the manipulator handles share in their fixed-function drawing.

using GizmoColor = std::array<float, 4>;

// The colour of axis 0 (x), 1 (y) or 2 (z): pure red, green and blue, which the rotate
// rings' pick relies on.
const GizmoColor& axisColor(int axis);

// Pushes the attribute groups and the model-view matrix for as long as it lives.
class GlDrawScope {
public:
    explicit GlDrawScope(GLbitfield attributes);
    ~GlDrawScope();
    GlDrawScope(const GlDrawScope&) = delete;
    GlDrawScope& operator=(const GlDrawScope&) = delete;
};

// Turns the current matrix by x degrees about (1, 0, 0), then y about (0, 1, 0), then z about
// (0, 0, 1), in that call order.
void rotateGl(const Vec3& degrees);
// The same turn as a matrix.
Matrix3 eulerDegrees(const Vec3& degrees);
void setGlColor(const GizmoColor& color);
