#pragma once

#include "printcheck/Carriers.h"
#include "printcheck/CellGrid.h"
#include "printcheck/PrintShape.h"
#include "printcheck/SharedArea.h"

#include <vector>

namespace walk {

// Threads over a gap: a piece that touches too little of the beads just below may rest on beads
// further down, up to the gap the programs keep over a raft and over supports, only where its
// threads' bottoms lie close over them (a thread pushed into air is as thick as its flow makes
// it) and nearly all of what crosses the gap lies over them: a lid laid as a bridge on a whole
// top, the models' first layer on a raft.
class GapThreads {
public:
    GapThreads(const CellGrid& grid, const PrintShape& shape, const Carriers& carriers,
               SharedArea& shared);

    // The thickness of the beads' threads pushed into air, mm: 0 when no flow is known.
    static double thickness(const std::vector<BeadSegment>& beads);
    // Of the pieces held by nothing they touch, none of them the program's supports, those
    // that stand on beads further down; the others go to loose.
    std::vector<Piece> standing(const Reach& reach, std::vector<Piece> pieces,
                                std::vector<Piece>* loose);

private:
    // The lowest layer the piece's threads reach down to, or reach.at for none.
    long floorOf(const Reach& reach, const Piece& piece) const;
    // What of the piece bridges the gap: its threads, beads that go on from each other in one
    // straight line, that run kSpan over none of the cells under from one of them to another,
    // or the whole piece when none or all do.
    Piece spanning(const Piece& piece, const Cells& under) const;

    const CellGrid& grid_;
    const PrintShape& shape_;
    const Carriers& carriers_;
    SharedArea& shared_;
};

} // namespace walk
