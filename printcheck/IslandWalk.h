#pragma once

#include "printcheck/BeadGroups.h"
#include "printcheck/BeadOverlap.h"
#include "printcheck/CellGrid.h"
#include "printcheck/PrintLayers.h"
#include "printcheck/PrintShape.h"

#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

// What holds each island of each layer, walked from the bottom. An island (beyond a speck)
// stands:
// - on the plate with the print's first layer, at the first layer's height;
// - on the plate with the layer above the first, when it lays only the program's supports:
//   their strands sag the few tenths onto the plate;
// - on the beads of the layers just below, where its beads lie on theirs by a little: a
//   bridge's threads touch what lies at most PrintHeights::touch lower. A speck on the edge
//   of a larger path of the models that lies by a sliver on what it stands on carries nothing;
// - on the beads further down, up to the gap the programs keep over a raft and over supports,
//   only where its threads' bottoms lie close over them (a thread pushed into air is as thick
//   as its flow makes it) and nearly all of what crosses the gap lies over them: a lid laid as
//   a bridge on a whole top, the models' first layer on a raft;
// - when it lays the program's supports, on any beads within that gap: their feet lie a gap
//   over a slope, a top or other supports.
// A speck that stands on nothing spoils nothing, but what rests on it hangs: a model's island
// beyond a speck that rests on what hangs is in the air at once, and a run of hanging specks
// over kHanging layers is a part in the air too. Only the program's own supports hang by
// design, of any size and over any height, and nothing of the models may rest on them. What
// hangs keeps hanging: an island that rests on hanging beads at least as much as on standing
// ones hangs (a model's is in the air), so that a support that meets what stands by a line, or
// grows over it layer by layer, still hangs.
class IslandWalk {
public:
    IslandWalk(const PrintLayers& print, const PrintShape& shape);

    // The first island that stands on nothing, as a fault; "" when every one stands.
    std::string fault();

private:
    using LayerIt = std::map<long, PrintLayer>::const_iterator;

    // An island, or the part of one that holds together, with its beads; part numbers the
    // pieces of one island, 0 for a whole one.
    struct Piece {
        CellIsland island;
        std::vector<BeadSegment> beads;
        int part = 0;
        bool support = false;   // every bead lays the program's supports
        double area = 0.0;      // its beads' bands, mm²: 0 for extrusion from an unknown place
        double thickness = 0.0; // of its threads pushed into air, mm: 0 when the flow is unknown
    };
    // Islands that hang, from the lowest: a speck that stands on nothing, and what rests on it.
    struct Chain {
        long baseKey = 0;
        CellIsland base;
        long solidKey = -1; // the first island beyond a speck, if any
        CellIsland solid;
        int layers = 1;
        bool support = true; // every island of it lays the program's supports
    };
    struct Hanging {
        CellBox box;
        Chain chain;
    };
    // What a layer carries: the cells of its islands that stand, and those that hang.
    struct Carrier {
        Cells cells;
        Cells hangingCells;
        const PrintLayer* layer;
        std::vector<Hanging> hanging;
        // The words of the rows that hold the layer's cells: what is added from a carrier is
        // added over these only, so that a layer costs what it lays, not the whole grid.
        std::size_t firstWord = 0;
        std::size_t endWord = 0;
        // Its specks on an edge, which carry nothing: their beads, as beadKey() gives them.
        std::unordered_set<std::uint64_t> weak;
    };
    // The layers an island of the layer at key may rest on: from floor on, those from near on
    // touching it.
    struct Reach {
        long at = 0;
        long floor = 0;
        long near = 0;
        bool raft = false; // the models' first layer over a raft
    };
    // The cells of the carriers in reach.
    struct Below {
        Cells near;     // that stand, in the layers the island touches
        Cells all;      // that stand, in every layer of the reach
        Cells hanging;  // that hang
        Cells touching; // the cells beside all
    };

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
    // Of the pieces held by nothing they touch, those that stand on beads further down; the
    // others go to loose.
    std::vector<Piece> farStanding(const Reach& reach, std::vector<Piece> far,
                                   std::vector<Piece>* loose);
    // The lowest layer the piece's threads reach down to, or reach.at for none.
    long floorOf(const Reach& reach, const Piece& piece) const;
    // What of the piece bridges the gap: its beads that run straight kSpan over none of the
    // cells under from one of them to another, or the whole piece when none or all do.
    Piece spanning(const Piece& piece, const Cells& under) const;
    // Adds to loose those of standing that rest on hanging beads at least as much as on
    // standing ones.
    std::vector<Piece> onHangingMostly(const Reach& reach, const Below& below,
                                       std::vector<Piece> standing, std::vector<Piece> loose);
    // Keeps the pieces that are not the program's supports laid over the plate.
    std::vector<Piece> notSupportsOnThePlate(long at, std::vector<Piece> pieces) const;
    // Moves the pieces that rest on hanging beads to onHanging.
    std::vector<Piece> notOnHanging(const Reach& reach, const Below& below,
                                    std::vector<Piece> pieces, std::vector<Piece>* onHanging);
    // Starts or lengthens a chain for each hanging piece, into hanging; a fault for one that
    // cannot hang.
    // Moves the cells from the carrier's standing cells to its hanging ones.
    void markHanging(Carrier& carrier, const std::vector<int>& cells) const;
    std::string hang(LayerIt it, const Cells& cells, const Reach& reach,
                     const std::vector<Piece>& onNothing, const std::vector<Piece>& onHanging,
                     std::vector<Hanging>* hanging) const;

