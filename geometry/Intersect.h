#pragma once

#include "geometry/BoundingBox.h"
#include "geometry/Ray.h"
#include "geometry/Triangle.h"

// Nearest entry of the ray into the box; {true, 0} when the origin is strictly inside.
RayHit intersectRayBox(const Ray& ray, const BoundingBox& box);
// Hit of either facing; t may be negative for a triangle behind the origin.
RayHit intersectRayTriangle(const Ray& ray, const Vec3& p0, const Vec3& p1, const Vec3& p2);
RayHit intersectRayTriangle(const Ray& ray, const Triangle& tri);
// The unnormalized normal (p1 - p0) x (p2 - p1).
Vec3 triangleNormal(const Vec3& p0, const Vec3& p1, const Vec3& p2);
bool isGreaterOrEqual(float a, float b, float tolerance);
bool isWithinRadius(const Vec2& p, float r, const Vec2& q);
