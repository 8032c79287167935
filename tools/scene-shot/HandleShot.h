#pragma once

#include "scene/EditTool.h"
#include "scene/Manipulator.h"

#include <QImage>

// An edit tool's handles on the picked models as they look in the middle of a drag: the
// move arrows, the rotate rings with the swept angle, or the scale box, with their labels.
// The tool is attached to the scene for as long as the object lives.
class HandleShot {
public:
    explicit HandleShot(EditTool tool);
    ~HandleShot();
    HandleShot(const HandleShot&) = delete;
    HandleShot& operator=(const HandleShot&) = delete;

    // Picks the handle and drags it part of the way. Needs a frame drawn with the present
    // view, and the scene drawn again afterwards.
    void startDrag();
    // Writes the dimension labels onto the picture of the view (top row first).
    void drawLabels(QImage* image) const;

private:
    void dragFrom(const Vec3& from, const Vec3& to);

    Manipulator manipulator_;
};
