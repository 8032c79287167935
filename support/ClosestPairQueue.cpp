/*
 * Keeps a set of nodes and hands out the nearest pair again and again while pairs are taken out.
 * insert() only files a node in the grid and queues it; closest() first lets settle() refit the
 * grid and search the queued nodes, then reads the top of the heap. removePair() takes two nodes
 * out and queues the nodes that had chosen either of them, which the next closest() searches
 * again. Entries are not erased or reordered, so an index into entries_ stays valid and also gives
 * the insertion order that breaks ties. Outdated heap records stay where they are until they reach
 * the top.
 */
#include "support/ClosestPairQueue.h"

#include "support/IntPolygon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The ring search gives way to a plain scan once it would visit more cells than this many
// times the number of nodes.
constexpr int64_t kCellsPerNode = 4;

} // namespace

// The casts to 32 bits keep a negative coordinate from filling the upper half of the word with
// ones. The last shift folds high bits into the low ones, because slotOf() uses only the low bits.
size_t ClosestPairQueue::CellHash::operator()(const Cell& c) const {
    uint64_t h = static_cast<uint32_t>(c.x);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(c.y);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(c.z);
    return static_cast<size_t>(h ^ (h >> 29));
}

// With std::greater this puts the smallest candidate on top of the heap. At equal distance 100,
// the pair (2, 7) comes before (3, 4), because 2 was inserted earlier.
bool ClosestPairQueue::Candidate::operator>(const Candidate& o) const {
    if (distance != o.distance)
        return distance > o.distance;
    if (first != o.first)
        return first > o.first;
    return second > o.second;
}

// The cell size is raised to at least 1 because cellOf() divides by it.
ClosestPairQueue::ClosestPairQueue(const SlopeMetric& metric, int64_t cellSize, int64_t reach)
    : metric_(metric), minCellSize_(std::max<int64_t>(1, cellSize)), reach_(reach) {
    setCellSize(minCellSize_);
    clearGrid();
}

// The slot count must be a power of two for the mask in slotOf(). Nodes still alive have to be
// added again afterwards, as settle() does.
void ClosestPairQueue::clearGrid() {
    slots_.assign(16, CellSlot());
    cellLists_.clear();
    planeCount_.clear();
}

// Linear probing. It ends because addToGrid() keeps at least half of the slots free, and no slot
// is freed singly: a cell whose nodes have all left keeps its slot, so no probe chain is broken.
size_t ClosestPairQueue::slotOf(const Cell& cell) const {
    const size_t mask = slots_.size() - 1;
    size_t i = CellHash()(cell) & mask;
    while (slots_[i].list >= 0 && !(slots_[i].cell == cell))
        i = (i + 1) & mask;
    return i;
}

int ClosestPairQueue::listOf(const Cell& cell) const {
    return slots_[slotOf(cell)].list;
}

void ClosestPairQueue::addToGrid(int index) {
    const Cell cell = entries_[index].cell;
    ++planeCount_[cell.z];
    size_t i = slotOf(cell);
    if (slots_[i].list >= 0) {
        cellLists_[slots_[i].list].push_back(index);
        return;
    }
    // With 16 slots the ninth cell triggers the growth, since 2 * 9 is more than 16.
    if (2 * (cellLists_.size() + 1) > slots_.size()) {
        // Twice as many slots, every cell placed anew.
        std::vector<CellSlot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const CellSlot& slot : old) {
            if (slot.list >= 0)
                slots_[slotOf(slot.cell)] = slot;
        }
        // The slot found earlier belonged to the smaller table, so it must be looked up again.
        i = slotOf(cell);
    }
    slots_[i].cell = cell;
    slots_[i].list = static_cast<int>(cellLists_.size());
    cellLists_.push_back({index});
}

int ClosestPairQueue::nodesInPlane(int32_t z) const {
    const auto it = planeCount_.find(z);
    return it == planeCount_.end() ? 0 : it->second;
}

void ClosestPairQueue::setCellSize(int64_t cellSize) {
    cellSize_ = cellSize;
    // As many layers as give a gap of one cell width.
    const double perLayer = static_cast<double>(metric_.gap(1));
    // For example, a cell 5000 wide with a gap of 200 per layer is 25 layers deep. The clamp keeps
    // the depth at one layer or more, since cellOf() divides by it.
    const double layers = perLayer > 0.0 ? static_cast<double>(cellSize_) / perLayer : 1.0;
    cellLayers_ = static_cast<int32_t>(std::clamp(layers, 1.0, 1.0e6));
}

