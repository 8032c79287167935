#pragma once

#include <cstdint>

// The support generator's settings. The application always fills in the values that the
// default constructor gives; they are not user settings.
struct SupportParam {
    float overhangAngle = 45.0f; // degrees from the vertical
    float pointSpacing = 3.6f;   // mm
    float layerHeight = 0.2f;    // mm
    bool flag = true;
    float pillarDiameter = 2.0f; // mm
    float tipDiameter = 0.6f;    // mm
    float baseDiameter = 3.6f;   // mm
    int32_t segments = 16;       // facets around a column
    int32_t tipLayers = 3;
    int32_t baseLayers = 2;
};
