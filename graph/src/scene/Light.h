#pragma once

#include "geometry/Vec3.h"

class Scene;

// The scene's one directional light: the scene passes ambient, diffuse and the position
// (as a direction) to OpenGL's light 0.
class Light {
public:
    explicit Light(Scene* scene = nullptr);

    void setAmbient(const float rgba[4]);
    void setDiffuse(const float rgba[4]);
    void setSpecular(const float rgba[4]);
    void setPosition(const Vec3& position) { position_ = position; }
    void setScene(Scene* scene) { scene_ = scene; }

    const float* ambient() const { return ambient_; }
    const float* diffuse() const { return diffuse_; }
    const float* specular() const { return specular_; }
    const Vec3& position() const { return position_; }
    Scene* scene() const { return scene_; }

private:
    float ambient_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float diffuse_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float specular_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Vec3 position_;
    Scene* scene_;
};
