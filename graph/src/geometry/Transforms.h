#pragma once

#include "geometry/BoundingBox.h"
#include "geometry/Matrix4.h"
#include "geometry/Ray.h"

// The box around the eight corners of box carried through m (with division by w).
BoundingBox transformBox(const Matrix4& m, const BoundingBox& box);

// Brings a ray into the space of m (through m's inverse) with a unit direction; returns the
// length that 100 units of the input direction have there.
float transformRay(Ray& out, const Ray& in, const Matrix4& m);

// The ray through a window point (OpenGL window coordinates as gluProject gives them: pixels,
// y up) from the near to the far plane, in the space of model. Reads the viewport and the
// projection of the current OpenGL context.
void pickRay(Ray& out, float x, float y, const Matrix4& model);
