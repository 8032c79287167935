#pragma once

#include "printcheck/BeadGroups.h"
#include "printcheck/BeadOverlap.h"
#include "printcheck/CellGrid.h"
#include "printcheck/PrintLayers.h"

#include <cstdint>
#include <vector>

// The cells under beads, as the island walk's families find them.
namespace walk {

// A bead's ends in hundredths of a millimetre, as the layers keep them.
std::uint64_t beadKey(const BeadSegment& b);
// The cell under a bead's start, as row * cols + col, or -1 off the grid.
int startCell(const CellGrid& grid, const BeadSegment& bead);
// Adds to beads those of the layer, of both tools, that start in the cells.
void beadsIn(const CellGrid& grid, const PrintLayer& layer, const Cells& cells,
             std::vector<BeadSegment>* beads);
// The cells the beads touch, as an island.
CellIsland cellsOf(const CellGrid& grid, const std::vector<BeadSegment>& beads);
// The cells under a few beads' centre lines, a quarter of a cell apart.
CellIsland centreCells(const CellGrid& grid, const std::vector<BeadSegment>& beads);

// Calls f(col, row, step) with the grid's cell, which may lie off it, at points along the
// bead's centre line from its start to its end, step mm apart, until f returns true; whether
// one did.
template <class F> bool alongCentre(const CellGrid& grid, const BeadSegment& b, F f) {
    const double length = beadLength(b);
    const int steps = 1 + static_cast<int>(length / (CellGrid::kCell / 4));
    for (int k = 0; k <= steps; ++k) {
        const double t = static_cast<double>(k) / steps;
        if (f(grid.col(CellGrid::latticeIndex(b.x0 + (b.x1 - b.x0) * t)),
              grid.row(CellGrid::latticeIndex(b.y0 + (b.y1 - b.y0) * t)), length / steps))
            return true;
    }
    return false;
}

} // namespace walk
