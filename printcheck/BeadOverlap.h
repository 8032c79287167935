#pragma once

#include "printcheck/CellGrid.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

// The centre line of one extruding move, mm.
struct BeadSegment {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    bool support = false; // laid by the slicing program's own supports
    // Filament pushed per millimetre of the move, mm/mm, as the path it belongs to lays it: a
    // bridge's thread is thicker than a bead pressed onto the one below. 0 where not known.
    float flow = 0.0f;
};

// Where two sets of beads of one layer, or of a layer and those under it, fill the same place.
// Each move is taken as a band of the programs' bead width. For two tools' beads, of the area
// that both tools' bands cover only what lies further than the seam's half from the area's
// edge is kept: beads that lie side by side, or press into each other as beads of touching
// models do, leave nothing; two models that overlap by a bead leave a strip along their
// overlap.
class BeadOverlap {
public:
    // Sub-cells along a cell's side: the area is judged on squares of kCell / kSub mm.
    static constexpr int kSub = 8;
    // How far the two tools' bands may overlap across before the area counts, in bead widths.
    static constexpr double kSeam = 0.7;
    // The width taken when none, or none that a nozzle could lay, is known, mm: the nozzle's.
    // No bead is narrower, so that two tools' beads are never judged apart where they meet.
    static constexpr double kNozzle = 0.4;

    struct Shared {
        double area = 0.0; // mm²
        CellBox box;       // the grid's cells that hold it
    };
    // The area both sets fill in each grid cell (row * cols + col), mm².
    using CellAreas = std::vector<std::pair<int, double>>;

    // A width of 0 or less, of 10 mm or more, or not a number is taken for kNozzle.
    BeadOverlap(const CellGrid& grid, double beadWidth);
    double width() const { return width_; }
    // How many cells beyond its own a bead's band may reach.
    int reach() const { return static_cast<int>(std::ceil(width_ / 2.0 / CellGrid::kCell)); }

    // The area that the beads of right and left both fill beyond the seam. Each tool's cells,
    // on the whole grid, hold at least the cells its beads touch: only where both tools' cells
    // come near are the beads drawn.
    Shared find(Cells rightCells, const std::vector<BeadSegment>& right, Cells leftCells,
                const std::vector<BeadSegment>& left) const;
    // All the area that the bands of a and b both fill, by cell; the cells as for find().
    CellAreas areas(Cells aCells, const std::vector<BeadSegment>& a, Cells bCells,
                    const std::vector<BeadSegment>& b) const;

    // A cell's kSub x kSub sub-cells, a bit each, row by row.
    using Mask = std::uint64_t;
    // Appends the sub-cells that the bead's band fills, by grid cell (row * cols + col), for
    // the cells on the grid it reaches (in `within` only, if given: some cells beyond may be
    // left out); the same sub-cells as areas() draws.
    void bandCells(const BeadSegment& b, std::vector<std::pair<int, Mask>>* out,
                   const CellBox* within = nullptr) const;

private:
    // The sub-cells that both sets' bands fill, by cell.
    std::unordered_map<int, Mask> both(Cells aCells, const std::vector<BeadSegment>& a,
                                       Cells bCells, const std::vector<BeadSegment>& b) const;

    const CellGrid& grid_;
    double width_;
};
