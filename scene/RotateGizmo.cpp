/*
 * Draws three axis rings about a centre, finds the ring under a point by drawing them in pure
 * colours and reading one pixel back, and turns points on the selected ring into angles. A drag
 * runs from pick(), which selects the ring, to startAngleAt(), which fixes the start, and then to
 * repeated dragAngleAt() calls, whose sweep the arc shows. Methods that alter the look set
 * changed_; draw() and pick() clear it.
 */
#include "scene/RotateGizmo.h"

#include "geometry/MathConst.h"
#include "scene/ViewMapping.h"

#include <cmath>

namespace {

// The turn that lays each ring in the plane normal to its axis; each ring has its axis's colour.
const Vec3 kRingRotations[3] = {{0.0f, -90.0f, 0.0f}, {-90.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
// A ring that is not selected shows its colour paled.
const float kPale = 0.6f;
const GLbitfield kRingAttributes = GL_CURRENT_BIT | GL_LINE_BIT | GL_ENABLE_BIT;
const float kDrawWidth = 3.0f;
// Wider when picked, so that the mouse need not be on the ring's very pixel.
const float kPickWidth = 6.0f;
// A pure channel as read back.
const int kFull = 225;

// Raises the empty channels and keeps the others: red (1, 0, 0) becomes (1, 0.6, 0.6).
GizmoColor paled(const GizmoColor& c) {
    return {c[0] > 0.0f ? c[0] : kPale, c[1] > 0.0f ? c[1] : kPale, c[2] > 0.0f ? c[2] : kPale,
            c[3]};
}

} // namespace

RotateGizmo::RotateGizmo(float radius) : radius_(radius), arc_(radius, 0.0) {
    arc_.setShown(false);
    for (int i = 0; i < 3; ++i) {
        rings_[i].setRadius(radius);
        rings_[i].setColor(axisColor(i));
        rings_[i].setRotation(kRingRotations[i]);
    }
}

void RotateGizmo::setRadius(float radius) {
    radius_ = radius;
    applyRadius();
}

void RotateGizmo::setCentre(const Vec3& centre) {
    centre_ = centre;
    changed_ = true;
}

void RotateGizmo::applyRadius() {
    for (GizmoRing& ring : rings_)
        ring.setRadius(radius_);
    arc_.setRadius(radius_);
    changed_ = true;
}

void RotateGizmo::show() {
    if (shown_)
        return;
    shown_ = true;
    changed_ = true;
}

void RotateGizmo::hide() {
    if (!shown_)
        return;
    shown_ = false;
    changed_ = true;
}

// The other two channels must be exactly 0. So (255, 0, 0) is RingX, while a paled red such as
// (255, 153, 153) and the black background are NoRing.
int RotateGizmo::ringOfPixel(int r, int g, int b) {
    if (r >= kFull && g == 0 && b == 0)
        return RingX;
    if (r != 0)
        return NoRing;
    if (g >= kFull && b == 0)
        return RingY;
    if (g == 0 && b >= kFull)
        return RingZ;
    return NoRing;
}

void RotateGizmo::selectRing(int ring) {
    if (ring == selected_)
        return;
    selected_ = ring;
    changed_ = true;
}

GizmoColor RotateGizmo::selectedRingColor() const {
    if (selected_ == NoRing)
        return {1.0f, 1.0f, 1.0f, 1.0f};
    // Ring numbers start at 1, so the array index is one less.
    return rings_[selected_ - 1].color();
}

void RotateGizmo::beginAngleDrag() {
    arc_.setShown(true);
    changed_ = true;
}

void RotateGizmo::endAngleDrag() {
    arc_.setShown(false);
    changed_ = true;
}

// Changes the line width, several enables and the current matrix, so it is called inside a
// GlDrawScope.
void RotateGizmo::setUpRings(float lineWidth) const {
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glLineWidth(lineWidth);
    glTranslated(centre_.x, centre_.y, centre_.z);
}

void RotateGizmo::draw() {
    if (!shown_)
        return;
    const GlDrawScope scope(kRingAttributes);
    setUpRings(kDrawWidth);
    for (int i = 0; i < 3; ++i) {
        GizmoRing& ring = rings_[i];
        if (selected_ == i + 1) {
            ring.setColor(axisColor(i));
            arc_.setColor(axisColor(i));
            // The sweep is measured from startAngle_, so the arc is first turned by that angle
            // within the ring's plane to begin where the drag began.
            arc_.setRotation(kRingRotations[i] + Vec3(0.0f, 0.0f, startAngle_));
            arc_.draw();
        } else {
            ring.setColor(paled(axisColor(i)));
        }
        ring.draw();
    }
    changed_ = false;
}

int RotateGizmo::pick(const float point[2]) {
    if (!shown_)
        return NoRing;
    GLubyte pixel[4] = {0, 0, 0, 0};
    {
        const GlDrawScope scope(kRingAttributes | GL_COLOR_BUFFER_BIT);
        setUpRings(kPickWidth);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        // Wipes the frame drawn so far, so the view has to be drawn again after a pick.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Nothing may blend the pure colours into others.
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_MULTISAMPLE);
        glDisable(GL_DITHER);
        for (int i = 0; i < 3; ++i) {
            rings_[i].setColor(axisColor(i));
            rings_[i].draw();
        }
        // The point goes in unconverted, so it must be in window coordinates with the origin at
        // the lower left.
        glReadPixels(static_cast<GLint>(point[0]), static_cast<GLint>(point[1]), 1, 1, GL_RGB,
                     GL_UNSIGNED_BYTE, pixel);
    }
    changed_ = false;
    const int ring = ringOfPixel(pixel[0], pixel[1], pixel[2]);
    // A miss is passed on too and clears the selection.
    selectRing(ring);
    return ring;
}

bool RotateGizmo::selectedAngleAt(const ViewMapping& view, const float point[2], float* degrees,
                                  Vec3* hit) const {
    if (selected_ == NoRing)
        return false;
    // The same shift as in setUpRings(), so that angles are measured on the ring as it is drawn.
    const ViewMapping gizmo = view.withModelview(view.modelview() * Matrix4::translation(centre_));
    return rings_[selected_ - 1].angleAt(gizmo, point, degrees, hit);
}

bool RotateGizmo::startAngleAt(const ViewMapping& view, const float point[2], float* degrees) {
    float a = 0.0f;
    Vec3 hit;
    if (!selectedAngleAt(view, point, &a, &hit))
        return false;
    // Set before setCurrentAngle(), which then works out a sweep of 0.
    startAngle_ = a;
    setCurrentAngle(a);
    *degrees = a;
    return true;
}

bool RotateGizmo::dragAngleAt(const ViewMapping& view, const float point[2], float* degrees,
                              Vec3* hit) {
    float a = 0.0f;
    if (!selectedAngleAt(view, point, &a, hit))
        return false;
    // The sign tells the direction of the drag. Starting at 350 with 359 reached, a raw 2 gives 2
    // + 180 - 359 = -177 and becomes 362; starting at 10 with 2 reached, a raw 358 becomes -2.
    const float diff = currentAngle_ - startAngle_;
    // Across the seam at 0 and 360 the angle goes on in the direction of the drag.
    if (diff > math::kEpsilon && a + 180.0f - currentAngle_ < -math::kEpsilon)
        a += 360.0f;
    else if (diff < -math::kEpsilon && a - 180.0f - currentAngle_ > math::kEpsilon)
        a -= 360.0f;
    setCurrentAngle(a);
    *degrees = a;
    return true;
}

void RotateGizmo::setCurrentAngle(float degrees) {
    currentAngle_ = degrees;
    // Only the arc's sweep is folded at a full turn: from 350 to 725 it is 375, shown as 15.
    // currentAngle_ keeps 725, which dragAngleAt() compares the next raw angle with.
    float sweep = degrees - startAngle_;
    if (sweep - 360.0f >= -math::kEpsilon)
        sweep -= 360.0f;
    else if (sweep + 360.0f <= math::kEpsilon)
        sweep += 360.0f;
    arc_.setSweep(sweep);
    changed_ = true;
}
