/*
 * Draws the offset of a running move as up to three arrows from the base, one per axis. setOffset
 * only stores the value and marks it changed; the next visible draw() fits the arrows, so several
 * offsets between two frames cost one fit.
 */
#include "scene/MoveGizmo.h"

#include "geometry/MathConst.h"

#include <cmath>

namespace {

// Each arrow is drawn along its own +z axis; these turn it along +x, -x, +y, -y, +z, -z.
const Vec3 kArrowRotations[MoveGizmo::ArrowCount] = {{0.0f, 90.0f, 0.0f},  {0.0f, -90.0f, 0.0f},
                                                     {-90.0f, 0.0f, 0.0f}, {90.0f, 0.0f, 0.0f},
                                                     {0.0f, 0.0f, 0.0f},   {180.0f, 0.0f, 0.0f}};

} // namespace

MoveGizmo::MoveGizmo(const Vec3& base, const Vec3& offset) : base_(base), offset_(offset) {
    for (int i = 0; i < ArrowCount; ++i) {
        arrows_[i].setRotation(kArrowRotations[i]);
        // Arrows come in plus and minus pairs, so i / 2 maps 0 to 5 onto axes 0, 0, 1, 1, 2, 2.
        arrows_[i].setColor(axisColor(i / 2));
    }
}

void MoveGizmo::setOffset(const Vec3& offset) {
    offset_ = offset;
    changed_ = true;
}

void MoveGizmo::fitArrows() {
    for (int axis = 0; axis < 3; ++axis) {
        // An offset of (5, 0, -2) shows PlusX at length 5 and MinusZ at length 2; a component
        // within kEpsilon of zero shows neither arrow.
        const float d = offset_[axis];
        GizmoArrow& plus = arrows_[2 * axis];
        GizmoArrow& minus = arrows_[2 * axis + 1];
        plus.setShown(d > math::kEpsilon);
        minus.setShown(d < -math::kEpsilon);
        plus.setLength(std::fabs(d));
        minus.setLength(std::fabs(d));
    }
}

void MoveGizmo::draw() {
    if (!shown_)
        return;
    if (changed_) {
        fitArrows();
        changed_ = false;
    }
    const GlDrawScope scope(GL_CURRENT_BIT | GL_LINE_BIT | GL_ENABLE_BIT);
    glLineWidth(2.0f);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glTranslatef(base_.x, base_.y, base_.z);
    for (GizmoArrow& arrow : arrows_)
        arrow.draw();
}
