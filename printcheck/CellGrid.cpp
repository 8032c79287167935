#include "printcheck/CellGrid.h"

#include <algorithm>
#include <cstdio>

namespace {

// The bits of word (of 64 columns) that lie from col0 to col1.
std::uint64_t runMask(int word, int col0, int col1) {
    std::uint64_t bits = ~std::uint64_t(0);
    if (word == col0 / 64)
        bits &= ~std::uint64_t(0) << (col0 % 64);
    if (word == col1 / 64 && col1 % 64 != 63)
        bits &= (std::uint64_t(1) << (col1 % 64 + 1)) - 1;
    return bits;
}

} // namespace

void CellBox::add(int col, int row) {
    if (empty()) {
        minCol = maxCol = col;
        minRow = maxRow = row;
        return;
    }
    minCol = std::min(minCol, col);
    maxCol = std::max(maxCol, col);
    minRow = std::min(minRow, row);
    maxRow = std::max(maxRow, row);
}

CellGrid::CellGrid(double width, double depth, double margin) {
    firstCol_ = latticeIndex(-width / 2 - margin);
    firstRow_ = latticeIndex(-depth / 2 - margin);
    cols_ = static_cast<int>(latticeIndex(width / 2 + margin) - firstCol_ + 1);
    rows_ = static_cast<int>(latticeIndex(depth / 2 + margin) - firstRow_ + 1);
    words_ = (cols_ + 63) / 64;
}

CellGrid CellGrid::over(double minX, double minY, double maxX, double maxY) {
    CellGrid grid;
    grid.firstCol_ = latticeIndex(minX);
    grid.firstRow_ = latticeIndex(minY);
    grid.cols_ = static_cast<int>(latticeIndex(maxX) - grid.firstCol_ + 1);
    grid.rows_ = static_cast<int>(latticeIndex(maxY) - grid.firstRow_ + 1);
    grid.words_ = (grid.cols_ + 63) / 64;
    return grid;
}

int CellGrid::mark(Cells& cells, double x, double y) const {
    const double c = std::floor(x / kCell) - static_cast<double>(firstCol_);
    const double r = std::floor(y / kCell) - static_cast<double>(firstRow_);
    if (!(c >= 0 && r >= 0 && c < cols_ && r < rows_))
        return -1;
    const int col = static_cast<int>(c);
    const int row = static_cast<int>(r);
    set(cells, col, row);
    return row * cols_ + col;
}

void CellGrid::markSegment(Cells& cells, double x0, double y0, double x1, double y1) const {
    // In cells of the grid: each row the segment crosses gets the run of columns its part in
    // that row spans, so every cell it touches is set, whatever its length.
    const double u0 = x0 * (1.0 / kCell) - static_cast<double>(firstCol_);
    const double v0 = y0 * (1.0 / kCell) - static_cast<double>(firstRow_);
    const double u1 = x1 * (1.0 / kCell) - static_cast<double>(firstCol_);
    const double v1 = y1 * (1.0 / kCell) - static_cast<double>(firstRow_);
    // A difference with itself is 0 only for a finite number.
    if ((u0 - u0) + (v0 - v0) + (u1 - u1) + (v1 - v1) != 0.0)
        return;
    if (std::min(u0, u1) >= 0 && std::max(u0, u1) < cols_ && std::min(v0, v1) >= 0 &&
        std::max(v0, v1) < rows_) {
        // All on the grid, as a print's moves are, so a cast rounds down.
        const int c0 = static_cast<int>(u0);
        const int c1 = static_cast<int>(u1);
        const int r0 = static_cast<int>(v0);
        const int r1 = static_cast<int>(v1);
        if (r0 == r1) {
            setRun(cells, r0, std::min(c0, c1), std::max(c0, c1));
            return;
        }
        const int row0 = std::min(r0, r1);
        const int row1 = std::max(r0, r1);
        if (c0 == c1) {
            // Straight across the rows: one column.
            const std::uint64_t bit = std::uint64_t(1) << (c0 % 64);
            std::uint64_t* word = &cells[static_cast<std::size_t>(row0) * words_ + c0 / 64];
            for (int row = row0; row <= row1; ++row, word += words_)
                *word |= bit;
            return;
        }
        // From the lower end up, each row's run ends where the next begins.
        const double slope = (u1 - u0) / (v1 - v0);
        const bool up = v0 < v1;
        const double ub0 = up ? u0 : u1;
        const double vb0 = up ? v0 : v1;
        int ca = up ? c0 : c1;
        for (int row = row0; row < row1; ++row) {
            const int cb = std::clamp(static_cast<int>(ub0 + (row + 1 - vb0) * slope),
                                      std::min(c0, c1), std::max(c0, c1));
            setRun(cells, row, std::min(ca, cb), std::max(ca, cb));
            ca = cb;
        }
        const int last = up ? c1 : c0;
        setRun(cells, row1, std::min(ca, last), std::max(ca, last));
        return;
    }
    const double low = std::max(std::min(v0, v1), 0.0);
    const double high = std::min(std::max(v0, v1), rows_ - 1e-9);
    if (low > high)
        return;
    // Both lie on the grid's rows now, so a cast rounds down.
    const int row0 = static_cast<int>(low);
    const int row1 = static_cast<int>(high);
    const auto run = [&](int row, double ua, double ub) {
        const double left = std::max(std::min(ua, ub), 0.0);
        const double right = std::min(std::max(ua, ub), cols_ - 1e-9);
        if (left <= right)
            setRun(cells, row, static_cast<int>(left), static_cast<int>(right));
    };
    if (row0 == row1) {
        // Within one row: the part of the segment there, or all of it when it runs along it.
        const double dv = v1 - v0;
        if (dv == 0.0) {
            run(row0, u0, u1);
            return;
        }
        const double slope = (u1 - u0) / dv;
        run(row0, u0 + (low - v0) * slope, u0 + (high - v0) * slope);
        return;
    }
    const double slope = (u1 - u0) / (v1 - v0);
    for (int row = row0; row <= row1; ++row) {
        const double va = std::max<double>(row, low);
        const double vb = std::min<double>(row + 1, high);
        run(row, u0 + (va - v0) * slope, u0 + (vb - v0) * slope);
    }
}

