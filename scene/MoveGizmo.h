#pragma once

#include "geometry/Vec3.h"
#include "scene/GizmoArrow.h"
#include "scene/GizmoGl.h"

// The arrows shown while models are moved: from the base position (the bottom centre of the
// models' box when the drag began) one arrow per axis the offset has gone along, as long as
// the offset is along that axis. Drawn over everything.
class MoveGizmo {
public:
    enum Arrow { PlusX = 0, MinusX, PlusY, MinusY, PlusZ, MinusZ, ArrowCount };

    explicit MoveGizmo(const Vec3& base = Vec3(), const Vec3& offset = Vec3());

    const Vec3& base() const { return base_; }
    void setBase(const Vec3& base) { base_ = base; }
    const Vec3& offset() const { return offset_; }
    void setOffset(const Vec3& offset);
    bool isShown() const { return shown_; }
    void setShown(bool shown) { shown_ = shown; }

    void draw();

private:
    // Shows the arrows the offset calls for, with their lengths.
    void fitArrows();

    Vec3 base_;
    Vec3 offset_;
    GizmoArrow arrows_[ArrowCount];
    bool shown_ = false;
    bool changed_ = true;
};
