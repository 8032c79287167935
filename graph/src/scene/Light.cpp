/*
 * Copies each four-float colour into the light's own arrays, so the caller's buffer need not
 * outlive the call.
 */
#include "scene/Light.h"

#include <algorithm>

Light::Light(Scene* scene) : scene_(scene) {}

void Light::setAmbient(const float rgba[4]) {
    std::copy(rgba, rgba + 4, ambient_);
}

void Light::setDiffuse(const float rgba[4]) {
    std::copy(rgba, rgba + 4, diffuse_);
}

void Light::setSpecular(const float rgba[4]) {
    std::copy(rgba, rgba + 4, specular_);
}
