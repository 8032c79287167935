/*
 * Finds the grid cells under beads and, the other way, the beads that start in given cells. Cells
 * are numbered row * cols + col throughout. beadCells() either marks whole segments on a blank
 * grid and reads the marks back, or samples points along each bead and gathers their cells
 * directly.
 */
#include "printcheck/BeadCells.h"

#include <algorithm>
#include <cmath>

namespace walk {

namespace {

CellIsland touchedCells(const CellGrid& grid, const std::vector<BeadSegment>& beads) {
    Cells marked = grid.blank();
    for (const BeadSegment& b : beads)
        grid.markSegment(marked, b.x0, b.y0, b.x1, b.y1);
    CellIsland island;
    const std::size_t rowWords = grid.rowWords();
    for (std::size_t w = 0; w < marked.size(); ++w) {
        // Clearing the lowest set bit each time runs the loop once per marked cell, not once per
        // bit.
        for (std::uint64_t bits = marked[w]; bits; bits &= bits - 1) {
            // Each row starts on a new word: with 3 words to a row, bit 5 of word 7 is row 2,
            // column 64 + 5 = 69.
            const int col = static_cast<int>(w % rowWords) * 64 + __builtin_ctzll(bits);
            const int row = static_cast<int>(w / rowWords);
            island.cells.push_back(row * grid.cols() + col);
            island.box.add(col, row);
        }
    }
    return island;
}

CellIsland sampledCells(const CellGrid& grid, const std::vector<BeadSegment>& beads) {
    CellIsland island;
    for (const BeadSegment& b : beads) {
        alongCentre(grid, b, [&](int col, int row, double) {
            const int cell = row * grid.cols() + col;
            // Neighbouring samples often share a cell, so each is looked up before it is added.
            // The search is linear, which suits a few beads.
            if (grid.inside(col, row) &&
                std::find(island.cells.begin(), island.cells.end(), cell) == island.cells.end()) {
                island.cells.push_back(cell);
                island.box.add(col, row);
            }
            return false;
        });
    }
    return island;
}

} // namespace

std::uint64_t beadKey(const BeadSegment& b) {
    const auto h = [](float v) {
        // 1.5 mm becomes 150. Only 16 bits are kept, so coordinates 655.36 mm apart give the same
        // value. A bead laid the other way round gets another key unless its ends coincide.
        return static_cast<std::uint64_t>(static_cast<std::uint16_t>(std::lround(v * 100.0f)));
    };
    return h(b.x0) | h(b.y0) << 16 | h(b.x1) << 32 | h(b.y1) << 48;
}

int startCell(const CellGrid& grid, const BeadSegment& bead) {
    const int col = grid.col(CellGrid::latticeIndex(bead.x0));
    const int row = grid.row(CellGrid::latticeIndex(bead.y0));
    // Off the grid the sum could name a cell of another row, hence -1.
    return grid.inside(col, row) ? row * grid.cols() + col : -1;
}

void beadsIn(const CellGrid& grid, const PrintLayer& layer, const Cells& cells,
             std::vector<BeadSegment>* beads) {
    for (const LayerBeads& tool : layer.beads) {
        tool.forEach([&](const BeadSegment& bead) {
            // The test for -1 must come first, as testAt() needs a real cell. A bead that merely
            // crosses the cells is not taken.
            if (const int c = startCell(grid, bead); c >= 0 && grid.testAt(cells, c))
                beads->push_back(bead);
        });
    }
}

CellIsland beadCells(const CellGrid& grid, const std::vector<BeadSegment>& beads, Trace trace) {
    return trace == Trace::Touched ? touchedCells(grid, beads) : sampledCells(grid, beads);
}

} // namespace walk
