#pragma once

#include <QImage>

// The colour buffer inside the current viewport, read from the current read buffer, as an
// opaque image with its top row first. Alpha is left out: the view shows the colours as they
// are, whatever alpha the blending of the translucent floor left behind.
QImage grabViewport();
