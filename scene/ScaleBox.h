#pragma once

#include "geometry/BoundingBox.h"

// The white wire box drawn around the picked models while they are scaled.
class ScaleBox {
public:
    bool isShown() const { return shown_; }
    void setShown(bool shown) { shown_ = shown; }
    const BoundingBox& box() const { return box_; }
    void setBox(const BoundingBox& box) { box_ = box; }

    void draw() const;

private:
    bool shown_ = true;
    BoundingBox box_;
};
