/*
 * Draws the paths as separate black line segments on a square SVG canvas with the point (0, 0) at
 * its centre, replacing a file of the same name.
 */
#include "support/SvgDebug.h"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

void writeLine(FILE* file, const IntPoint& a, const IntPoint& b, float scale) {
    // The canvas is 100000 units times scale on each side, so this shift brings coordinates from
    // -50000 to 50000 into view: at scale 0.01 it measures 1000 px and the origin lands on (500,
    // 500).
    const double shift = 50000.0 * scale;
    std::fprintf(file,
                 "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" "
                 "style=\"stroke:rgb(0,0,0);stroke-width:1\"/>\n",
                 a.X * scale + shift, a.Y * scale + shift, b.X * scale + shift,
                 b.Y * scale + shift);
}

} // namespace

void writeSvgDebug(const Paths& paths, bool closed, float scale, const char* fileNameFormat, ...) {
    char fileName[4096];
    va_list args;
    va_start(args, fileNameFormat);
    std::vsnprintf(fileName, sizeof(fileName), fileNameFormat, args);
    va_end(args);
    FILE* file = std::fopen(fileName, "wb");
    if (!file)
        throw std::runtime_error("save svg failed!");
    const double size = scale * 100000.0;
    std::fprintf(file, "<?xml version=\"1.0\" standalone=\"no\"?>\n"
                       "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                       "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n");
    std::fprintf(file,
                 "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0fpx\" "
                 "height=\"%.0fpx\">\n",
                 size, size);
    for (const Path& path : paths) {
        // The loop below joins neighbours only, so the edge from the last point back to the first
        // is drawn here; a path of one point draws nothing.
        if (closed && path.size() > 1)
            writeLine(file, path.back(), path.front(), scale);
        for (size_t i = 1; i < path.size(); ++i)
            writeLine(file, path[i - 1], path[i], scale);
    }
    std::fputs("</svg>\n", file);
    std::fclose(file);
}