void CellGrid::setWords(Cells& cells, int row, int col0, int col1) const {
    std::uint64_t* line = &cells[static_cast<std::size_t>(row) * words_];
    for (int word = col0 / 64; word <= col1 / 64; ++word)
        line[word] |= runMask(word, col0, col1);
}

bool CellGrid::any(const Cells& cells, CellBox box) const {
    box.minCol = std::max(box.minCol, 0);
    box.minRow = std::max(box.minRow, 0);
    box.maxCol = std::min(box.maxCol, cols_ - 1);
    box.maxRow = std::min(box.maxRow, rows_ - 1);
    if (box.empty())
        return false;
    for (int row = box.minRow; row <= box.maxRow; ++row) {
        const std::uint64_t* line = &cells[static_cast<std::size_t>(row) * words_];
        for (int word = box.minCol / 64; word <= box.maxCol / 64; ++word) {
            if (line[word] & runMask(word, box.minCol, box.maxCol))
                return true;
        }
    }
    return false;
}

std::size_t CellGrid::count(const Cells& cells) {
    std::size_t n = 0;
    for (std::uint64_t w : cells)
        n += static_cast<std::size_t>(__builtin_popcountll(w));
    return n;
}

bool CellGrid::empty(const Cells& cells) {
    return std::all_of(cells.begin(), cells.end(), [](std::uint64_t w) { return w == 0; });
}

bool CellGrid::rowsOf(const Cells& cells, int* first, int* last) const {
    const auto isSet = [](std::uint64_t w) { return w != 0; };
    const auto from = std::find_if(cells.begin(), cells.end(), isSet);
    if (from == cells.end())
        return false;
    const auto to = std::find_if(cells.rbegin(), cells.rend(), isSet);
    *first = static_cast<int>((from - cells.begin()) / words_);
    *last = static_cast<int>((cells.rend() - to - 1) / words_);
    return true;
}

Cells CellGrid::dilate(const Cells& cells) const {
    return dilate(cells, 0, rows_ - 1);
}

Cells CellGrid::dilate(const Cells& cells, int row0, int row1) const {
    // Each row spread to its neighbours in the row, then each row joined with the spread rows
    // beside it, three rows kept at a time.
    Cells out(cells.size());
    row0 = std::max(row0, 0);
    row1 = std::min(row1, rows_ - 1);
    if (row0 > row1)
        return out;
    const std::size_t n = rowWords();
    std::vector<std::uint64_t> spread(3 * n);
    const auto across = [&](int row, std::uint64_t* to) {
        const std::uint64_t* line = &cells[static_cast<std::size_t>(row) * n];
        for (std::size_t w = 0; w < n; ++w) {
            std::uint64_t bits = line[w] | (line[w] << 1) | (line[w] >> 1);
            if (w > 0)
                bits |= line[w - 1] >> 63;
            if (w + 1 < n)
                bits |= line[w + 1] << 63;
            to[w] = bits;
        }
    };
    std::uint64_t* above = spread.data();
    std::uint64_t* here = above + n;
    std::uint64_t* below = here + n;
    if (row0 > 0)
        across(row0 - 1, above);
    across(row0, here);
    for (int row = row0; row <= row1; ++row) {
        if (row + 1 < rows_)
            across(row + 1, below);
        std::uint64_t* line = &out[static_cast<std::size_t>(row) * n];
        for (std::size_t w = 0; w < n; ++w)
            line[w] = here[w] | (row > 0 ? above[w] : 0) | (row + 1 < rows_ ? below[w] : 0);
        std::swap(above, here);
        std::swap(here, below);
    }
    return out;
}

