#include "printcheck/SharedArea.h"

#include "printcheck/BeadCells.h"
#include "printcheck/BeadGroups.h"
#include "printcheck/Specks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace walk {

namespace {

// A piece stands on the beads it touches where the bands of its beads and of those below fill
// the same place over this much, mm², or over this share of its own beads' area for a small
// piece (a cone's last ring stands on the one below by less).
constexpr double kHeldArea = 0.1;
constexpr double kHeldShare = 0.2;

// The side of a cell's sub-cell, mm.
constexpr double kSubSide = CellGrid::kCell / BeadOverlap::kSub;

// Whether cell is one of the sorted cells or lies beside one.
bool besideCells(const CellGrid& grid, const std::vector<int>& sorted, int cell) {
    const int cols = grid.cols();
    const int col = cell % cols;
    const int row = cell / cols;
    for (int r = row - 1; r <= row + 1; ++r)
        for (int c = col - 1; c <= col + 1; ++c)
            if (grid.inside(c, r) && std::binary_search(sorted.begin(), sorted.end(), r * cols + c))
                return true;
    return false;
}

} // namespace

SharedArea::SharedArea(const CellGrid& grid, const BeadOverlap& overlap)
    : grid_(grid), overlap_(overlap),
      labels_(static_cast<std::size_t>(grid.cols()) * grid.rows(), -1) {}

std::vector<double> SharedArea::sharedWith(const std::vector<Piece>& pieces,
                                           const Carriers& carriers, long from, long to,
                                           Cells Carrier::*which, long supportsFrom) {
    if (!carriers.empty())
        edgeSpecks_.erase(edgeSpecks_.begin(), edgeSpecks_.lower_bound(carriers.begin()->first));
    Cells under = grid_.blank();
    std::vector<BeadSegment> beads;
    std::vector<bool> onSpecks; // by bead: whether it is a speck's on an edge
    for (auto lower = carriers.lower_bound(std::min(from, supportsFrom));
         lower != carriers.end() && lower->first < to; ++lower) {
        if ((lower->second.*which).empty())
            continue;
        const std::size_t first = addCarriedBeads(grid_, lower->second, which, under, &beads);
        if (lower->first < from) // below from, only the supports carry
            beads.erase(std::remove_if(beads.begin() + static_cast<long>(first), beads.end(),
                                       [](const BeadSegment& b) { return !b.support; }),
                        beads.end());
        const auto specks = edgeSpecks_.find(lower->first);
        onSpecks.resize(beads.size(), false);
        if (specks != edgeSpecks_.end())
            for (std::size_t i = first; i < beads.size(); ++i)
                onSpecks[i] = specks->second.count(beadKey(beads[i])) != 0;
    }
    std::vector<double> shared = sharedAreas(pieces, &under, &beads);
    if (std::find(onSpecks.begin(), onSpecks.end(), true) == onSpecks.end())
        return shared;
    // A piece larger than a speck counts only the area it shares with other beads.
    std::vector<Piece> larger;
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!speckSized(pieces[i])) {
            larger.push_back(pieces[i]);
            at.push_back(i);
        }
    }
    if (larger.empty())
        return shared;
    std::vector<BeadSegment> others;
    for (std::size_t i = 0; i < beads.size(); ++i)
        if (!onSpecks[i])
            others.push_back(beads[i]);
    const std::vector<double> withOthers = sharedAreas(larger, &under, &others);
    for (std::size_t k = 0; k < at.size(); ++k)
        shared[at[k]] = withOthers[k];
    return shared;
}

void SharedArea::setEdgeSpecks(long key, std::unordered_set<std::uint64_t> beads) {
    if (beads.empty())
        edgeSpecks_.erase(key);
    else
        edgeSpecks_[key] = std::move(beads);
}

std::vector<double> SharedArea::sharedAreas(const std::vector<Piece>& pieces, const Cells* under,
                                            const std::vector<BeadSegment>* beadsUnder) {
    std::vector<double> shared;
    if (overlap_.reach() == 1 && byPiece(pieces, under, beadsUnder, &shared))
        return shared;
    return byRounds(pieces, under, beadsUnder);
}

