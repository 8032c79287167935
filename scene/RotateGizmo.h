#pragma once

#include "geometry/Vec3.h"
#include "scene/AngleArc.h"
#include "scene/GizmoGl.h"
#include "scene/GizmoRing.h"

class ViewMapping;

// The rotate handles: three rings about the picked models' centre, one per axis, and the
// arc that shows the angle swept during a drag on the selected ring. Which ring is under
// the mouse is found by drawing the rings in pure red, green and blue and reading the
// pixel back.
//
// Angles are degrees in the selected ring's plane; the view mappings given to the angle
// queries map the scene (camera x view), as the rings are drawn in it.
class RotateGizmo {
public:
    enum Ring : int { NoRing = 0, RingX = 1, RingY = 2, RingZ = 3 };

    explicit RotateGizmo(float radius = 0.0f);

    float radius() const { return radius_; }
    void setRadius(float radius);
    const Vec3& centre() const { return centre_; }
    void setCentre(const Vec3& centre);
    bool isShown() const { return shown_; }
    void show();
    void hide();
    bool isChanged() const { return changed_; }
    const GizmoRing& ring(Ring which) const { return rings_[which - 1]; }
    int selectedRing() const { return selected_; }
    // Marks the gizmo changed when the selection moves.
    void selectRing(int ring);
    // White when no ring is selected.
    GizmoColor selectedRingColor() const;
    // The arc is shown from the start of an angle drag to its end.
    void beginAngleDrag();
    void endAngleDrag();
    bool isAngleDragOn() const { return arc_.isShown(); }
    const AngleArc& arc() const { return arc_; }
    float currentAngle() const { return currentAngle_; }

    void draw();
    // The ring under the window point (0 none, 1 x, 2 y, 3 z), which becomes the selected
    // ring. The current model-view must map the scene. It overwrites the colour and depth
    // buffers, so the scene must be drawn again before it is shown.
    int pick(const float point[2]);
    // The ring that a pixel read back by the pick shows: only a nearly pure colour counts.
    static int ringOfPixel(int r, int g, int b);

    // Starts measuring at the point on the selected ring: start and present angle become its
    // angle and the sweep 0. False, with nothing changed, when no ring is selected or the
    // ring is seen edge-on.
    bool startAngleAt(const ViewMapping& view, const float point[2], float* degrees);
    // The angle at the point on the selected ring, carried across the 0/360 seam in the
    // direction the drag has taken; hit is the point on the ring relative to the centre.
    // False, with nothing changed, when there is no such point.
    bool dragAngleAt(const ViewMapping& view, const float point[2], float* degrees, Vec3* hit);

private:
    // Gives the rings and the arc the gizmo's radius again.
    void applyRadius();
    // The set-up that drawing and picking share, inside a pushed matrix and attributes.
    void setUpRings(float lineWidth) const;
    bool selectedAngleAt(const ViewMapping& view, const float point[2], float* degrees,
                         Vec3* hit) const;
    // The present angle, and the arc's sweep to it from the start angle.
    void setCurrentAngle(float degrees);

    bool shown_ = true;
    bool changed_ = true;
    float radius_;
    Vec3 centre_;
    int selected_ = NoRing;
    AngleArc arc_;
    GizmoRing rings_[3];
    float startAngle_ = 0.0f;
    float currentAngle_ = 0.0f;
};
