#pragma once

#include "support/SlopeMetric.h"
#include "support/SupportPath.h"

#include <cstdint>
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
class ClosestPairQueue {
public:
    // cellSize: the grid's width in microns; its depth in layers gives about the same gap.
    ClosestPairQueue(const SlopeMetric& metric, int64_t cellSize);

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
    struct Entry {
        PathNodePtr node;
        PathPoint point;
        Cell cell;
        bool alive = true;
        int nearest = -1;
        unsigned version = 0;
        size_t alivePos = 0;
        std::vector<int> watchers; // nodes that chose this one as their partner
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
    void findNearest(int index);
    // Whether a better partner may lie k or more cells away from a node.
    bool ringMayHold(int k, int64_t best) const;
    void take(int index);

    SlopeMetric metric_;
    int64_t cellSize_;
    int32_t cellLayers_;
    std::vector<Entry> entries_;
    std::vector<int> alive_;
    std::unordered_map<const PathNode*, int> indexOf_;
    std::unordered_map<Cell, std::vector<int>, CellHash> grid_;
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<Candidate>> heap_;
};
