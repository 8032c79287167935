#pragma once

#include "printcheck/BeadOverlap.h"
#include "printcheck/Carriers.h"
#include "printcheck/CellGrid.h"
#include "printcheck/GapThreads.h"
#include "printcheck/PrintLayers.h"
#include "printcheck/PrintShape.h"
#include "printcheck/ProgramSupports.h"
#include "printcheck/SharedArea.h"
#include "printcheck/Specks.h"

#include <string>
#include <vector>

// What holds each island of each layer, walked from the bottom. An island (beyond a speck)
// stands:
// - on the plate with the print's first layer, at the first layer's height;
// - on the plate with the layer above the first, when it lays only the program's supports:
//   their strands sag the few tenths onto the plate (ProgramSupports);
// - on the beads of the layers just below, where its beads lie on theirs by a little: a
//   bridge's threads touch what lies at most PrintHeights::touch lower (SharedArea). A speck on
//   the edge of a larger path of the models that lies by a sliver on what it stands on carries
//   nothing (Specks);
// - on the beads further down, up to the gap the programs keep over a raft and over supports,
//   only where its threads' bottoms lie close over them (a thread pushed into air is as thick
//   as its flow makes it) and nearly all of what crosses the gap lies over them: a lid laid as
//   a bridge on a whole top, the models' first layer on a raft (GapThreads);
// - when it lays the program's supports, on any beads within that gap: their feet lie a gap
//   over a slope, a top or other supports; and on a slope's beads a little deeper, beside the
//   slope, where the programs keep a clearance sideways too (ProgramSupports).
// A speck that stands on nothing spoils nothing, but what rests on it hangs: a model's island
// beyond a speck that rests on what hangs is in the air at once, and a run of hanging specks
// over a few layers is a part in the air too. Only the program's own supports hang by design,
// of any size and over any height, and nothing of the models may rest on them. What hangs
// keeps hanging: an island that rests on hanging beads at least as much as on standing ones
// hangs (a model's is in the air), so that a support that meets what stands by a line, or
// grows over it layer by layer, still hangs (ProgramSupports).
class IslandWalk {
public:
    IslandWalk(const PrintLayers& print, const PrintShape& shape);

    // The first island that stands on nothing, as a fault; "" when every one stands.
    std::string fault();

private:
    using LayerIt = walk::LayerIt;
    using Piece = walk::Piece;
    using Carrier = walk::Carrier;
    using Reach = walk::Reach;
    using Below = walk::Below;

    // Sorts the islands of the layer at it into those that stand and those that hang, kept in
    // carrier; a fault for an island that stands on nothing, or for a chain of hanging islands
    // that has grown into a part.
    std::string judge(LayerIt it, Carrier& carrier);

    // The steps of judge(), in order.
    bool onThePlate(long at) const;
    Reach reachOf(long at) const;
    Below cellsBelow(const Reach& reach) const;
    // The pieces of the layer that do not surely stand: those that reach beyond where the layer
    // and those just below both fill every cell around.
    std::vector<Piece> unsurePieces(const PrintLayer& layer, const Cells& cells,
                                    const Below& below);
    // Keeps the pieces that stand on no standing beads below: too little on those they touch,
    // not nearly whole on those further down; and those that rest on hanging beads mostly.
    std::vector<Piece> notStanding(const Reach& reach, const Below& below,
                                   std::vector<Piece> pieces);
    // Moves the cells from the carrier's standing cells to its hanging ones.
    void markHanging(Carrier& carrier, const std::vector<int>& cells) const;

    // The pieces of the islands: each island with the beads that start in it, split where its
    // beads hold together only through cells, if it reaches over what is not below.
    std::vector<Piece> piecesOf(const PrintLayer& layer, std::vector<CellIsland> islands,
                                const Below& below);
    // Whether any extrusion of the layer lies under the island of the layer above: where the
    // island has beads, a bead whose band meets one of theirs; else a cell of its own.
    bool liesUnder(const PrintLayer& lower, const Cells& mine,
                   const std::vector<BeadSegment>& own) const;
    std::string floatingFault(LayerIt it, const CellIsland& island) const;
    // Whether a slab of the scene's supports printed at height z reaches a cell of mine or
    // one beside.
    bool scenesSupportsUnder(const Cells& mine, double z) const;
    // What the user can do about a part in the air, with the supports the job has, and
    // whether the scene's supports lie under it.
    std::string remedy(bool onSupports) const;

    const PrintLayers& print_;
    const CellGrid& grid_;
    const PrintShape& shape_;
    const PrintHeights h_;
    const BeadOverlap overlap_;
    const long firstKey_;
    const long modelsKey_;
    const long raftKey_; // the raft's top layer
    walk::Carriers carriers_;
    walk::SharedArea shared_;
    walk::Specks specks_;
    walk::GapThreads threads_;
    walk::ProgramSupports supports_;
    std::vector<int> labels_; // by cell: the island whose beads are being gathered, or -1
};
