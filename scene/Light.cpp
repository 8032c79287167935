/*
 * Copies four floats per colour, so callers keep their arrays.
 */
#include "scene/Light.h"

#include <algorithm>

void Light::setAmbient(const float rgba[4]) {
    std::copy(rgba, rgba + 4, ambient_);
}

void Light::setDiffuse(const float rgba[4]) {
    std::copy(rgba, rgba + 4, diffuse_);
}
