#pragma once

#include "printcheck/BeadOverlap.h"

#include <vector>

// Beads of one layer whose centre lines lie closer than this, in bead widths, touch and hold
// together: the programs lay neighbouring beads about a bead apart, and parts 0.2 mm apart
// lie half a bead further.
constexpr double kTouching = 1.25;

// The length of a bead's centre line, mm.
double beadLength(const BeadSegment& b);
// The distance between two beads' centre lines, mm.
double beadDistance(const BeadSegment& a, const BeadSegment& b);

// The beads, those that overlap on one line of the programs' hundredths of a millimetre drawn
// as one, from the first end to the last, which fills the place that they fill; the others as
// they are, in no set order.
std::vector<BeadSegment> joinedInLine(const std::vector<BeadSegment>& beads);

// The beads in groups that touch, directly or through others of the group: the parts of an
// island that hold together, where cells a bead apart merge parts that do not. Beads laid side
// by side lie about a bead apart, a little more where a program's bead is wider than width.
std::vector<std::vector<BeadSegment>> bandGroups(const std::vector<BeadSegment>& beads,
                                                 double width);
