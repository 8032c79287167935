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

// Splits the linear map a into rotation x stretch: rotation proper, stretch symmetric (the
// polar decomposition, so the rotation is the one nearest to a). For a mirroring a the
// rotation is that of -a and the stretch carries the mirror (it is then negative definite).
// Removing the rotation from the left (transpose(rotation) x a = stretch) keeps every distance
// that a gives, while the stretch alone holds a's sizes along its own axes; of a rotation R2
// after a scale D after a rotation R1 the rotation is R2 x R1 and the stretch
// transpose(R1) x D x R1. False, with both outputs the identity, for a singular or
// non-finite a.
bool polarDecompose(const Matrix3& a, Matrix3& rotation, Matrix3& stretch);
