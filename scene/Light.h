#pragma once

#include "geometry/Vec3.h"

// The scene's one directional light: the scene passes ambient, diffuse and the position
// (as a direction) to OpenGL's light 0.
class Light {
public:
    void setAmbient(const float rgba[4]);
    void setDiffuse(const float rgba[4]);
    void setPosition(const Vec3& position) { position_ = position; }

    const float* ambient() const { return ambient_; }
    const float* diffuse() const { return diffuse_; }
    const Vec3& position() const { return position_; }

private:
    float ambient_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float diffuse_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Vec3 position_;
};
