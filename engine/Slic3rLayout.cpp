#include "engine/Slic3rLayout.h"

#include <cmath>

namespace engine::slic3r {

float written(float mm) {
    return std::round(mm * 100.0f) / 100.0f;
}

float beadSpacing(float width, float height) {
    return width - height * (1.0f - 3.14159265f / 4.0f);
}

float raftReach(float width, float spacing) {
    return 1.5f - (width + spacing) / 2.0f;
}

float lastLayerTop(float modelTop, float lift, float first, float layer) {
    // slic3r slices each layer at its middle; a cut through the top face still finds the
    // model, a cut a ten-thousandth of a millimetre above it no longer does.
    const double within = 1e-4;
    const double above = static_cast<double>(modelTop) + within - first + layer / 2.0;
    const double more = above > 0 && layer > 0 ? std::floor(above / layer) : 0.0;
    return static_cast<float>(lift + first + more * layer);
}

} // namespace engine::slic3r
