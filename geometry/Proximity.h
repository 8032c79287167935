#pragma once

#include "geometry/Vec3.h"

#include <vector>

// Results of the planar proximity tests: a flag and the touching point.
struct Hit2 {
    bool hit = false;
    Vec2 point;
};
struct Hit3 {
    bool hit = false;
    Vec3 point;
};

Hit2 circleTouchesSegment(const Vec2& c, float r, const Vec2& a, const Vec2& b);
Hit2 circleTouchesTriangle(const Vec2& c, float r, const Vec2& a, const Vec2& b, const Vec2& p);
Hit3 circleTouchesTriangle3D(const Vec2& c, float r, const Vec3& t0, const Vec3& t1,
                             const Vec3& t2);
// Points a + u*step, a + u*2*step, ... up to b; nothing for a step that is not positive or
// for a segment whose length is not finite.
void samplePointsOnSegment(std::vector<Vec2>& out, const Vec2& a, const Vec2& b, float step);