bool SharedArea::byPiece(const std::vector<Piece>& pieces, const Cells* under,
                         const std::vector<BeadSegment>* beadsUnder,
                         std::vector<double>* shared) const {
    using Mask = BeadOverlap::Mask;
    const auto finite = [](const BeadSegment& b) {
        return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) &&
               std::isfinite(b.y1);
    };
    const int cols = grid_.cols();
    // Only near the cells under, and the cells beside them, does an area count.
    Cells near;
    CellBox nearBox;
    if (under) {
        near = grid_.dilate(*under);
        const std::size_t rowWords = grid_.rowWords();
        for (std::size_t w = 0; w < near.size(); ++w) {
            if (!near[w])
                continue;
            const int row = static_cast<int>(w / rowWords);
            const int word = static_cast<int>(w % rowWords);
            nearBox.add(word * 64 + __builtin_ctzll(near[w]), row);
            nearBox.add(word * 64 + 63 - __builtin_clzll(near[w]), row);
        }
        if (nearBox.empty()) {
            shared->assign(pieces.size(), 0.0);
            return true;
        }
    }
    // Each piece's bands by cell. Two pieces whose bands stay in the cells beside their own
    // never fill one cell's sub-cells together, as no round of byRounds() mixes them either.
    std::vector<std::vector<std::pair<int, Mask>>> own(pieces.size());
    std::vector<int> cells;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::vector<std::pair<int, Mask>>& bands = own[i];
        // Beads laid over each other along one line are drawn once, as long beads in a band lie.
        for (const BeadSegment& b : joinedInLine(pieces[i].beads)) {
            if (!finite(b))
                return false;
            overlap_.bandCells(b, &bands, under ? &nearBox : nullptr);
        }
        std::sort(bands.begin(), bands.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::size_t kept = 0;
        for (std::size_t j = 0; j < bands.size(); ++j) {
            if (kept > 0 && bands[kept - 1].first == bands[j].first)
                bands[kept - 1].second |= bands[j].second;
            else
                bands[kept++] = bands[j];
        }
        bands.resize(kept);
        cells = pieces[i].island.cells;
        std::sort(cells.begin(), cells.end());
        for (const auto& [cell, mask] : bands)
            if (!besideCells(grid_, cells, cell))
                return false;
    }
    shared->assign(pieces.size(), 0.0);
    if (!under) {
        for (std::size_t i = 0; i < pieces.size(); ++i)
            for (const auto& [cell, mask] : own[i])
                (*shared)[i] += __builtin_popcountll(mask) * kSubSide * kSubSide;
        return true;
    }
    // The bands under, drawn only in the cells that some piece's bands fill near them.
    std::unordered_map<int, Mask> below;
    CellBox region;
    for (const auto& bands : own)
        for (const auto& [cell, mask] : bands)
            if (grid_.testAt(near, cell) && below.emplace(cell, 0).second)
                region.add(cell % cols, cell / cols);
    if (below.empty())
        return true;
    std::vector<std::pair<int, Mask>> drawn;
    for (const BeadSegment& b : *beadsUnder) {
        if (!finite(b))
            return false;
        drawn.clear();
        overlap_.bandCells(b, &drawn, &region);
        for (const auto& [cell, mask] : drawn) {
            const auto at = below.find(cell);
            if (at != below.end())
                at->second |= mask;
        }
    }
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (const auto& [cell, mask] : own[i]) {
            const auto at = below.find(cell);
            if (at != below.end())
                (*shared)[i] += __builtin_popcountll(mask & at->second) * kSubSide * kSubSide;
        }
    return true;
}

