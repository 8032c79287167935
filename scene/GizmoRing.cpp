/*
 * Draws a ring and finds where the mouse points on it. Hit testing works in the ring's own frame,
 * where its plane is z = 0: the window point becomes a ray, the ray a point on the circle, and
 * that point an angle. Only the point handed back for labels is turned into the parent's
 * orientation.
 */
#include "scene/GizmoRing.h"

#include "geometry/MathConst.h"
#include "scene/ViewMapping.h"

#include <cmath>

namespace {

// The circle is a closed strip of this many steps of two degrees.
const int kRingSteps = 180;

bool isFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

Matrix4 GizmoRing::frame() const {
    Matrix4 m;
    m.compose(Vec3(), Vec3(1.0f), eulerDegrees(rotation_));
    return m;
}

void GizmoRing::draw() const {
    glPushMatrix();
    setGlColor(color_);
    rotateGl(rotation_);
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i <= kRingSteps; ++i) {
        // Step 180 repeats the angle of step 0 and so closes the strip.
        const double t = i * 2.0 * M_PI / kRingSteps;
        glVertex3d(radius_ * std::cos(t), radius_ * std::sin(t), 0.0);
    }
    glEnd();
    glPopMatrix();
}

bool GizmoRing::pointAt(const ViewMapping& parent, const float point[2], Vec3* out) const {
    const ViewMapping own = parent.withModelview(parent.modelview() * frame());
    const Vec3 n = own.unproject(point[0], point[1], 0.0f);
    const Vec3 f = own.unproject(point[0], point[1], 1.0f);
    // Seen edge-on, the mouse ray never meets the ring's plane.
    const float dz = f.z - n.z;
    // Written as a negation so that a NaN from the unprojection is refused too.
    if (!(std::fabs(dz) > math::kEpsilon))
        return false;
    const float t = -n.z / dz;
    Vec3 d(n.x + t * (f.x - n.x), n.y + t * (f.y - n.y), 0.0f);
    d.normalize();
    const Vec3 p = d * static_cast<float>(radius_);
    // Checked before out is written, so a failed call leaves the caller's point alone.
    if (!isFinite(p))
        return false;
    *out = p;
    return true;
}

bool GizmoRing::angleAt(const ViewMapping& parent, const float point[2], float* degrees,
                        Vec3* hit) const {
    Vec3 p;
    if (!pointAt(parent, point, &p))
        return false;
    *degrees = angleOf(p.x, p.y);
    eulerDegrees(rotation_).transform(p, *hit);
    return true;
}

float GizmoRing::angleOf(float x, float y) {
    if (std::fabs(x) <= math::kEpsilon)
        return y > math::kEpsilon ? 90.0f : -90.0f;
    // The arctangent covers only -90 to 90, so the sign of x picks the half: (-1, 1) gives -45 and
    // becomes 135, (1, -1) gives -45 and becomes 315.
    float a = std::atan(y / x) * math::kRadToDeg;
    if (x > math::kEpsilon && a < -math::kEpsilon)
        a += 360.0f;
    else if (x < -math::kEpsilon)
        a += 180.0f;
    return a;
}