    // The beads of the models' specks of the layer at it, on the edge of a larger path of the
    // models, that reach over nothing just below and lie on the standing beads in reach by less
    // than kSpeckHeld of their bands: they carry nothing.
    std::unordered_set<std::uint64_t> edgeSpecks(LayerIt it, const Carrier& carrier);
    // The specks beside a cell of the layer's standing cells beyond speckCells, those of the
    // specks and of the program's supports: those on the edge of a larger path of the models.
    std::vector<Piece> onAnEdge(const Cells& cells, const Cells& speckCells,
                                std::vector<Piece> specks) const;
    // The cells under a few beads' centre lines, a quarter of a cell apart.
    CellIsland centreCells(const std::vector<BeadSegment>& beads) const;
    // Calls f(col, row, step) with the grid's cell, which may lie off it, at points along the
    // bead's centre line from its start to its end, step mm apart, until f returns true;
    // whether one did.
    template <class F> bool alongCentre(const BeadSegment& b, F f) const {
        const double length = beadLength(b);
        const int steps = 1 + static_cast<int>(length / (CellGrid::kCell / 4));
        for (int k = 0; k <= steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            if (f(grid_.col(CellGrid::latticeIndex(b.x0 + (b.x1 - b.x0) * t)),
                  grid_.row(CellGrid::latticeIndex(b.y0 + (b.y1 - b.y0) * t)), length / steps))
                return true;
        }
        return false;
    }
    // A bead's ends in hundredths of a millimetre, as the layers keep them.
    static std::uint64_t beadKey(const BeadSegment& b);

    // Whether the piece lays only the program's own supports, which start as scraps in the air
    // where they meet a curved surface a gap below, and grow over it: they hang by design.
    bool byDesign(const Piece& piece) const;
    bool touches(const CellIsland& island, const Cells& set) const;
    // The longest chain of hanging islands below, from floor on, that the island rests on.
    Chain chainUnder(long floor, const CellIsland& island) const;
    // The pieces of the islands: each island with the beads that start in it, split where its
    // beads hold together only through cells, if it reaches over what is not below.
    std::vector<Piece> piecesOf(const PrintLayer& layer, std::vector<CellIsland> islands,
                                const Below& below);
    // The cells the beads touch, as an island.
    CellIsland cellsOf(const std::vector<BeadSegment>& beads) const;
    // Whether a piece rests on the beads it touches, sharing this area with them, mm².
    static bool held(const Piece& piece, double shared);
    // The cells of the carriers from `from` up to `to` (exclusive); which as for sharedWith().
    Cells cellsFrom(long from, long to, Cells Carrier::*which) const;
    // sharedAreas() with the beads of the carriers from `from` up to `to` (exclusive) that start
    // in their cells (which: those that stand or those that hang), and with the program's
    // supports' beads of those from supportsFrom up to `from`; their specks on an edge carry
    // nothing.
    std::vector<double> sharedWith(const std::vector<Piece>& pieces, long from, long to,
                                   Cells Carrier::*which, long supportsFrom = LONG_MAX);
    // The area, mm², in which each piece's bands and the bands of the beads under fill the same
    // place; with none under, the area its bands cover, each place once.
    std::vector<double> sharedAreas(const std::vector<Piece>& pieces, const Cells* under,
                                    const std::vector<BeadSegment>* beadsUnder);
    // The area the piece's bands cover, mm², each place once.
    double bandArea(const Piece& piece) const;
    // The pieces in rounds whose cells, and the cells beside them, meet no other piece's of the
    // round: an area in a cell beside a piece is then that piece's alone.
    std::vector<std::vector<std::size_t>> rounds(const std::vector<Piece>& pieces) const;
    // Adds to beads those of the layer, of both tools, that start in the cells.
    void beadsIn(const PrintLayer& layer, const Cells& cells,
                 std::vector<BeadSegment>* beads) const;
    // The piece labelled at the cell or, failing that, at a neighbour of it; -1 for none.
    int labelAround(int cell) const;
    // The cells a speck may lie beside: the extrusion of its layer that is not in the air, that
    // of the layers the programs interleave with it (support layers between the models' ones),
    // and that of the layers just below, grown by the speck's reach.
    Cells besides(LayerIt it, const Cells& cells, const std::vector<Piece>& onHanging,
                  const std::vector<Piece>& onNothing) const;
    // A scrap that cannot spoil the print: a few cells across, little filament, beside other
    // extrusion of its layer.
    bool isSpeck(const PrintLayer& layer, const CellIsland& island, const Cells& near) const;
    // Whether any extrusion of the layer lies under the island of the layer above: where the
    // island has beads, a bead whose band meets one of theirs; else a cell of its own.
    bool liesUnder(const PrintLayer& lower, const Cells& mine,
                   const std::vector<BeadSegment>& own) const;
    std::string floatingFault(LayerIt it, const CellIsland& island) const;
    // What the user can do about a part in the air, with the supports the job has.
    std::string remedy() const;

    const PrintLayers& print_;
    const CellGrid& grid_;
    const PrintShape& shape_;
    const PrintHeights h_;
    const BeadOverlap overlap_;
    const long firstKey_;
    const long modelsKey_;
    const long raftKey_; // the raft's top layer
    std::map<long, Carrier> carriers_;
    std::vector<int> labels_; // by cell: the piece being judged on beads, or -1
};