std::vector<double> SharedArea::byRounds(const std::vector<Piece>& pieces, const Cells* under,
                                         const std::vector<BeadSegment>* beadsUnder) {
    std::vector<double> shared(pieces.size(), 0.0);
    for (const std::vector<std::size_t>& round : rounds(pieces)) {
        Cells mine = grid_.blank();
        std::vector<BeadSegment> own;
        for (std::size_t i : round) {
            for (int c : pieces[i].island.cells) {
                labels_[static_cast<std::size_t>(c)] = static_cast<int>(i);
                grid_.setAt(mine, c);
            }
            own.insert(own.end(), pieces[i].beads.begin(), pieces[i].beads.end());
        }
        const BeadOverlap::CellAreas areas = under ? overlap_.areas(mine, own, *under, *beadsUnder)
                                                   : overlap_.areas(mine, own, mine, own);
        for (const auto& [cell, area] : areas) {
            // A band reaches half a bead beyond its cells: into a neighbour of its piece's.
            const int piece = labelAround(cell);
            if (piece >= 0)
                shared[static_cast<std::size_t>(piece)] += area;
        }
        for (std::size_t i : round)
            for (int c : pieces[i].island.cells)
                labels_[static_cast<std::size_t>(c)] = -1;
    }
    return shared;
}

double SharedArea::bandArea(const Piece& piece) const {
    const auto finite = [](const BeadSegment& b) {
        return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) &&
               std::isfinite(b.y1);
    };
    if (overlap_.reach() == 1 && std::all_of(piece.beads.begin(), piece.beads.end(), finite)) {
        // A band reaches no further than the cells beside its piece's, where the bands are
        // drawn whole; only those cells count, as on a grid of the piece's own.
        std::vector<std::pair<int, BeadOverlap::Mask>> bands;
        for (const BeadSegment& b : joinedInLine(piece.beads))
            overlap_.bandCells(b, &bands);
        std::sort(bands.begin(), bands.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<int> cells = piece.island.cells;
        std::sort(cells.begin(), cells.end());
        double area = 0.0;
        for (std::size_t j = 0; j < bands.size();) {
            BeadOverlap::Mask mask = 0;
            std::size_t k = j;
            for (; k < bands.size() && bands[k].first == bands[j].first; ++k)
                mask |= bands[k].second;
            if (besideCells(grid_, cells, bands[j].first))
                area += __builtin_popcountll(mask) * kSubSide * kSubSide;
            j = k;
        }
        return area;
    }
    Cells mine = grid_.blank();
    for (int c : piece.island.cells)
        grid_.setAt(mine, c);
    double area = 0.0;
    for (const auto& [cell, inCell] : overlap_.areas(mine, piece.beads, mine, piece.beads))
        area += inCell;
    return area;
}

std::vector<std::vector<std::size_t>> SharedArea::rounds(const std::vector<Piece>& pieces) const {
    std::vector<std::vector<std::size_t>> found;
    std::vector<Cells> taken; // by round: its pieces' cells and the cells beside them
    const int cols = grid_.cols();
    const auto around = [&](int cell, auto f) {
        const int col = cell % cols;
        const int row = cell / cols;
        for (int r = row - 1; r <= row + 1; ++r)
            for (int c = col - 1; c <= col + 1; ++c)
                if (grid_.inside(c, r) && f(c, r))
                    return true;
        return false;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::vector<int>& cells = pieces[i].island.cells;
        std::size_t round = 0;
        while (round < found.size() && std::any_of(cells.begin(), cells.end(), [&](int cell) {
                   return around(cell,
                                 [&](int c, int r) { return grid_.test(taken[round], c, r); });
               }))
            ++round;
        if (round == found.size()) {
            found.emplace_back();
            taken.push_back(grid_.blank());
        }
        found[round].push_back(i);
        for (int cell : cells)
            around(cell, [&](int c, int r) {
                grid_.set(taken[round], c, r);
                return false;
            });
    }
    return found;
}

int SharedArea::labelAround(int cell) const {
    const int cols = grid_.cols();
    const int col = cell % cols;
    const int row = cell / cols;
    if (labels_[static_cast<std::size_t>(cell)] >= 0)
        return labels_[static_cast<std::size_t>(cell)];
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int c = col + dx;
            const int r = row + dy;
            if (grid_.inside(c, r) && labels_[static_cast<std::size_t>(r * cols + c)] >= 0)
                return labels_[static_cast<std::size_t>(r * cols + c)];
        }
    }
    return -1;
}

bool held(const Piece& piece, double shared) {
    // A piece without beads (extrusion from an unknown place) is judged by its cells: it needs
    // no area.
    return shared >= std::min(kHeldArea, kHeldShare * piece.area);
}

} // namespace walk
