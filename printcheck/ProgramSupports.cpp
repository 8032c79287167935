/*
 * Decides which pieces of a layer stand, which hang and which are in the air. A piece is first
 * tested cheaply by cells or nearby beads, then by the bead area it shares with the carriers
 * below, and moves from list to list on the result. What hangs ends in hang(), which extends the
 * chains it reads from the carriers, so the lower layers must have their chains stored there
 * first. Two short-lived indexes, one of beads and one of boxes, keep these searches from
 * comparing each pair.
 */
#include "printcheck/ProgramSupports.h"

#include "printcheck/BeadCells.h"
#include "printcheck/BeadGroups.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <tuple>
#include <unordered_map>

namespace walk {

namespace {

// Specks that hang over this many layers are a part of their own, such as a rod too thin for
// more than a loop: it must stand on something.
constexpr int kHanging = 4;

// The beads of one set by the squares of a lattice that they pass through, to find those within
// a distance of another bead without trying each: only the squares that lie partly within it
// are looked into, and a bead laid again is kept once.
class BeadLattice {
public:
    // Sorting by the four coordinates puts equal beads side by side, which std::unique needs. Only
    // the same ends in the same order count as equal: a bead laid back the other way stays, which
    // costs time but changes no answer.
    BeadLattice(std::vector<BeadSegment> beads, double reach) : reach_(reach) {
        std::sort(beads.begin(), beads.end(), [](const BeadSegment& a, const BeadSegment& b) {
            return std::tie(a.x0, a.y0, a.x1, a.y1) < std::tie(b.x0, b.y0, b.x1, b.y1);
        });
        beads.erase(std::unique(beads.begin(), beads.end(),
                                [](const BeadSegment& a, const BeadSegment& b) {
                                    return std::tie(a.x0, a.y0, a.x1, a.y1) ==
                                           std::tie(b.x0, b.y0, b.x1, b.y1);
                                }),
                    beads.end());
        beads_ = std::move(beads);
        for (std::uint32_t i = 0; i < beads_.size(); ++i)
            eachSquare(beads_[i], 0.0, [&](std::int64_t col, std::int64_t row) {
                // Returning false keeps the walk going, so the bead is entered in each square
                // visited. The walk takes in some squares that the bead misses, which is harmless
                // because near() measures the real distance.
                squares_[key(col, row)].push_back(i);
                return false;
            });
    }

    // Whether a bead of the set lies within the reach of bead.
    bool near(const BeadSegment& bead) const {
        if (squares_.empty())
            return false;
        // The cheap tests come first: an empty square ends at the lookup, one out of reach at
        // within(), and only then are its beads measured one by one. The first bead close enough
        // stops the whole walk.
        return eachSquare(bead, reach_, [&](std::int64_t col, std::int64_t row) {
            const auto found = squares_.find(key(col, row));
            if (found == squares_.end() || !within(bead, col, row))
                return false;
            return std::any_of(found->second.begin(), found->second.end(), [&](std::uint32_t i) {
                return beadDistance(beads_[i], bead) <= reach_;
            });
        });
    }

private:
    static constexpr double kSide = 1.0; // mm

