#pragma once

#include "interface/SceneLabel.h"
#include "scene/EditTool.h"
#include "scene/MoveGizmo.h"
#include "scene/RotateGizmo.h"
#include "scene/ScaleBox.h"

#include <array>
#include <memory>

class Scene;
class ViewMapping;

namespace graph {
class MoveCommand;
class RotateCommand;
class ScaleCommand;
} // namespace graph

// Turns mouse drags in the 3D view into move, rotate and scale edits of the picked models.
// A drag makes its command when it begins, applies it live at every step (always as the
// whole change since the start of the drag) and hands it to the command history when it
// ends, so that a whole drag is one undo step. It shows the tool's handles and fills three
// dimension labels while it drags.
//
// The drag operations work in a view mapping: the scene's own (camera x view with the
// current projection and viewport), or one given by the caller.
class Manipulator {
public:
    Manipulator();
    ~Manipulator();
    Manipulator(const Manipulator&) = delete;
    Manipulator& operator=(const Manipulator&) = delete;

    // Set by the scene while this is its manipulator, null otherwise.
    void setScene(Scene* scene) { scene_ = scene; }

    EditTool editTool() const { return tool_; }
    void setEditTool(EditTool tool);
    // Rotate tool only: places the rings around the picked models and shows them.
    void fitRotateGizmo();
    // Rotate tool only: the ring under the window point (0 none, 1 x, 2 y, 3 z), found by
    // its colour; the scene must be drawn again before it is shown.
    int pickHandle(const float point[2]);
    void hideRotateGizmo();
    // Whether the rings must be drawn again; always false for the other tools.
    bool rotateGizmoChanged() const;

    // A drag from the press point, its steps, and its end, which records it. vertical moves
    // the models up and down instead of across the platform.
    void beginDrag(const float point[2]);
    void drag(const float point[2], bool vertical);
    void beginDrag(const ViewMapping& view, const float point[2]);
    void drag(const ViewMapping& view, const float point[2], bool vertical);
    void endDrag();

    // The present tool's handles, inside the scene's frame.
    void draw();

    // The dimension labels of the x, y and z axis (0, 1, 2).
    const SceneLabel& label(int axis) const { return labels_[axis]; }
    const MoveGizmo& moveGizmo() const { return moveGizmo_; }
    const RotateGizmo& rotateGizmo() const { return rotateGizmo_; }
    const ScaleBox& scaleBox() const { return scaleBox_; }

private:
    bool hasPicks() const;
    void beginMove(const ViewMapping& view, const float point[2]);
    void beginRotate(const ViewMapping& view, const float point[2]);
    void beginScale();
    void dragMove(const ViewMapping& view, const float point[2], bool vertical);
    void dragRotate(const ViewMapping& view, const float point[2]);
    void dragScale(const ViewMapping& view, const float point[2]);
    void setLabel(int axis, const ViewMapping& view, const Vec3& at, const QString& text,
                  const GizmoColor& color);
    void clearLabels();

    Scene* scene_ = nullptr;
    EditTool tool_ = EditTool::None;
    MoveGizmo moveGizmo_;
    RotateGizmo rotateGizmo_;
    ScaleBox scaleBox_;
    float lastPoint_[2] = {0.0f, 0.0f};
    std::unique_ptr<graph::MoveCommand> pendingMove_;
    std::unique_ptr<graph::RotateCommand> pendingRotate_;
    std::unique_ptr<graph::ScaleCommand> pendingScale_;
    std::array<SceneLabel, 3> labels_;
    bool verticalStarted_ = false;
    Vec3 startPoint_;
    Vec3 currentPoint_;
    double startAngle_ = 0.0;
};