// Rounding down keeps all cells equally wide across zero: with cells of 100, x = -1 belongs to
// cell -1, where truncation would put it into cell 0.
ClosestPairQueue::Cell ClosestPairQueue::cellOf(const PathPoint& p) const {
    return {static_cast<int32_t>(floorDiv(p.x, cellSize_)),
            static_cast<int32_t>(floorDiv(p.y, cellSize_)),
            static_cast<int32_t>(floorDiv(p.layer, cellLayers_))};
}

void ClosestPairQueue::insert(const PathNodePtr& node) {
    const int index = static_cast<int>(entries_.size());
    Entry entry;
    entry.node = node;
    entry.point = node->lastPoint();
    entry.cell = cellOf(entry.point);
    entry.alivePos = alive_.size();
    entries_.push_back(std::move(entry));
    alive_.push_back(index);
    // The table is kept up only once indexOf() has built it; before that the build picks this
    // entry up.
    if (indexed_)
        indexOf_[node.data()] = index;
    addToGrid(index);
    unsearched_.push_back(index);
}

void ClosestPairQueue::settle() {
    const size_t alive = alive_.size();
    // A grid fitted for 100 nodes is refitted at 201 or at 49. As fittedFor_ starts at 0, the
    // first node already causes a fit.
    if (alive > 2 * fittedFor_ || 2 * alive < fittedFor_) {
        fittedFor_ = alive;
        int64_t minX = std::numeric_limits<int64_t>::max();
        int64_t minY = minX;
        int64_t maxX = std::numeric_limits<int64_t>::min();
        int64_t maxY = maxX;
        for (int i : alive_) {
            const PathPoint& p = entries_[i].point;
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        // About one node per cell of the plane they cover.
        const double area = alive == 0
                                ? 0.0
                                : (static_cast<double>(maxX) - static_cast<double>(minX)) *
                                      (static_cast<double>(maxY) - static_cast<double>(minY));
        // For example, 100 nodes over a square of 10000 by 10000 give a spacing of 1000.
        const double spacing = alive == 0 ? 0.0 : std::sqrt(area / static_cast<double>(alive));
        const int64_t wanted =
            std::max(minCellSize_, static_cast<int64_t>(std::min(spacing, 1.0e12)));
        if (wanted != cellSize_) {
            setCellSize(wanted);
            clearGrid();
            for (int i : alive_) {
                entries_[i].cell = cellOf(entries_[i].point);
                addToGrid(i);
            }
        }
    }
    std::vector<int> pending;
    pending.swap(unsearched_);
    for (int i : pending) {
        // A queued node may have been taken out before its search came up.
        if (entries_[i].alive)
            findNearest(i);
    }
}

bool ClosestPairQueue::ringMayHold(int k, int64_t best) const {
    if (k <= 1 || best == std::numeric_limits<int64_t>::max())
        return true;
    // A node k cells away lies more than k - 1 cells off on some axis. Two microns cover the
    // rounding of the distance.
    const int64_t planar = (k - 1) * cellSize_;
    // A node k cells off across the layers is at least (k - 1) * cellLayers_ + 1 layers away. The
    // comparison below includes equality, because a node at the same distance with a lower index
    // would still win the tie.
    const int64_t layers = static_cast<int64_t>(metric_.gap((k - 1) * cellLayers_ + 1));
    return std::min(planar, layers) - 2 <= best;
}

void ClosestPairQueue::findNearest(int index) {
    Entry& self = entries_[index];
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    int best = -1;
    const auto consider = [&](int other) {
        if (other == index)
            return;
        const int64_t d = metric_.slopeDistance(self.point, entries_[other].point, true);
        if (d <= 0)
            return;
        // The lower index wins a tie, so the result does not depend on the order in which the
        // cells are visited.
        if (d < bestDistance || (d == bestDistance && other < best)) {
            bestDistance = d;
            best = other;
        }
    };
    const auto visit = [&](int32_t dx, int32_t dy, int32_t z) {
        const int list = listOf({self.cell.x + dx, self.cell.y + dy, z});
        if (list >= 0) {
            for (int other : cellLists_[list])
                consider(other);
        }
    };

    int64_t visited = 0;
    // The 27 pays for rings 0 and 1, which have 1 + 26 cells, however few nodes there are.
    const int64_t budget = kCellsPerNode * static_cast<int64_t>(alive_.size()) + 27;
    for (int k = 0; ringMayHold(k, std::min(bestDistance, reach_)); ++k) {
        // The cells k away: the whole square on the planes k above and below, its rim on
        // the planes between. Planes without nodes are passed over.
        int64_t cells = 0;
        for (int32_t dz = -k; dz <= k; ++dz) {
            if (nodesInPlane(self.cell.z + dz) > 0)
                cells += std::abs(dz) == k ? int64_t(2 * k + 1) * (2 * k + 1) : 8 * int64_t(k);
        }
        // Even a ring without any occupied plane is charged, so the budget runs out and the loop
        // ends when no partner exists and the reach is unlimited.
        visited += std::max<int64_t>(cells, 2 * k + 1);
        if (visited > budget) {
            // Few nodes far apart: looking at each is cheaper than the empty cells between.
            bestDistance = std::numeric_limits<int64_t>::max();
            best = -1;
            for (int other : alive_)
                consider(other);
            break;
        }
        for (int32_t dz = -k; dz <= k; ++dz) {
            const int32_t z = self.cell.z + dz;
            if (nodesInPlane(z) == 0)
                continue;
            const bool whole = std::abs(dz) == k;
            for (int32_t dx = -k; dx <= k; ++dx) {
                if (whole || std::abs(dx) == k) {
                    for (int32_t dy = -k; dy <= k; ++dy)
                        visit(dx, dy, z);
                } else {
                    visit(dx, -k, z);
                    visit(dx, k, z);
                }
            }
        }
    }

    if (bestDistance > reach_)
        best = -1;
    self.nearest = best;
    // Raised even when no partner was found, so that every earlier heap record of this node
    // becomes outdated.
    ++self.version;
    if (best < 0)
        return;
    // Puts the node at the head of its partner's linked list. Older links to former partners stay
    // in place, which is why removePair() compares nearest.
    watches_.push_back({index, entries_[best].firstWatch});
    entries_[best].firstWatch = static_cast<int>(watches_.size()) - 1;
    heap_.push({bestDistance, std::min(index, best), std::max(index, best), index, self.version});
}

bool ClosestPairQueue::closest(PathNodePtr* first, PathNodePtr* second) {
    settle();
    while (!heap_.empty()) {
        const Candidate top = heap_.top();
        const Entry& owner = entries_[top.owner];
        // The partner needs no check: when it left, its watchers were queued, and settle() has
        // since searched them and raised their version. A valid record is not popped, so a
        // repeated call without changes reports the same pair.
        if (!owner.alive || owner.version != top.version) {
            heap_.pop();
            continue;
        }
        lastFirst_ = top.first;
        lastSecond_ = top.second;
        *first = entries_[top.first].node;
        *second = entries_[top.second].node;
        return true;
    }
    return false;
}

void ClosestPairQueue::take(int index) {
    Entry& entry = entries_[index];
    entry.alive = false;
    std::vector<int>& cell = cellLists_[listOf(entry.cell)];
    cell.erase(std::find(cell.begin(), cell.end(), index));
    --planeCount_[entry.cell.z];
    // The last alive index fills the gap, which avoids shifting the list; its stored position must
    // follow.
    const int moved = alive_.back();
    alive_[entry.alivePos] = moved;
    entries_[moved].alivePos = entry.alivePos;
    alive_.pop_back();
}

int ClosestPairQueue::indexOf(const PathNode* node) {
    if (!indexed_) {
        for (size_t i = 0; i < entries_.size(); ++i)
            indexOf_[entries_[i].node.data()] = static_cast<int>(i);
        indexed_ = true;
    }
    // Throws std::out_of_range for a node that was never inserted.
    return indexOf_.at(node);
}

void ClosestPairQueue::removePair(const PathNodePtr& first, const PathNodePtr& second) {
    const bool reported = lastFirst_ >= 0 && entries_[lastFirst_].node == first &&
                          entries_[lastSecond_].node == second && entries_[lastFirst_].alive &&
                          entries_[lastSecond_].alive;
    const int a = reported ? lastFirst_ : indexOf(first.data());
    const int b = reported ? lastSecond_ : indexOf(second.data());
    lastFirst_ = -1;
    lastSecond_ = -1;
    // Both nodes leave before the watchers are queued; otherwise one of the pair could be queued
    // for having chosen the other.
    take(a);
    take(b);
    for (int gone : {a, b}) {
        for (int w = entries_[gone].firstWatch; w >= 0; w = watches_[w].next) {
            const int watcher = watches_[w].watcher;
            if (entries_[watcher].alive && entries_[watcher].nearest == gone)
                unsearched_.push_back(watcher);
        }
        entries_[gone].firstWatch = -1;
    }
}
