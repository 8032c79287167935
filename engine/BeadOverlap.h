#pragma once

#include "engine/CellGrid.h"

#include <vector>

// The centre line of one extruding move, mm.
struct BeadSegment {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
};

// Where the two tools' beads of one layer fill the same place deeper than a seam. Each move
// is taken as a band of the programs' bead width; of the area that both tools' bands cover,
// only what lies further than the seam's half from the area's edge is kept. Beads that lie
// side by side, or press into each other as beads of touching models do, leave nothing; two
// models that overlap by a bead leave a strip along their overlap.
class BeadOverlap {
public:
    // Sub-cells along a cell's side: the area is judged on squares of kCell / kSub mm.
    static constexpr int kSub = 8;
    // How far the two tools' bands may overlap across before the area counts, in bead widths.
    static constexpr double kSeam = 0.7;

    struct Shared {
        double area = 0.0; // mm²
        CellBox box;       // the grid's cells that hold it
    };

    BeadOverlap(const CellGrid& grid, double beadWidth) : grid_(grid), width_(beadWidth) {}

    // The area that the beads of right and left both fill beyond the seam. Each tool's cells,
    // on the whole grid, hold at least the cells its beads touch: only where both tools' cells
    // come near are the beads drawn.
    Shared find(Cells rightCells, const std::vector<BeadSegment>& right, Cells leftCells,
                const std::vector<BeadSegment>& left) const;

private:
    const CellGrid& grid_;
    double width_;
};
