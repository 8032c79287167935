/*
 * Draws a swept angle in immediate-mode OpenGL from the state its setters keep, restoring the
 * matrix and the enable flags afterwards.
 */
#include "scene/AngleArc.h"

#include "geometry/MathConst.h"

#include <cmath>

namespace {

// The arc between the spokes runs at this distance from the centre, in steps of two degrees.
const double kArcRadius = 5.0;
const double kArcStep = 2.0;

bool movesBeyondTolerance(double from, double to) {
    return std::fabs(to - from) > math::kEpsilon;
}

void arcPoint(double degrees) {
    const double t = degrees * M_PI / 180.0;
    glVertex3d(kArcRadius * std::cos(t), kArcRadius * std::sin(t), 0.0);
}

} // namespace

void AngleArc::setRadius(double radius) {
    if (!movesBeyondTolerance(radius_, radius))
        return;
    radius_ = radius;
}

void AngleArc::setSweep(double degrees) {
    // Measured from the last stored angle, so small steps that are dropped still add up until they
    // count.
    if (!movesBeyondTolerance(sweep_, degrees))
        return;
    sweep_ = degrees;
}

void AngleArc::draw() const {
    if (!shown_)
        return;
    glPushAttrib(GL_ENABLE_BIT);
    glPushMatrix();
    glDisable(GL_DEPTH_TEST);
    setGlColor(color_);
    rotateGl(rotation_);
    const double a = sweep_ * M_PI / 180.0;
    glBegin(GL_LINES);
    glVertex3d(0.0, 0.0, 0.0);
    glVertex3d(radius_, 0.0, 0.0);
    glVertex3d(0.0, 0.0, 0.0);
    glVertex3d(radius_ * std::cos(a), radius_ * std::sin(a), 0.0);
    glEnd();
    // A negative sweep is walked from itself up to zero, since the loop only counts upward: -5
    // gives -5, -3, -1.
    const double lower = sweep_ > math::kEpsilon ? 0.0 : sweep_;
    const double upper = sweep_ > math::kEpsilon ? sweep_ : 0.0;
    glBegin(GL_LINE_STRIP);
    for (double t = lower; t < upper; t += kArcStep)
        arcPoint(t);
    // Ends the arc exactly on its spoke where the step falls short: 5 gives 0, 2, 4, then 5.
    arcPoint(upper);
    glEnd();
    glPopMatrix();
    glPopAttrib();
}
