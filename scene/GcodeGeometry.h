#pragma once

#include "scene/ViewerPosition.h"

#include <cstddef>
#include <vector>

struct GcodeSegment;
class GcodeLayer;

// The vertices that show a layer's extrusions in one frame: for solid drawing the faces of
// each box that the viewer sees, as quads of normal and position (faces turned away are left
// out before they reach OpenGL, which halves the work of a frame); for lines the two ends of
// each move. Consecutive moves along one straight line with one width are joined into one bead
// first, which looks the same and costs OpenGL one box for a whole row of short moves. The
// order is the drawing order: reversed sends the segments, and the faces of each box, last one
// first.
class GcodeGeometry {
public:
    GcodeGeometry(bool solid, const ViewerPosition& viewer, bool reversed)
        : solid_(solid), reversed_(reversed), viewer_(viewer) {}

    bool solid() const { return solid_; }
    bool reversed() const { return reversed_; }
    const ViewerPosition& viewer() const { return viewer_; }
    // Floats of one vertex, and the most floats that one segment gives.
    int floatsPerVertex() const { return solid_ ? 6 : 3; }
    std::size_t maxFloatsPerSegment() const { return solid_ ? 4 * 4 * 6 : 2 * 3; }

    // Appends the vertices of one segment of a layer h thick.
    void append(const GcodeSegment& segment, float h, std::vector<float>& out) const;
    // Appends those of the extrusions of the extruder code among the layer's visible segments,
    // in drawing order; false, with out cut back to its former size, as soon as out would
    // hold more than maxFloats.
    bool appendLayer(const GcodeLayer& layer, int code, std::vector<float>& out,
                     std::size_t maxFloats) const;
    // Draws what appendLayer would give, without a limit, through buffer in batches of a
    // bounded size, so that no memory grows with the size of the layer.
    void drawLayer(const GcodeLayer& layer, int code, std::vector<float>& buffer) const;
    // Draws count vertices from data, a pointer or (with a bound array buffer) an offset, as
    // quads or lines.
    void draw(const void* data, std::size_t count) const;

    // Whether two frames give the same vertices for the same segments.
    bool sameAs(const GcodeGeometry& other) const {
        return solid_ == other.solid_ && reversed_ == other.reversed_ &&
               (!solid_ || viewer_ == other.viewer_);
    }

private:
    bool solid_;
    bool reversed_;
    ViewerPosition viewer_;
};
