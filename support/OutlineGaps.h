#pragma once

#include <polyclipping/clipper.hpp>

#include <cstdint>

// Closes the outlines that a mesh with missing faces leaves open. A missing face leaves a
// gap in the cut as wide as the face's own cut, so open chains are joined end to nearest
// end across gaps of up to maxGap, and a chain is closed with a straight edge when its
// ends lie within maxGap or within a quarter of its length of each other (a single missing
// face: the straight edge is exactly the face's cut). Chains that cannot be closed that
// way are dropped. Appends the closed outlines to out; open is consumed.
void closeOutlineGaps(ClipperLib::Paths& open, int64_t maxGap, ClipperLib::Paths& out);
