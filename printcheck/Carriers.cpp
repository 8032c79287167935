/*
 * Merges the cells that judged layers carry into one bit grid by ORing whole words, so repeated
 * calls accumulate in the same target. Beads can be gathered alongside the cells, and an island is
 * tested against such a set cell by cell.
 */
#include "printcheck/Carriers.h"

#include "printcheck/BeadCells.h"

#include <algorithm>

namespace walk {

void addCarried(Cells& to, const Carrier& carrier, Cells Carrier::*which) {
    const Cells& from = carrier.*which;
    // A set left empty adds nothing, but `to` is not checked: it must already span the grid's
    // words.
    for (std::size_t w = carrier.firstWord; w < carrier.endWord && w < from.size(); ++w)
        to[w] |= from[w];
}

std::size_t addCarriedBeads(const CellGrid& grid, const Carrier& carrier, Cells Carrier::*which,
                            Cells& under, std::vector<BeadSegment>* beads) {
    addCarried(under, carrier, which);
    const std::size_t first = beads->size();
    // Needs carrier.layer set, as it is dereferenced here.
    beadsIn(grid, *carrier.layer, carrier.*which, beads);
    // Filters from first on, so beads that earlier calls appended stay even if their key is weak
    // here.
    if (!carrier.weak.empty())
        beads->erase(std::remove_if(beads->begin() + static_cast<long>(first), beads->end(),
                                    [&carrier](const BeadSegment& b) {
                                        return carrier.weak.count(beadKey(b)) != 0;
                                    }),
                     beads->end());
    return first;
}

Cells cellsFrom(const CellGrid& grid, const Carriers& carriers, long from, long to,
                Cells Carrier::*which) {
    Cells under = grid.blank();
    // With keys 10, 20 and 30, from 10 to 30 merges 10 and 20; from >= to leaves the result blank.
    for (auto lower = carriers.lower_bound(from); lower != carriers.end() && lower->first < to;
         ++lower)
        if (!(lower->second.*which).empty())
            addCarried(under, lower->second, which);
    return under;
}

bool touches(const CellGrid& grid, const CellIsland& island, const Cells& set) {
    return std::any_of(island.cells.begin(), island.cells.end(),
                       [&](int c) { return grid.testAt(set, c); });
}

} // namespace walk
