// The cells of a layer: growing them over some rows gives, there, what growing them all gives.

#include "printcheck/CellGrid.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

// Random cells on a grid of 130 columns (three words a row, the last one partly used), set
// where rows and columns cross the edges.
Cells randomCells(const CellGrid& grid, std::uint64_t seed, int percent) {
    Cells cells = grid.blank();
    for (int row = 0; row < grid.rows(); ++row) {
        for (int col = 0; col < grid.cols(); ++col) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            if (static_cast<int>((seed >> 33) % 100) < percent)
                grid.set(cells, col, row);
        }
    }
    return cells;
}

TEST(CellGrid, GrowingSomeRowsIsGrowingAllThere) {
    const CellGrid grid(64.5, 9.5, 0); // 130 columns, 20 rows
    ASSERT_EQ(grid.cols(), 130);
    ASSERT_EQ(grid.rows(), 20);
    const Cells cells = randomCells(grid, 65, 7);
    const Cells whole = grid.dilate(cells);
    const struct {
        int row0, row1;
    } cases[] = {{0, 19}, {5, 9}, {0, 0}, {19, 19}, {-3, 2}, {17, 40}, {-5, 50}, {8, 7}, {30, 40}};
    for (const auto& c : cases) {
        const Cells some = grid.dilate(cells, c.row0, c.row1);
        for (int row = 0; row < grid.rows(); ++row)
            for (int col = 0; col < grid.cols(); ++col)
                ASSERT_EQ(grid.test(some, col, row),
                          row >= c.row0 && row <= c.row1 && grid.test(whole, col, row))
                    << "rows " << c.row0 << " to " << c.row1 << ", cell " << col << ", " << row;
    }
}

TEST(CellGrid, TheRowsOfSetCells) {
    const CellGrid grid(64.5, 9.5, 0);
    const struct {
        int percent;
        std::initializer_list<std::array<int, 2>> set; // col, row
        bool any;
        int first, last;
    } cases[] = {
        {0, {}, false, 0, 0},
        {0, {{{129, 0}}}, true, 0, 0},
        {0, {{{0, 19}}}, true, 19, 19},
        {0, {{{64, 3}}, {{127, 11}}, {{5, 7}}}, true, 3, 11},
    };
    for (const auto& c : cases) {
        Cells cells = randomCells(grid, 1, c.percent);
        for (const auto& [col, row] : c.set)
            grid.set(cells, col, row);
        int first = -1, last = -1;
        ASSERT_EQ(grid.rowsOf(cells, &first, &last), c.any) << c.set.size() << " cells";
        if (c.any) {
            EXPECT_EQ(first, c.first) << c.set.size() << " cells";
            EXPECT_EQ(last, c.last) << c.set.size() << " cells";
        }
    }
}

} // namespace
