#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One layer's cells: a bit per cell, rows padded to whole words.
using Cells = std::vector<std::uint64_t>;

// A rectangle of cells, inclusive.
struct CellBox {
    int minCol = 0;
    int minRow = 0;
    int maxCol = -1;
    int maxRow = -1;

    bool empty() const { return maxCol < minCol || maxRow < minRow; }
    int width() const { return maxCol - minCol + 1; }
    int height() const { return maxRow - minRow + 1; }
    void add(int col, int row);
};

// A connected set of cells of one layer, eight neighbours to a cell.
struct CellIsland {
    std::vector<int> cells; // row * cols + col
    CellBox box;
};

// The plate cut into square cells about a bead wide, laid on a lattice fixed to the plate's
// origin (a cell's corners lie at whole multiples of kCell), so that grids of different sizes
// and the models' footprints name the same cells.
class CellGrid {
public:
    static constexpr double kCell = 0.5; // mm

    CellGrid() = default;
    // The plate of width by depth mm centred on the origin, with margin mm around it.
    CellGrid(double width, double depth, double margin);
    // The cells of the lattice that the box from (minX, minY) to (maxX, maxY) touches.
    static CellGrid over(double minX, double minY, double maxX, double maxY);

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    std::size_t words() const { return static_cast<std::size_t>(rows_) * words_; }
    std::size_t rowWords() const { return static_cast<std::size_t>(words_); }
    Cells blank() const { return Cells(words(), 0); }

    // The cell under a point, as a column and row of the lattice (may lie off the grid).
    static long latticeIndex(double v) { return static_cast<long>(std::floor(v / kCell)); }
    // The grid's column and row of a lattice cell, and the lattice cell of the grid's first
    // column and row.
    int col(long latticeCol) const { return static_cast<int>(latticeCol - firstCol_); }
    int row(long latticeRow) const { return static_cast<int>(latticeRow - firstRow_); }
    long firstCol() const { return firstCol_; }
    long firstRow() const { return firstRow_; }
    bool inside(int col, int row) const {
        return col >= 0 && row >= 0 && col < cols_ && row < rows_;
    }
    // Sets the cell under (x, y), if it lies on the grid; its index, or -1.
    int mark(Cells& cells, double x, double y) const;
    // Marks every cell that the segment touches.
    void markSegment(Cells& cells, double x0, double y0, double x1, double y1) const;

    bool test(const Cells& cells, int col, int row) const {
        return (cells[static_cast<std::size_t>(row) * words_ + col / 64] >> (col % 64)) & 1u;
    }
    void set(Cells& cells, int col, int row) const {
        cells[static_cast<std::size_t>(row) * words_ + col / 64] |= std::uint64_t(1) << (col % 64);
    }
    void clear(Cells& cells, int col, int row) const {
        cells[static_cast<std::size_t>(row) * words_ + col / 64] &=
            ~(std::uint64_t(1) << (col % 64));
    }
    // The same for a cell given as row * cols + col, as islands and pushes name them.
    bool testAt(const Cells& cells, int index) const {
        return test(cells, index % cols_, index / cols_);
    }
    void setAt(Cells& cells, int index) const { set(cells, index % cols_, index / cols_); }
    void clearAt(Cells& cells, int index) const { clear(cells, index % cols_, index / cols_); }
    // Whether any cell of the box (clipped to the grid) is set.
    bool any(const Cells& cells, CellBox box) const;
    static std::size_t count(const Cells& cells);
    static bool empty(const Cells& cells);
    // The first and the last row that hold a set cell; false when none does.
    bool rowsOf(const Cells& cells, int* first, int* last) const;
    // The set cells and every cell beside one (eight neighbours).
    Cells dilate(const Cells& cells) const;
    // The same in the rows from row0 to row1 only (as far as they lie on the grid); the other
    // rows are blank.
    Cells dilate(const Cells& cells, int row0, int row1) const;
    // The set cells whose eight neighbours are all set.
    Cells erode(const Cells& cells) const;
    // The islands of cells that hold at least one cell of starts.
    std::vector<CellIsland> islands(const Cells& cells, const Cells& starts) const;

    // "X a to b, Y c to d" of a box, mm.
    std::string place(const CellBox& box) const;
    double x(int col) const { return (firstCol_ + col) * kCell; }
    double y(int row) const { return (firstRow_ + row) * kCell; }

private:
    // Sets the cells of row from col0 to col1, which lie on the grid.
    void setRun(Cells& cells, int row, int col0, int col1) const {
        if (col0 / 64 != col1 / 64)
            return setWords(cells, row, col0, col1);
        // Within one word, as most runs are.
        cells[static_cast<std::size_t>(row) * words_ + col0 / 64] |=
            (~std::uint64_t(0) << (col0 % 64)) & (~std::uint64_t(0) >> (63 - col1 % 64));
    }
    void setWords(Cells& cells, int row, int col0, int col1) const;

    long firstCol_ = 0; // the lattice cell of the grid's column 0
    long firstRow_ = 0;
    int cols_ = 0;
    int rows_ = 0;
    int words_ = 0; // per row
};
