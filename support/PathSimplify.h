#pragma once

#include "support/IntPolygon.h"

// Thinning of sliced outlines and filters that drop small or degenerate paths.

// Drops the points of a closed outline whose removal changes it by less than an area of a*a
// or that lie closer than d to the point kept before them.
void simplifyPath(ClipperLib::Path& path, int a, int d);
// Compacts the unflagged points to the front; a remainder of fewer than three points whose
// first two lie closer than a empties the path.
void removeFlaggedPoints(ClipperLib::Path& path, const std::vector<bool>& flags, int a);
// simplifyPath on every path, then removeShortPaths(paths, 3).
void simplifyPaths(ClipperLib::Paths& paths, int a, int d);
void removeShortPaths(ClipperLib::Paths& paths, unsigned minPoints);
// Removes the paths whose absolute area is below minArea square microns.
void removeSmallPaths(ClipperLib::Paths& paths, int minArea);
