#pragma once

#include "support/IntPolygon.h"

// Boolean operations, offsetting and point tests over Clipper with fixed options. Each call
// builds a fresh clipper; out is replaced and may be the same object as an input.

// Intersection of a and b, even-odd fill for both.
void intersectPaths(const ClipperLib::Paths& a, const ClipperLib::Paths& b, ClipperLib::Paths& out);
// Union of a and b, non-zero fill for both.
void unionPaths(const ClipperLib::Paths& a, const ClipperLib::Paths& b, ClipperLib::Paths& out);
// a minus b, even-odd fill for both.
void differencePaths(const ClipperLib::Paths& a, const ClipperLib::Paths& b,
                     ClipperLib::Paths& out);
// Miter joins (limit 2.0, arc tolerance 0.25); a negative delta shrinks.
void offsetPaths(const ClipperLib::Paths& in, int delta, ClipperLib::Paths& out);
// Two offsets in a row; -d then +d removes the parts narrower than 2d.
void offsetPathsTwice(const ClipperLib::Paths& in, int delta1, int delta2, ClipperLib::Paths& out);

// The non-zero union of in split into outer contours with their holes, appended to out.
// An island inside a hole comes before the polygon around that hole.
void unionToHoledPolygons(const ClipperLib::Paths& in, std::vector<HoledPolygon>& out);
void polyTreeToHoledPolygons(const ClipperLib::PolyNode& node, std::vector<HoledPolygon>& out);

// The regular polygon of 16 corners inscribed in the disc of radius around (x, y): all of it
// lies within the radius, which keeps a reckoning of what the disc covers on the safe side.
ClipperLib::Path inscribedDisc(ClipperLib::cInt x, ClipperLib::cInt y, double radius);

// A point on the boundary counts as inside.
bool pointInPath(const ClipperLib::Path& path, const ClipperLib::IntPoint& pt);
// Inside the outer contour (boundary included) and outside every hole (boundary excluded).
bool pointInHoledPolygon(const HoledPolygon& region, const ClipperLib::IntPoint& pt);
bool pointInUnion(const ClipperLib::Paths& paths, const ClipperLib::IntPoint& pt);
