#pragma once

#include "support/SlopeMetric.h"
#include "support/SupportPath.h"

#include <cstdint>
#include <limits>
#include <queue>
#include <unordered_map>
#include <vector>

// The pairing of free columns, nearest pair first, without comparing every pair after every
// merge. Each node remembers its nearest partner (found in a grid over x, y and the layer);
// a heap orders the nodes by that distance, and only the nodes whose partner leaves are
// searched again. This suffices: of any two nodes, the one searched last knew the other, so
// the smallest remembered distance is the smallest of all.
//
// The pairs come out exactly as a full search in insertion order finds them: the smallest
// pairing distance (the slope distance with the gap), and among equal ones the pair whose
// earlier node was inserted first, then whose later node was. Nodes at distance 0 or less
// (the same point) never pair. A node's position is its last point when it is inserted.
//
// Pairs farther apart than the reach are never reported. As long as the reach is no shorter
// than the longest pair the caller can use, and every pair farther than that is useless to it
// too, the caller sees the same useful pairs as without the limit, in the same order: they all
// come out before the first pair beyond the reach would.
//
// Nodes are searched lazily, at the next closest(), so that a batch of inserts is searched
// once in a grid fitted to the batch. The grid is fitted again whenever the number of nodes
// has halved or doubled since it was built: cells about as wide as the mean spacing of the
// nodes keep each search to a few cells however sparse the nodes become, and the refits cost
// no more than the nodes they re-bucket, so the total stays linear. The cells are kept in an
// open-addressed table (one probe for most cells, empty or not), and a search skips the
// planes of cells, across the layers, that hold no node at all.
class ClosestPairQueue {
public:
    // cellSize: the grid's smallest width in microns; its depth in layers gives about the same
    // gap. reach: the longest pairing distance reported.
    ClosestPairQueue(const SlopeMetric& metric, int64_t cellSize,
                     int64_t reach = std::numeric_limits<int64_t>::max());

    void insert(const PathNodePtr& node);
    // The closest pair, the node inserted earlier first; false when no two nodes pair.
    bool closest(PathNodePtr* first, PathNodePtr* second);
    // Takes both nodes out.
    void removePair(const PathNodePtr& first, const PathNodePtr& second);

private:
    struct Cell {
        int32_t x;
        int32_t y;
        int32_t z;
        bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct CellHash {
        size_t operator()(const Cell& c) const;
    };
    // A cell of the table and the list of its nodes; list -1 marks a free slot.
    struct CellSlot {
        Cell cell;
        int list = -1;
    };
    struct Entry {
        PathNodePtr node;
        PathPoint point;
        Cell cell;
        bool alive = true;
        int nearest = -1;
        unsigned version = 0;
        size_t alivePos = 0;
        int firstWatch = -1; // in watches_: the nodes that chose this one as their partner
    };
    // A node that chose another as its partner, and the next that chose the same one.
    struct Watch {
        int watcher;
        int next;
    };
    struct Candidate {
        int64_t distance;
        int first;
        int second;
        int owner;
        unsigned version;
        bool operator>(const Candidate& o) const;
    };

    Cell cellOf(const PathPoint& p) const;
    void setCellSize(int64_t cellSize);
    // Fits the grid to the nodes alive when their number has halved or doubled since the
    // last fit, then searches the nodes inserted since the last search.
    void settle();
    void findNearest(int index);
    // Whether a better partner may lie k or more cells away from a node.
    bool ringMayHold(int k, int64_t best) const;
    void take(int index);
    // The entry of a node; the table for it is built at the first need (the pair that
    // closest() reported needs none).
    int indexOf(const PathNode* node);
    // The slot of the table that holds the cell, or the free slot where it would go.
    size_t slotOf(const Cell& cell) const;
    // The index in cellLists_ of a cell's nodes; -1 when it held none since the grid was
    // built.
    int listOf(const Cell& cell) const;
    // Adds a node to the grid.
    void addToGrid(int index);
    // Empties the grid.
    void clearGrid();
    // The count of nodes in the plane of cells z across the layers.
    int nodesInPlane(int32_t z) const;

    SlopeMetric metric_;
    int64_t minCellSize_;
    int64_t cellSize_ = 1;
    int32_t cellLayers_ = 1;
    int64_t reach_;
    size_t fittedFor_ = 0; // nodes alive at the last fit of the grid
    std::vector<Entry> entries_;
    std::vector<int> alive_;
    std::vector<int> unsearched_;
    std::vector<Watch> watches_;
    std::unordered_map<const PathNode*, int> indexOf_; // built when indexed_
    bool indexed_ = false;
    int lastFirst_ = -1; // the pair closest() reported last
    int lastSecond_ = -1;
    std::vector<CellSlot> slots_;             // a power of two long, at most half used
    std::vector<std::vector<int>> cellLists_; // by CellSlot::list
    std::unordered_map<int32_t, int> planeCount_;
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<Candidate>> heap_;
};
