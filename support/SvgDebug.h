#pragma once

#include <polyclipping/clipper.hpp>

// Writes the paths as an SVG drawing for inspection; the file name is a printf format.
// Throws std::runtime_error when the file cannot be opened.
void writeSvgDebug(const ClipperLib::Paths& paths, bool closed, float scale,
                   const char* fileNameFormat, ...);
