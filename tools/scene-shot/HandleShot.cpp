#include "HandleShot.h"

#include "scene/PickSet.h"
#include "scene/Scene.h"

#include <QFont>
#include <QPainter>
#include <cmath>

namespace {

// How far the drag goes: the move across the screen and the scale upwards, in pixels, and
// the turn on the ring, in degrees from where the drag takes the ring.
const float kMovePixels[2] = {60.0f, 30.0f};
const float kScalePixels = 40.0f;
const float kTurnFrom = 300.0f;
const float kTurnTo = 345.0f;
const int kLabelPixelSize = 14;

Vec3 ringPoint(const RotateGizmo& rings, float degrees) {
    const float t = degrees * static_cast<float>(M_PI) / 180.0f;
    return rings.centre() + Vec3(std::cos(t), std::sin(t), 0.0f) * rings.radius();
}

} // namespace

HandleShot::HandleShot(EditTool tool) {
    Scene::instance()->setManipulator(&manipulator_);
    manipulator_.setEditTool(tool);
}

HandleShot::~HandleShot() {
    Scene::instance()->setManipulator(nullptr);
}

void HandleShot::dragFrom(const Vec3& from, const Vec3& to) {
    const float press[2] = {from.x, from.y};
    const float step[2] = {to.x, to.y};
    manipulator_.beginDrag(press);
    manipulator_.drag(step, false);
}

void HandleShot::startDrag() {
    Scene* scene = Scene::instance();
    const BoundingBox box = PickSet::instance().getBoundingBox();
    switch (manipulator_.editTool()) {
    case EditTool::Move: {
        const Vec3 c = box.center();
        const Vec3 press = scene->projectPoint(Vec3(c.x, c.y, box.min.z));
        dragFrom(press, press + Vec3(kMovePixels[0], kMovePixels[1], 0.0f));
        break;
    }
    case EditTool::Rotate: {
        // The drag takes the ring under the press point: the one around the z axis.
        const RotateGizmo& rings = manipulator_.rotateGizmo();
        const Vec3 press = scene->projectPoint(ringPoint(rings, kTurnFrom));
        const float point[2] = {press.x, press.y};
        if (manipulator_.pickHandle(point) != RotateGizmo::NoRing)
            dragFrom(press, scene->projectPoint(ringPoint(rings, kTurnTo)));
        break;
    }
    case EditTool::Scale: {
        const Vec3 press = scene->projectPoint(box.center());
        dragFrom(press, press + Vec3(0.0f, kScalePixels, 0.0f));
        break;
    }
    default:
        break;
    }
}

void HandleShot::drawLabels(QImage* image) const {
    QPainter painter(image);
    QFont font = painter.font();
    font.setPixelSize(kLabelPixelSize);
    font.setBold(true);
    painter.setFont(font);
    for (int axis = 0; axis < 3; ++axis) {
        const SceneLabel& label = manipulator_.label(axis);
        if (label.text.isEmpty())
            continue;
        painter.setPen(QColor::fromRgbF(label.r, label.g, label.b));
        // Window points count upwards from the bottom row.
        painter.drawText(label.x, image->height() - 1 - label.y, label.text);
    }
}
