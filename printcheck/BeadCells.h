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
// How beadCells() finds the cells under the beads' centre lines.
enum class Trace {
    // Every cell a centre line touches, drawn on a blank grid of the whole plate.
    Touched,
    // The cells under points a quarter of a cell apart along the centre lines, without a grid
    // of their own, for a few beads of a layer that may lay thousands: a cell that a line only
    // grazes may be missed.
    Sampled,
};
// The cells under the beads' centre lines, as an island, traced as trace says.
CellIsland beadCells(const CellGrid& grid, const std::vector<BeadSegment>& beads, Trace trace);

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
