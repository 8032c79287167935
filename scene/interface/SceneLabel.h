#pragma once

#include <QString>

// A text that the view draws over the 3D scene: at window point (x, y), OpenGL window
// coordinates, in the colour (r, g, b) from 0 to 1. An empty text shows nothing.
struct SceneLabel {
    int x = 0;
    int y = 0;
    QString text;
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};