Cells CellGrid::erode(const Cells& cells) const {
    // A cell stays when it and its neighbours to both sides are set in its row and in the rows
    // beside it; beyond the grid's edge nothing is set. Three rows are kept at a time.
    Cells out(cells.size(), 0);
    if (rows_ < 3)
        return out;
    const std::size_t n = rowWords();
    std::vector<std::uint64_t> kept(3 * n);
    const auto across = [&](int row, std::uint64_t* to) {
        const std::uint64_t* line = &cells[static_cast<std::size_t>(row) * n];
        for (std::size_t w = 0; w < n; ++w) {
            const std::uint64_t left = (line[w] << 1) | (w > 0 ? line[w - 1] >> 63 : 0);
            const std::uint64_t right = (line[w] >> 1) | (w + 1 < n ? line[w + 1] << 63 : 0);
            to[w] = line[w] & left & right;
        }
    };
    std::uint64_t* above = kept.data();
    std::uint64_t* here = above + n;
    std::uint64_t* below = here + n;
    across(0, above);
    across(1, here);
    for (int row = 1; row + 1 < rows_; ++row) {
        across(row + 1, below);
        std::uint64_t* line = &out[static_cast<std::size_t>(row) * n];
        for (std::size_t w = 0; w < n; ++w)
            line[w] = here[w] & above[w] & below[w];
        std::swap(above, here);
        std::swap(here, below);
    }
    return out;
}

std::vector<CellIsland> CellGrid::islands(const Cells& cells, const Cells& starts) const {
    // Flooded a run at a time: a run of set cells in a row, as long as it goes, is taken whole,
    // and its eight-neighbours in the rows beside it are the cells from the column before its
    // start to the one after its end. open holds the set cells not yet taken.
    std::vector<CellIsland> found;
    Cells open(cells);
    if (cols_ % 64 != 0)
        for (int row = 0; row < rows_; ++row)
            open[static_cast<std::size_t>(row) * words_ + words_ - 1] &=
                (std::uint64_t(1) << (cols_ % 64)) - 1;
    struct Run {
        int row;
        int col0;
        int col1;
    };
    std::vector<Run> stack;
    CellIsland* island = nullptr;
    // Takes the run of the open cell at (col, row) into the island and onto the stack.
    const auto take = [&](int col, int row) {
        std::uint64_t* line = &open[static_cast<std::size_t>(row) * words_];
        int word = col / 64;
        std::uint64_t gaps = ~line[word] & (~std::uint64_t(0) << (col % 64));
        while (!gaps && word + 1 < words_)
            gaps = ~line[++word];
        const int col1 = gaps ? word * 64 + __builtin_ctzll(gaps) - 1 : words_ * 64 - 1;
        word = col / 64;
        gaps = ~line[word] & ((std::uint64_t(1) << (col % 64)) - 1);
        while (!gaps && word > 0)
            gaps = ~line[--word];
        const int col0 = gaps ? word * 64 + 64 - __builtin_clzll(gaps) : 0;
        for (int w = col0 / 64; w <= col1 / 64; ++w)
            line[w] &= ~runMask(w, col0, col1);
        for (int c = col0; c <= col1; ++c)
            island->cells.push_back(row * cols_ + c);
        island->box.add(col0, row);
        island->box.add(col1, row);
        stack.push_back({row, col0, col1});
    };
    for (std::size_t w = 0; w < open.size(); ++w) {
        // The start with the lowest column left in this word, until none is left.
        while (const std::uint64_t first = open[w] & starts[w]) {
            found.emplace_back();
            island = &found.back();
            take(static_cast<int>(w % words_) * 64 + __builtin_ctzll(first),
                 static_cast<int>(w / words_));
            while (!stack.empty()) {
                const Run run = stack.back();
                stack.pop_back();
                const int col0 = std::max(run.col0 - 1, 0);
                const int col1 = std::min(run.col1 + 1, cols_ - 1);
                for (const int row : {run.row - 1, run.row + 1}) {
                    if (row < 0 || row >= rows_)
                        continue;
                    const std::uint64_t* line = &open[static_cast<std::size_t>(row) * words_];
                    for (int word = col0 / 64; word <= col1 / 64; ++word)
                        while (const std::uint64_t bits = line[word] & runMask(word, col0, col1))
                            take(word * 64 + __builtin_ctzll(bits), row);
                }
            }
        }
    }
    return found;
}

std::string CellGrid::place(const CellBox& box) const {
    char text[96];
    std::snprintf(text, sizeof text, "X %.1f to %.1f, Y %.1f to %.1f", x(box.minCol),
                  x(box.maxCol + 1), y(box.minRow), y(box.maxRow + 1));
    return text;
}
