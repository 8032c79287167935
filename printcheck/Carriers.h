#pragma once

#include "printcheck/BeadOverlap.h"
#include "printcheck/CellGrid.h"
#include "printcheck/PrintLayers.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_set>
#include <vector>

// The plain types that the families of IslandWalk's rules share: the pieces of the layer being
// judged, and what the layers judged before carry.
namespace walk {

using LayerIt = std::map<long, PrintLayer>::const_iterator;

// An island, or the part of one that holds together, with its beads; part numbers the pieces
// of one island, 0 for a whole one.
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
    const PrintLayer* layer = nullptr;
    std::vector<Hanging> hanging;
    // The words of the rows that hold the layer's cells: what is added from a carrier is added
    // over these only, so that a layer costs what it lays, not the whole grid.
    std::size_t firstWord = 0;
    std::size_t endWord = 0;
    // Its specks on an edge, which carry nothing: their beads, as beadKey() gives them.
    std::unordered_set<std::uint64_t> weak;
};
// The judged layers by height key, as far down as a layer above may reach.
using Carriers = std::map<long, Carrier>;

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

// Adds the carrier's cells (which: those that stand or those that hang) to to, over the rows
// of its layer only.
void addCarried(Cells& to, const Carrier& carrier, Cells Carrier::*which);
// Adds the carrier's cells (which as for addCarried()) to under, and its beads in them to
// beads, less those it holds weak; returns the index in beads of the first one added.
std::size_t addCarriedBeads(const CellGrid& grid, const Carrier& carrier, Cells Carrier::*which,
                            Cells& under, std::vector<BeadSegment>* beads);
// The cells of the carriers from `from` up to `to` (exclusive); which as for addCarried().
Cells cellsFrom(const CellGrid& grid, const Carriers& carriers, long from, long to,
                Cells Carrier::*which);
bool touches(const CellGrid& grid, const CellIsland& island, const Cells& set);

} // namespace walk
