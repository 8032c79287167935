#pragma once

#include "printcheck/BeadOverlap.h"
#include "printcheck/Carriers.h"
#include "printcheck/CellGrid.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_set>
#include <vector>

namespace walk {

// How much of the bands of a layer's pieces lies on the bands of the beads under them: what a
// piece stands on is judged by the place both fill.
class SharedArea {
public:
    SharedArea(const CellGrid& grid, const BeadOverlap& overlap);

    // sharedAreas() with the beads of the carriers from `from` up to `to` (exclusive) that start
    // in their cells (which: those that stand or those that hang), and with the program's
    // supports' beads of those from supportsFrom up to `from`; their weak specks on an edge
    // carry nothing, and those that hang off an edge carry only pieces of a speck's size.
    std::vector<double> sharedWith(const std::vector<Piece>& pieces, const Carriers& carriers,
                                   long from, long to, Cells Carrier::*which,
                                   long supportsFrom = LONG_MAX);
    // The area, mm², in which each piece's bands and the bands of the beads under fill the same
    // place; with none under, the area its bands cover, each place once.
    std::vector<double> sharedAreas(const std::vector<Piece>& pieces, const Cells* under,
                                    const std::vector<BeadSegment>* beadsUnder);
    // The area the piece's bands cover, mm², each place once.
    double bandArea(const Piece& piece) const;
    // The beads, as beadKey() gives them, of the specks of the layer at key that hang off the
    // edge of the layer below: a piece larger than a speck cannot rest on them.
    void setEdgeSpecks(long key, std::unordered_set<std::uint64_t> beads);

private:
    // sharedAreas() piece by piece, in time and memory linear in the beads; false where a
    // piece's band reaches beyond the cells beside its own, where only byRounds() attributes it
    // as before.
    bool byPiece(const std::vector<Piece>& pieces, const Cells* under,
                 const std::vector<BeadSegment>* beadsUnder, std::vector<double>* shared) const;
    std::vector<double> byRounds(const std::vector<Piece>& pieces, const Cells* under,
                                 const std::vector<BeadSegment>* beadsUnder);
    // The pieces in rounds whose cells, and the cells beside them, meet no other piece's of the
    // round: an area in a cell beside a piece is then that piece's alone.
    std::vector<std::vector<std::size_t>> rounds(const std::vector<Piece>& pieces) const;
    // The piece labelled at the cell or, failing that, at a neighbour of it; -1 for none.
    int labelAround(int cell) const;

    const CellGrid& grid_;
    const BeadOverlap& overlap_;
    std::vector<int> labels_; // by cell: the piece being measured, or -1
    std::map<long, std::unordered_set<std::uint64_t>> edgeSpecks_; // by layer key
};

// Whether a piece rests on the beads it touches, sharing this area with them, mm².
bool held(const Piece& piece, double shared);

} // namespace walk