    static std::int64_t index(double v) { return static_cast<std::int64_t>(std::floor(v / kSide)); }
    // The row is cut to 32 unsigned bits before it is mixed in. Otherwise the sign bits of a
    // negative row would spill into the column's half, and squares of different columns could
    // share a key.
    static std::uint64_t key(std::int64_t col, std::int64_t row) {
        return static_cast<std::uint64_t>(col) << 32 ^ static_cast<std::uint32_t>(row);
    }
    // Whether the square at (col, row) lies partly within the reach of bead.
    bool within(const BeadSegment& bead, std::int64_t col, std::int64_t row) const {
        const float x0 = static_cast<float>(col * kSide), y0 = static_cast<float>(row * kSide);
        const float x1 = static_cast<float>((col + 1) * kSide),
                    y1 = static_cast<float>((row + 1) * kSide);
        const auto inside = [&](float x, float y) {
            return x >= x0 && x <= x1 && y >= y0 && y <= y1;
        };
        // One end is enough to test here: a bead that lies wholly in the square has this end
        // inside, and one that enters or leaves it crosses an edge, at distance zero in the test
        // below.
        if (inside(bead.x0, bead.y0))
            return true;
        const BeadSegment edges[] = {
            {x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
        // Rounding of the square's corners to floats stays far below the margin.
        return std::any_of(std::begin(edges), std::end(edges), [&](const BeadSegment& e) {
            return beadDistance(e, bead) <= reach_ + 1e-3;
        });
    }
    // Calls visit(col, row) on every square that may hold a point within margin of bead,
    // row by row, until it returns true; whether it did.
    template <typename Visit>
    static bool eachSquare(const BeadSegment& bead, double margin, const Visit& visit) {
        const double ax = bead.x0, ay = bead.y0, bx = bead.x1, by = bead.y1;
        // The extra row on either side, like the extra columns below, guards against rounding at
        // the borders of squares. A square too many is filtered out later, but a missed one would
        // lose a bead.
        const std::int64_t firstRow = index(std::min(ay, by) - margin) - 1;
        const std::int64_t lastRow = index(std::max(ay, by) + margin) + 1;
        for (std::int64_t row = firstRow; row <= lastRow; ++row) {
            // The part of the bead within margin and a square of the row, by its X.
            const double lo = row * kSide - margin - kSide, hi = (row + 1) * kSide + margin + kSide;
            // t0 and t1 cut the bead to the part near this row, as shares of its length. For a
            // bead from (0, 0) to (10, 10) with no margin, row 5 gives lo 4 and hi 7, so t runs
            // from 0.4 to 0.7 and X from 4 to 7, and columns 3 to 8 are visited instead of the
            // bead's full width.
            double t0 = 0.0, t1 = 1.0;
            // A level bead would divide by zero here, so it is either within the row's band over
            // its whole length or skipped.
            if (by != ay) {
                const double ta = (lo - ay) / (by - ay), tb = (hi - ay) / (by - ay);
                t0 = std::max(t0, std::min(ta, tb));
                t1 = std::min(t1, std::max(ta, tb));
            } else if (ay < lo || ay > hi) {
                continue;
            }
            if (t0 > t1)
                continue;
            const double xa = ax + (bx - ax) * t0, xb = ax + (bx - ax) * t1;
            const std::int64_t lastCol = index(std::max(xa, xb) + margin) + 1;
            for (std::int64_t col = index(std::min(xa, xb) - margin) - 1; col <= lastCol; ++col)
                if (visit(col, row))
                    return true;
        }
        return false;
    }

    double reach_;
    std::vector<BeadSegment> beads_;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> squares_;
};

// The hanging islands of the carriers from a floor up, found by the squares of kSide cells
// that their boxes, grown by a cell, cover: an island's box meets only those that share a
// square with it.
class HangingBoxes {
public:
    // The index keeps pointers into the carriers' lists, so the carriers must outlive it and stay
    // unchanged while it is used. A floor above the last carrier gives an empty index.
    HangingBoxes(const Carriers& carriers, long floor) {
        for (auto lower = carriers.lower_bound(floor); lower != carriers.end(); ++lower) {
            for (const Hanging& h : lower->second.hanging) {
                const auto n = static_cast<std::uint32_t>(all_.size());
                all_.push_back(&h);
                eachSquare(h.box, 1, [&](std::uint64_t key) { squares_[key].push_back(n); });
            }
        }
    }

    // The longest chain under box; of those as long, the first in the carriers' order.
    Chain longestUnder(const CellBox& box) const {
        const Hanging* longest = nullptr;
        std::uint32_t first = 0;
        eachSquare(box, 0, [&](std::uint64_t key) {
            const auto found = squares_.find(key);
            if (found == squares_.end())
                return;
            for (const std::uint32_t n : found->second) {
                const Hanging* h = all_[n];
                if (!meet(h->box, box))
                    continue;
                // A box that covers several squares turns up more than once, and the squares are
                // not visited in the carriers' order. Comparing n on a tie makes the answer
                // independent of that order.
                if (!longest || h->chain.layers > longest->chain.layers ||
                    (h->chain.layers == longest->chain.layers && n < first)) {
                    longest = h;
                    first = n;
                }
            }
        });
        return longest ? longest->chain : Chain{};
    }

private:
    static constexpr int kSide = 16;

    static bool meet(const CellBox& a, const CellBox& b) {
        // The bounds are inclusive and boxes that lie side by side or corner to corner meet: one
        // that ends at column 7 meets one that starts at column 8, but not one at column 9.
        return a.minCol <= b.maxCol + 1 && b.minCol <= a.maxCol + 1 && a.minRow <= b.maxRow + 1 &&
               b.minRow <= a.maxRow + 1;
    }
    static std::int64_t square(int cell) {
        // Growing a box at the grid's edge can give cell -1. Floor puts it in square -1, where
        // integer division would round it to 0.
        return static_cast<std::int64_t>(std::floor(cell / static_cast<double>(kSide)));
    }
    // Calls visit with the key of each square that box, grown by grow cells, covers.
    template <typename Visit>
    static void eachSquare(const CellBox& box, int grow, const Visit& visit) {
        // Stored boxes are grown by one cell and looked-up boxes by none, which matches the one
        // cell of slack in meet(). A box that ends at cell 15 is also entered in the square that
        // starts at 16, so a neighbour there finds it.
        const std::int64_t lastCol = square(box.maxCol + grow);
        const std::int64_t lastRow = square(box.maxRow + grow);
        for (std::int64_t col = square(box.minCol - grow); col <= lastCol; ++col)
            for (std::int64_t row = square(box.minRow - grow); row <= lastRow; ++row)
                visit(static_cast<std::uint64_t>(col) << 32 ^ static_cast<std::uint32_t>(row));
    }

    std::vector<const Hanging*> all_;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> squares_;
};

} // namespace

// The print must have at least one layer, because the first key is read without a check. The other
// objects are held by reference, so they must outlive this one, and carriers added later are seen.
ProgramSupports::ProgramSupports(const PrintLayers& print, const PrintShape& shape,
                                 const Carriers& carriers, SharedArea& shared, const Specks& specks,
                                 long raftKey)
    : print_(print), grid_(print.grid()), shape_(shape), h_(shape),
      firstKey_(print.layers().begin()->first), raftKey_(raftKey), carriers_(carriers),
      shared_(shared), specks_(specks) {}

bool ProgramSupports::byDesign(const Piece& piece) const {
    return piece.support && shape_.supports == PrintShape::Supports::Program;
}

std::vector<Piece> ProgramSupports::standing(const Reach& reach, std::vector<Piece> supports,
                                             std::vector<Piece>* loose) {
    std::vector<Piece> standing;
    std::vector<Piece> far;
    // Their feet lie a contact gap over a slope, a top or other supports.
    if (reach.floor < reach.near && !supports.empty()) {
        // The shares come back in the order of the pieces. held() asks for 0.1 mm² or a fifth of
        // the piece's own area, whichever is less: 0.06 mm² is enough for a piece of 0.3 mm².
        const std::vector<double> shared =
            shared_.sharedWith(supports, carriers_, reach.floor, reach.at, &Carrier::cells);
        for (std::size_t i = 0; i < supports.size(); ++i)
            (held(supports[i], shared[i]) ? standing : far).push_back(std::move(supports[i]));
    } else {
        far = std::move(supports);
    }
    // Pieces that failed the first test get a second chance over a slope, and those that fail
    // again end in loose, which must therefore not be null.
    for (Piece& piece : overSlope(reach, std::move(far), loose))
        standing.push_back(std::move(piece));
    return standing;
}

std::vector<Piece> ProgramSupports::overSlope(const Reach& reach, std::vector<Piece> supports,
                                              std::vector<Piece>* loose) {
    std::vector<Piece> standing;
    std::vector<Piece> beside;
    // Over a raft the slope test is not made, and the supports go straight to loose.
    if (!supports.empty() && !reach.raft) {
        CellBox box;
        for (const Piece& piece : supports) {
            box.add(piece.island.box.minCol, piece.island.box.minRow);
            box.add(piece.island.box.maxCol, piece.island.box.maxRow);
        }
        // One box around the whole group lets the model's beads be gathered and indexed once. Each
        // piece is then tested bead by bead against that index.
        const BeadLattice model(modelBeadsAround(reach.at, box), kBesideSlope);
        const auto near = [&model](const Piece& piece) {
            return std::any_of(piece.beads.begin(), piece.beads.end(),
                               [&model](const BeadSegment& own) { return model.near(own); });
        };
        for (Piece& piece : supports)
            (near(piece) ? beside : *loose).push_back(std::move(piece));
    } else {
        std::move(supports.begin(), supports.end(), std::back_inserter(*loose));
    }
    if (beside.empty())
        return standing;
    // Only the models' beads that stand carry them: not the raft's, nor other supports'.
    long floor = reach.at - PrintLayers::key(kOverSlope);
    // Starting one key above the raft's top layer leaves the raft out. For a layer at 300 the
    // search would go down to 80, but with the raft's top at 120 it starts at 121.
    if (shape_.raft)
        floor = std::max(floor, raftKey_ + 1);
    Cells under = grid_.blank();
    std::vector<BeadSegment> beads;
    for (auto lower = carriers_.lower_bound(floor);
         lower != carriers_.end() && lower->first < reach.at; ++lower) {
        const Carrier& carrier = lower->second;
        if (carrier.cells.empty())
            continue;
        // first marks where this carrier's beads begin in the shared list, so only the newly added
        // ones are searched for supports to drop.
        const std::size_t first = addCarriedBeads(grid_, carrier, &Carrier::cells, under, &beads);
        beads.erase(std::remove_if(beads.begin() + static_cast<long>(first), beads.end(),
                                   [](const BeadSegment& b) { return b.support; }),
                    beads.end());
    }
    const std::vector<double> shared = shared_.sharedAreas(beside, &under, &beads);
    // Being beside a model is not enough: the piece must also share enough area with the model's
    // beads below.
    for (std::size_t i = 0; i < beside.size(); ++i)
        (held(beside[i], shared[i]) ? standing : *loose).push_back(std::move(beside[i]));
    return standing;
}

std::vector<BeadSegment> ProgramSupports::modelBeadsAround(long key, const CellBox& box) const {
    const double minX = grid_.x(box.minCol) - kBesideSlope;
    // The box's last column and row belong to it, so its far sides are taken one further on.
    const double maxX = grid_.x(box.maxCol + 1) + kBesideSlope;
    const double minY = grid_.y(box.minRow) - kBesideSlope;
    const double maxY = grid_.y(box.maxRow + 1) + kBesideSlope;
    std::vector<BeadSegment> beads;
    // A layer's neighbours by height: a layer with nothing laid is not in the map.
    const long step = PrintLayers::key(h_.layer) + 5;
    const auto& layers = print_.layers();
    auto it = layers.lower_bound(key - step);
    const auto end = layers.upper_bound(key + step);
    for (; it != end; ++it) {
        for (const LayerBeads& tool : it->second.beads) {
            tool.forEach([&](const BeadSegment& b) {
                // This compares the bead's bounding box, so a slanting bead that only passes near
                // a corner may be kept. The exact distance is measured later in the lattice.
                if (!b.support && std::max(b.x0, b.x1) >= minX && std::min(b.x0, b.x1) <= maxX &&
                    std::max(b.y0, b.y1) >= minY && std::min(b.y0, b.y1) <= maxY)
                    beads.push_back(b);
            });
        }
    }
    return beads;
}

std::vector<Piece> ProgramSupports::onHangingMostly(const Reach& reach, const Below& below,
                                                    std::vector<Piece> standing,
                                                    std::vector<Piece> loose) {
    // With nothing hanging below, or nothing standing, no piece can change sides and the area work
    // is saved.
    if (CellGrid::empty(below.hanging) || standing.empty())
        return loose;
    // Growing the hanging cells picks out the pieces that may rest on them, so the two costly
    // measurements are made for those alone.
    const Cells hung = grid_.dilate(below.hanging);
    std::vector<Piece> near;
    for (Piece& piece : standing)
        if (touches(grid_, piece.island, hung))
            near.push_back(std::move(piece));
    if (near.empty())
        return loose;
    const std::vector<double> onHanging =
        shared_.sharedWith(near, carriers_, reach.floor, reach.at, &Carrier::hangingCells);
    const std::vector<double> onStanding =
        shared_.sharedWith(near, carriers_, reach.floor, reach.at, &Carrier::cells);
    // A tie counts as hanging: 0.3 mm² on either kind moves the piece to loose. The pieces that do
    // stand are not in the result, which is the loose list alone.
    for (std::size_t i = 0; i < near.size(); ++i)
        if (held(near[i], onHanging[i]) && onHanging[i] >= onStanding[i])
            loose.push_back(std::move(near[i]));
    return loose;
}

std::vector<Piece> ProgramSupports::notSupportsOnThePlate(long at,
                                                          std::vector<Piece> pieces) const {
    // With a first layer at 30 and a thickest layer of 0.3 mm the limit is 65: supports at 50 are
    // still dropped here as standing on the plate, while those at 70 stay in the list.
    if (at > firstKey_ + PrintLayers::key(h_.layer) + 5)
        return pieces;
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                [this](const Piece& piece) { return byDesign(piece); }),
                 pieces.end());
    return pieces;
}

std::vector<Piece> ProgramSupports::notOnHanging(const Reach& reach, const Below& below,
                                                 std::vector<Piece> pieces,
                                                 std::vector<Piece>* onHanging) {
    const Cells hung = grid_.dilate(below.hanging);
    std::vector<Piece> onNothing;
    std::vector<Piece> close;
    for (Piece& piece : pieces)
        (touches(grid_, piece.island, hung) ? close : onNothing).push_back(std::move(piece));
    if (close.empty())
        return onNothing;
    const std::vector<double> shared =
        shared_.sharedWith(close, carriers_, reach.floor, reach.at, &Carrier::hangingCells);
    // Touching the grown cells only makes a piece a candidate. One that shares too little area
    // with the hanging beads goes back to those that rest on nothing.
    for (std::size_t i = 0; i < close.size(); ++i)
        (held(close[i], shared[i]) ? *onHanging : onNothing).push_back(std::move(close[i]));
    return onNothing;
}

std::optional<Floating> ProgramSupports::hang(LayerIt it, const Cells& cells, const Reach& reach,
                                              const std::vector<Piece>& onNothing,
                                              const std::vector<Piece>& onHanging,
                                              std::vector<Hanging>* hanging) const {
    const Cells near = specks_.besides(it, cells, onHanging, onNothing);
    for (const Piece& piece : onNothing) {
        // A model's piece larger than a speck may not start a chain, so it is reported at once.
        // The list of chains may then be only partly filled.
        if (!byDesign(piece) && !specks_.isSpeck(it->second, piece.island, near))
            return Floating{it->first, piece.island};
        Chain chain;
        chain.baseKey = reach.at;
        chain.base = piece.island;
        chain.support = byDesign(piece);
        hanging->push_back({piece.island.box, std::move(chain)});
    }
    // When no piece rests on hanging beads the index is never asked, and LONG_MAX as the floor
    // spares filling it.
    const HangingBoxes under(carriers_, onHanging.empty() ? LONG_MAX : reach.floor);
    for (const Piece& piece : onHanging) {
        const bool speck = specks_.isSpeck(it->second, piece.island, near);
        // What hangs holds a model's part nowhere.
        if (!speck && !byDesign(piece))
            return Floating{it->first, piece.island};
        // The longest chain below is copied, so one that branches goes on separately in each
        // island above it. If no box meets this one, the count starts from an empty chain.
        Chain chain = under.longestUnder(piece.island.box);
        ++chain.layers;
        // Once a piece that is not a support joins, the chain loses its exemption for good, even
        // if supports follow above it.
        chain.support = chain.support && byDesign(piece);
        // The first piece larger than a speck is remembered and copied upwards, so that a chain
        // that grows too long can be reported by it rather than by the speck at its base.
        if (chain.solidKey < 0 && !speck) {
            chain.solidKey = reach.at;
            chain.solid = piece.island;
        }
        hanging->push_back({piece.island.box, std::move(chain)});
    }
    for (const Hanging& h : *hanging) {
        // A speck on a chain of 3 layers makes it 4 and is reported here, while a chain of
        // supports alone may grow to any height.
        if (h.chain.layers >= kHanging && !h.chain.support) {
            return h.chain.solidKey >= 0 ? Floating{h.chain.solidKey, h.chain.solid}
                                         : Floating{h.chain.baseKey, h.chain.base};
        }
    }
    return std::nullopt;
}

} // namespace walk
