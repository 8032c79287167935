#pragma once

#include "support/IntPolygon.h"

#include <vector>

// Tests and repairs of outlines handed to the Voronoi builder, which needs strictly simple
// input: segments that meet only at the shared end of neighbours on one path, no point used
// twice, and coordinates that fit 32-bit integers.

bool isStrictlySimple(const HoledPolygon& polygon);

// The region of the polygon (even-odd) as strictly simple outer contours with their holes,
// appended to out; parts that still fail the test are left out.
void strictlySimpleParts(const HoledPolygon& polygon, std::vector<HoledPolygon>& out);
