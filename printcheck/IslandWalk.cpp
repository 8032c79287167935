#include "printcheck/IslandWalk.h"

#include "printcheck/AuditText.h"
#include "printcheck/BeadGroups.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <unordered_set>

using audit::height;
using audit::mm;

namespace {

// A speck: an island at most this many cells across each way, pushing at most this much
// filament (mm; a few millimetres of bead), with other extrusion of its layer or just below
// this many cells away at most. The programs leave such scraps beside their walls and
// supports; one in the air cannot spoil the print, but what rests on it hangs.
constexpr int kSpeckCells = 4;
constexpr double kSpeckFilament = 0.2;
constexpr int kSpeckReach = 4;
// A speck of the models carries what lies over it only where this share of its band lies on
// the standing beads in reach: one on an edge that shares a sliver with them carries nothing.
// A path that steps out over a 45° slope lies on the one below by six tenths of its band.
constexpr double kSpeckHeld = 0.3;
constexpr double kSpeckLayers = 0.6; // of a layer height: what counts as the speck's layer
// Specks that hang over this many layers are a part of their own, such as a rod too thin for
// more than a loop: it must stand on something.
constexpr int kHanging = 4;
// A piece stands on the beads it touches where the bands of its beads and of those below fill
// the same place over this much, mm², or over this share of its own beads' area for a small
// piece (a cone's last ring stands on the one below by less).
constexpr double kHeldArea = 0.1;
constexpr double kHeldShare = 0.2;
// A piece rests on beads further down only where over this share of the area its bands cover
// lies on theirs: a whole top, a raft or the programs' supports carry seven tenths to all of
// the piece over them, a bridge's ends on posts a fifth to a quarter of the bridge. Of a piece
// whose first layer lies dense where it is carried and sparse across the gap, only the beads
// that cross the gap count.
constexpr double kOverFar = 0.5;
// A straight thread bridges a gap where it runs this far, mm, over nothing further down
// between two places over beads: the holes of the supports' interface under a part's first
// layer are narrower.
constexpr double kSpan = 2.0;
// A thread pushed into air keeps a round section of its own area: its thickness is the
// filament's diameter times the square root of its flow. It rests on beads further down only
// where its bottom lies at most kAir over them. Measured on the three programs, 0.6 mm over a
// whole top, a raft or their supports' interface: their bridges (flow 0.052 to 0.057, 0.40 to
// 0.42 mm thick) lie 0.18 to 0.20 mm over it; the ordinary beads of a two-extruder merge
// (flow 0.030, 0.30 mm thick) lie 0.30 mm over it, in the air.
constexpr double kFilament = 1.75;
constexpr double kAir = 0.25;

bool overlaps(const Cells& a, const Cells& b) {
    for (std::size_t w = 0; w < a.size(); ++w)
        if (a[w] & b[w])
            return true;
    return false;
}

// Adds the words from first up to end of from to to.
void addTo(Cells& to, const Cells& from, std::size_t first, std::size_t end) {
    for (std::size_t w = first; w < end && w < from.size(); ++w)
        to[w] |= from[w];
}

// The cell under a bead's start, as row * cols + col, or -1 off the grid.
int startCell(const CellGrid& grid, const BeadSegment& bead) {
    const int col = grid.col(CellGrid::latticeIndex(bead.x0));
    const int row = grid.row(CellGrid::latticeIndex(bead.y0));
    return grid.inside(col, row) ? row * grid.cols() + col : -1;
}

// The required part that is too thin to print and whose box holds the box, or null.
const PrintPart* thinPartAround(const CellGrid& grid, const PrintShape& shape, const CellBox& box) {
    const double margin = 2 * CellGrid::kCell;
    for (const PrintPart& part : shape.parts) {
        if (part.required() && !part.printable() && grid.x(box.minCol) >= part.minX - margin &&
            grid.x(box.maxCol + 1) <= part.maxX + margin &&
            grid.y(box.minRow) >= part.minY - margin &&
            grid.y(box.maxRow + 1) <= part.maxY + margin)
            return &part;
    }
    return nullptr;
}

} // namespace

IslandWalk::IslandWalk(const PrintLayers& print, const PrintShape& shape)
    : print_(print), grid_(print.grid()), shape_(shape), h_(shape),
      overlap_(print.grid(), shape.beadWidth), firstKey_(print.layers().begin()->first),
      modelsKey_(modelsFirstLayer(print, shape)),
      raftKey_(shape.raftSurface > 0 ? PrintLayers::key(shape.raftSurface) + 5 : modelsKey_ - 1),
      labels_(static_cast<std::size_t>(grid_.cols()) * grid_.rows(), -1) {}

std::string IslandWalk::fault() {
    const auto& layers = print_.layers();
    const long deepest = PrintLayers::key(std::max(h_.gap, h_.raftGap));
    for (auto it = layers.begin(); it != layers.end(); ++it) {
        Carrier carrier{it->second.cells(grid_), {}, &it->second, {}, 0, 0, {}};
        int first = grid_.rows();
        int last = -1;
        for (const LayerCells& tool : it->second.tool) {
            if (tool.empty())
                continue;
            first = std::min(first, tool.firstRow());
            last = std::max(last, tool.lastRow(grid_));
        }
        if (last >= first) {
            carrier.firstWord = static_cast<std::size_t>(first) * grid_.rowWords();
            carrier.endWord = static_cast<std::size_t>(last + 1) * grid_.rowWords();
        }
        std::string found = judge(it, carrier);
        if (!found.empty())
            return found;
        if (!onThePlate(it->first))
            carrier.weak = edgeSpecks(it, carrier);
        carriers_.emplace(it->first, std::move(carrier));
        // No later layer reaches further down than this.
        carriers_.erase(carriers_.begin(), carriers_.lower_bound(it->first - deepest));
    }
    return "";
}

std::string IslandWalk::judge(LayerIt it, Carrier& carrier) {
    const long at = it->first;
    if (onThePlate(at))
        return "";
    const Reach reach = reachOf(at);
    const Below below = cellsBelow(reach);
    std::vector<Piece> loose = unsurePieces(it->second, carrier.cells, below);
    loose = notStanding(reach, below, std::move(loose));
    loose = notSupportsOnThePlate(at, std::move(loose));
    if (loose.empty())
        return "";
    std::vector<Piece> onHanging;
    std::vector<Piece> onNothing = notOnHanging(reach, below, std::move(loose), &onHanging);
    std::vector<Hanging> hanging;
    if (std::string fault = hang(it, carrier.cells, reach, onNothing, onHanging, &hanging);
        !fault.empty())
        return fault;
    for (const std::vector<Piece>* pieces : {&onHanging, &onNothing})
        for (const Piece& piece : *pieces)
            markHanging(carrier, piece.island.cells);
    carrier.hanging = std::move(hanging);
    return "";
}

void IslandWalk::markHanging(Carrier& carrier, const std::vector<int>& cells) const {
    if (cells.empty())
        return;
    if (carrier.hangingCells.empty())
        carrier.hangingCells = grid_.blank();
    for (int c : cells) {
        grid_.clearAt(carrier.cells, c);
        grid_.setAt(carrier.hangingCells, c);
    }
}

bool IslandWalk::onThePlate(long at) const {
    return at <= firstKey_ + 5 && height(at) <= h_.firstTop;
}

IslandWalk::Reach IslandWalk::reachOf(long at) const {
    const bool onRaft = shape_.raft && at <= modelsKey_ + 5;
    const long reach = PrintLayers::key(onRaft ? h_.raftGap : h_.gap);
    // Over a raft, the models stand on the raft's top only with their first layer (and the
    // supports with theirs, which may lie lower).
    const long floor = shape_.raft && !onRaft ? std::max(at - reach, raftKey_ + 1) : at - reach;
    return {at, floor, std::max(floor, at - PrintLayers::key(h_.touch)), onRaft};
}

IslandWalk::Below IslandWalk::cellsBelow(const Reach& reach) const {
    Below below{grid_.blank(), grid_.blank(), grid_.blank(), {}};
    for (auto lower = carriers_.lower_bound(reach.floor); lower != carriers_.end(); ++lower) {
        const Carrier& carrier = lower->second;
        if (lower->first >= reach.near)
            addTo(below.near, carrier.cells, carrier.firstWord, carrier.endWord);
        addTo(below.all, carrier.cells, carrier.firstWord, carrier.endWord);
        // Only a layer with islands that hang keeps their cells.
        addTo(below.hanging, carrier.hangingCells, carrier.firstWord, carrier.endWord);
    }
    below.touching = grid_.dilate(below.all);
    return below;
}

std::vector<IslandWalk::Piece> IslandWalk::unsurePieces(const PrintLayer& layer, const Cells& cells,
                                                        const Below& below) {
    // Where this layer and those it touches both fill every cell around, an island stands on
    // what lies below. Only the islands that reach beyond those cells' neighbours, or over
    // nothing, need a closer look.
    Cells sure = grid_.erode(cells);
    const Cells dense = grid_.erode(below.near);
    for (std::size_t w = 0; w < sure.size(); ++w)
        sure[w] &= dense[w];
    const Cells nearSure = grid_.dilate(grid_.dilate(sure));
    const Cells carried = grid_.dilate(below.near);
    Cells starts(cells.size());
    for (std::size_t w = 0; w < cells.size(); ++w)
        starts[w] = cells[w] & ~(carried[w] & nearSure[w]);
    // A speck that reaches over nothing beside what stands is judged too.
    for (const CellPath& path : layer.paths)
        if (path.filament <= kSpeckFilament && grid_.testAt(cells, path.cell) &&
            !grid_.testAt(below.near, path.cell))
            grid_.setAt(starts, path.cell);
    std::vector<Piece> unsure;
    if (CellGrid::empty(starts))
        return unsure;
    // What lies over hanging beads is judged even where it also lies over standing ones.
    const Cells hung = CellGrid::empty(below.hanging) ? Cells() : grid_.dilate(below.hanging);
    for (Piece& piece : piecesOf(layer, grid_.islands(cells, starts), below))
        if (!touches(piece.island, sure) || (!hung.empty() && touches(piece.island, hung)))
            unsure.push_back(std::move(piece));
    return unsure;
}

std::vector<IslandWalk::Piece> IslandWalk::notStanding(const Reach& reach, const Below& below,
                                                       std::vector<Piece> pieces) {
    std::vector<Piece> loose;
    std::vector<Piece> close;
    for (Piece& piece : pieces)
        (touches(piece.island, below.touching) ? close : loose).push_back(std::move(piece));
    if (close.empty())
        return loose;
    const std::vector<double> touched = sharedWith(close, reach.near, reach.at, &Carrier::cells);
    std::vector<Piece> standing;
    std::vector<Piece> far;
    for (std::size_t i = 0; i < close.size(); ++i)
        (held(close[i], touched[i]) ? standing : far).push_back(std::move(close[i]));
    for (Piece& piece : farStanding(reach, std::move(far), &loose))
        standing.push_back(std::move(piece));
    return onHangingMostly(reach, below, std::move(standing), std::move(loose));
}

std::vector<IslandWalk::Piece> IslandWalk::farStanding(const Reach& reach, std::vector<Piece> far,
                                                       std::vector<Piece>* loose) {
    std::vector<Piece> standing;
    // The program's supports stand on whatever they lie on within the gap: their feet lie a
    // contact gap over a slope, a top or other supports.
    std::vector<Piece> supports;
    std::vector<Piece> others;
    for (Piece& piece : far)
        (byDesign(piece) ? supports : others).push_back(std::move(piece));
    if (reach.floor < reach.near && !supports.empty()) {
        const std::vector<double> shared =
            sharedWith(supports, reach.floor, reach.at, &Carrier::cells);
        for (std::size_t i = 0; i < supports.size(); ++i)
            (held(supports[i], shared[i]) ? standing : *loose).push_back(std::move(supports[i]));
    } else {
        std::move(supports.begin(), supports.end(), std::back_inserter(*loose));
    }
    // The others rest on the beads as far down as their threads' bottoms reach, nearly whole.
    std::map<long, std::vector<Piece>> byFloor;
    for (Piece& piece : others)
        byFloor[floorOf(reach, piece)].push_back(std::move(piece));
    // The program's supports carry the models over their whole gap, whatever the flow: the
    // first layer over them may be a thin wall's line (Skeinforge lays one at 0.021 mm/mm).
    const bool programs = shape_.supports == PrintShape::Supports::Program;
    for (auto& [floor, group] : byFloor) {
        const long supportsFrom = programs ? std::min(floor, reach.floor) : floor;
        if (supportsFrom >= reach.near) { // nothing lies further down within their reach
            std::move(group.begin(), group.end(), std::back_inserter(*loose));
            continue;
        }
        const Cells under = cellsFrom(supportsFrom, reach.at, &Carrier::cells);
        std::vector<Piece> spans;
        for (const Piece& piece : group)
            spans.push_back(spanning(piece, under));
        const std::vector<double> whole =
            sharedWith(spans, floor, reach.at, &Carrier::cells, supportsFrom);
        for (std::size_t i = 0; i < group.size(); ++i)
            (whole[i] > kOverFar * bandArea(spans[i]) ? standing : *loose)
                .push_back(std::move(group[i]));
    }
    return standing;
}

long IslandWalk::floorOf(const Reach& reach, const Piece& piece) const {
    // The models' first layer lies on the raft at the gap the program plans, which it may lay
    // with ordinary loops: the three programs lay a thin wall's 0.031 mm/mm loop 0.6 mm over it.
    if (piece.thickness <= 0 || reach.raft)
        return reach.floor;
    const long lowest =
        std::max(reach.floor, PrintLayers::key(height(reach.at) - piece.thickness - kAir));
    // The layer it names, so that the pieces of a layer fall into a few groups.
    const auto layer = carriers_.lower_bound(lowest);
    return layer == carriers_.end() ? reach.at : std::min(layer->first, reach.at);
}

IslandWalk::Piece IslandWalk::spanning(const Piece& piece, const Cells& under) const {
    // A straight thread bridges the gap where it runs kSpan over no cell of under from one cell
    // of it to another. A rim that hangs off an edge does not: its beads run along the edge,
    // held by the beads that reach out to them.
    const auto bridges = [&](const BeadSegment& b) {
        bool anchored = false;
        double run = 0.0;
        return alongCentre(b, [&](int col, int row, double step) {
            if (grid_.inside(col, row) && grid_.test(under, col, row)) {
                if (anchored && run >= kSpan)
                    return true;
                anchored = true;
                run = 0.0;
            } else if (anchored) {
                run += step;
            }
            return false;
        });
    };
    std::vector<BeadSegment> crossing;
    for (const BeadSegment& b : piece.beads)
        if (bridges(b))
            crossing.push_back(b);
    if (crossing.empty() || crossing.size() == piece.beads.size())
        return piece;
    Piece part = piece;
    part.island = cellsOf(crossing);
    part.beads = std::move(crossing);
    return part;
}

std::vector<IslandWalk::Piece> IslandWalk::onHangingMostly(const Reach& reach, const Below& below,
                                                           std::vector<Piece> standing,
                                                           std::vector<Piece> loose) {
    if (CellGrid::empty(below.hanging) || standing.empty())
        return loose;
    const Cells hung = grid_.dilate(below.hanging);
    std::vector<Piece> near;
    for (Piece& piece : standing)
        if (touches(piece.island, hung))
            near.push_back(std::move(piece));
    if (near.empty())
        return loose;
    const std::vector<double> onHanging =
        sharedWith(near, reach.floor, reach.at, &Carrier::hangingCells);
    const std::vector<double> onStanding = sharedWith(near, reach.floor, reach.at, &Carrier::cells);
    for (std::size_t i = 0; i < near.size(); ++i)
        if (held(near[i], onHanging[i]) && onHanging[i] >= onStanding[i])
            loose.push_back(std::move(near[i]));
    return loose;
}

std::vector<IslandWalk::Piece> IslandWalk::notSupportsOnThePlate(long at,
                                                                 std::vector<Piece> pieces) const {
    if (at > firstKey_ + PrintLayers::key(h_.layer) + 5)
        return pieces;
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                [this](const Piece& piece) { return byDesign(piece); }),
                 pieces.end());
    return pieces;
}

std::vector<IslandWalk::Piece> IslandWalk::notOnHanging(const Reach& reach, const Below& below,
                                                        std::vector<Piece> pieces,
                                                        std::vector<Piece>* onHanging) {
    const Cells hung = grid_.dilate(below.hanging);
    std::vector<Piece> onNothing;
    std::vector<Piece> close;
    for (Piece& piece : pieces)
        (touches(piece.island, hung) ? close : onNothing).push_back(std::move(piece));
    if (close.empty())
        return onNothing;
    const std::vector<double> shared =
        sharedWith(close, reach.floor, reach.at, &Carrier::hangingCells);
    for (std::size_t i = 0; i < close.size(); ++i)
        (held(close[i], shared[i]) ? *onHanging : onNothing).push_back(std::move(close[i]));
    return onNothing;
}

std::string IslandWalk::hang(LayerIt it, const Cells& cells, const Reach& reach,
                             const std::vector<Piece>& onNothing,
                             const std::vector<Piece>& onHanging,
                             std::vector<Hanging>* hanging) const {
    const Cells near = besides(it, cells, onHanging, onNothing);
    for (const Piece& piece : onNothing) {
        if (!byDesign(piece) && !isSpeck(it->second, piece.island, near))
            return floatingFault(it, piece.island);
        Chain chain;
        chain.baseKey = reach.at;
        chain.base = piece.island;
        chain.support = byDesign(piece);
        hanging->push_back({piece.island.box, std::move(chain)});
    }
    for (const Piece& piece : onHanging) {
        const bool speck = isSpeck(it->second, piece.island, near);
        // What hangs holds a model's part nowhere.
        if (!speck && !byDesign(piece))
            return floatingFault(it, piece.island);
        Chain chain = chainUnder(reach.floor, piece.island);
        ++chain.layers;
        chain.support = chain.support && byDesign(piece);
        if (chain.solidKey < 0 && !speck) {
            chain.solidKey = reach.at;
            chain.solid = piece.island;
        }
        hanging->push_back({piece.island.box, std::move(chain)});
    }
    for (const Hanging& h : *hanging) {
        if (h.chain.layers >= kHanging && !h.chain.support) {
            const auto& layers = print_.layers();
            return h.chain.solidKey >= 0
                       ? floatingFault(layers.find(h.chain.solidKey), h.chain.solid)
                       : floatingFault(layers.find(h.chain.baseKey), h.chain.base);
        }
    }
    return "";
}

std::unordered_set<std::uint64_t> IslandWalk::edgeSpecks(LayerIt it, const Carrier& carrier) {
    std::unordered_set<std::uint64_t> weak;
    const Reach reach = reachOf(it->first);
    if (reach.near >= reach.at)
        return weak;
    // Most layers lay no path of a speck's filament.
    const std::vector<CellPath>& paths = it->second.paths;
    if (std::none_of(paths.begin(), paths.end(),
                     [](const CellPath& p) { return p.filament <= kSpeckFilament; }))
        return weak;
    // The models' paths of a speck's size that stand; a path runs on while each bead starts
    // where the last one ends. A layer may lay thousands: their cells are taken along their
    // centre lines, without a grid of their own, and a path's beads are kept only while it
    // stays a speck's size.
    std::vector<Piece> specks;
    // The cells of every speck of the models and, once a speck may lie on an edge, of the
    // program's supports, drawn as the layer's cells are.
    Cells speckCells;
    const auto mark = [&](const BeadSegment& b) {
        if (speckCells.empty())
            speckCells = grid_.blank();
        grid_.markSegment(speckCells, b.x0, b.y0, b.x1, b.y1);
    };
    struct Path {
        std::vector<BeadSegment> beads;
        BeadSegment last;
        double filament = 0.0;
        CellBox box;
        bool open = false;
        bool small = true; // a speck's size so far, with every flow known
    } path;
    const auto settle = [&] {
        if (path.open && !path.last.support && path.small) {
            for (const BeadSegment& b : path.beads)
                mark(b);
            CellIsland cells = centreCells(path.beads);
            if (!cells.cells.empty() &&
                std::all_of(cells.cells.begin(), cells.cells.end(),
                            [&](int c) { return grid_.testAt(carrier.cells, c); }))
                specks.push_back(Piece{std::move(cells), path.beads});
        }
        path.beads.clear();
        path.filament = 0.0;
        path.box = CellBox();
        path.open = false;
        path.small = true;
    };
    const auto add = [&](const BeadSegment& b) {
        if (path.open &&
            (b.x0 != path.last.x1 || b.y0 != path.last.y1 || b.support != path.last.support))
            settle();
        path.open = true;
        path.last = b;
        if (b.support || !path.small)
            return;
        path.filament += b.flow * beadLength(b);
        path.box.add(grid_.col(CellGrid::latticeIndex(b.x0)),
                     grid_.row(CellGrid::latticeIndex(b.y0)));
        path.box.add(grid_.col(CellGrid::latticeIndex(b.x1)),
                     grid_.row(CellGrid::latticeIndex(b.y1)));
        path.small = b.flow > 0 && path.filament <= kSpeckFilament &&
                     path.box.width() <= kSpeckCells && path.box.height() <= kSpeckCells;
        if (path.small)
            path.beads.push_back(b);
    };
    for (const LayerBeads& tool : it->second.beads) {
        tool.forEach(add);
        settle();
    }
    if (specks.empty())
        return weak;
    // Of those, the ones that reach over a cell with nothing just below, on the edge of a larger
    // path of the models: an island of specks alone is a thin part's whole section, judged as a
    // part, and a speck beside the program's supports is theirs to hold.
    const Cells near = cellsFrom(reach.near, reach.at, &Carrier::cells);
    specks.erase(std::remove_if(specks.begin(), specks.end(),
                                [&](const Piece& speck) {
                                    return std::all_of(
                                        speck.island.cells.begin(), speck.island.cells.end(),
                                        [&](int c) { return grid_.testAt(near, c); });
                                }),
                 specks.end());
    if (specks.empty())
        return weak;
    for (const LayerBeads& tool : it->second.beads)
        tool.forEach([&](const BeadSegment& b) {
            if (b.support)
                mark(b);
        });
    specks = onAnEdge(carrier.cells, speckCells, std::move(specks));
    if (specks.empty())
        return weak;
    // What they lie on: the beads just below, or those a gap further down that a bridge's
    // speck on the program's supports or on a raft lies on.
    const std::vector<double> shared = sharedWith(specks, reach.floor, reach.at, &Carrier::cells);
    const std::vector<double> bands = sharedAreas(specks, nullptr, nullptr);
    for (std::size_t i = 0; i < specks.size(); ++i)
        if (shared[i] < kSpeckHeld * bands[i])
            for (const BeadSegment& b : specks[i].beads)
                weak.insert(beadKey(b));
    return weak;
}

std::vector<IslandWalk::Piece> IslandWalk::onAnEdge(const Cells& cells, const Cells& speckCells,
                                                    std::vector<Piece> specks) const {
    const auto besideLarger = [&](int cell) {
        const int col = cell % grid_.cols();
        const int row = cell / grid_.cols();
        for (int r = row - 1; r <= row + 1; ++r)
            for (int c = col - 1; c <= col + 1; ++c)
                if (grid_.inside(c, r) && grid_.test(cells, c, r) && !grid_.test(speckCells, c, r))
                    return true;
        return false;
    };
    specks.erase(std::remove_if(specks.begin(), specks.end(),
                                [&](const Piece& speck) {
                                    return std::none_of(speck.island.cells.begin(),
                                                        speck.island.cells.end(), besideLarger);
                                }),
                 specks.end());
    return specks;
}

CellIsland IslandWalk::centreCells(const std::vector<BeadSegment>& beads) const {
    CellIsland island;
    for (const BeadSegment& b : beads) {
        alongCentre(b, [&](int col, int row, double) {
            const int cell = row * grid_.cols() + col;
            if (grid_.inside(col, row) &&
                std::find(island.cells.begin(), island.cells.end(), cell) == island.cells.end()) {
                island.cells.push_back(cell);
                island.box.add(col, row);
            }
            return false;
        });
    }
    return island;
}

std::uint64_t IslandWalk::beadKey(const BeadSegment& b) {
    const auto h = [](float v) {
        return static_cast<std::uint64_t>(static_cast<std::uint16_t>(std::lround(v * 100.0f)));
    };
    return h(b.x0) | h(b.y0) << 16 | h(b.x1) << 32 | h(b.y1) << 48;
}

bool IslandWalk::byDesign(const Piece& piece) const {
    return piece.support && shape_.supports == PrintShape::Supports::Program;
}

bool IslandWalk::touches(const CellIsland& island, const Cells& set) const {
    return std::any_of(island.cells.begin(), island.cells.end(),
                       [&](int c) { return grid_.testAt(set, c); });
}

IslandWalk::Chain IslandWalk::chainUnder(long floor, const CellIsland& island) const {
    const auto meet = [](const CellBox& a, const CellBox& b) {
        return a.minCol <= b.maxCol + 1 && b.minCol <= a.maxCol + 1 && a.minRow <= b.maxRow + 1 &&
               b.minRow <= a.maxRow + 1;
    };
    const Chain* longest = nullptr;
    for (auto lower = carriers_.lower_bound(floor); lower != carriers_.end(); ++lower)
        for (const Hanging& h : lower->second.hanging)
            if (meet(h.box, island.box) && (!longest || h.chain.layers > longest->layers))
                longest = &h.chain;
    return longest ? *longest : Chain{};
}

std::vector<IslandWalk::Piece>
IslandWalk::piecesOf(const PrintLayer& layer, std::vector<CellIsland> islands, const Below& below) {
    const Cells& touching = below.touching;
    for (std::size_t i = 0; i < islands.size(); ++i)
        for (int c : islands[i].cells)
            labels_[static_cast<std::size_t>(c)] = static_cast<int>(i);
    std::vector<std::vector<BeadSegment>> beads(islands.size());
    for (const LayerBeads& tool : layer.beads) {
        tool.forEach([&](const BeadSegment& bead) {
            const int c = startCell(grid_, bead);
            const int island = c < 0 ? -1 : labels_[static_cast<std::size_t>(c)];
            if (island >= 0)
                beads[static_cast<std::size_t>(island)].push_back(bead);
        });
    }
    for (const CellIsland& island : islands)
        for (int c : island.cells)
            labels_[static_cast<std::size_t>(c)] = -1;
    const auto piece = [this](CellIsland island, std::vector<BeadSegment> beads, int part) {
        double area = 0.0;
        double pushed = 0.0; // filament of the beads whose flow is known, and their length
        double known = 0.0;
        bool support = !beads.empty();
        for (const BeadSegment& bead : beads) {
            const double length = beadLength(bead);
            area += length * overlap_.width();
            support = support && bead.support;
            if (bead.flow > 0) {
                pushed += bead.flow * length;
                known += length;
            }
        }
        const double thickness = known > 0 ? kFilament * std::sqrt(pushed / known) : 0.0;
        return Piece{std::move(island), std::move(beads), part, support, area, thickness};
    };
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < islands.size(); ++i) {
        int part = 1;
        std::vector<std::vector<BeadSegment>> groups;
        if (beads[i].size() > 1 && !std::all_of(islands[i].cells.begin(), islands[i].cells.end(),
                                                [&](int c) { return grid_.testAt(touching, c); }))
            groups = bandGroups(beads[i], overlap_.width());
        if (groups.size() < 2) {
            pieces.push_back(piece(std::move(islands[i]), std::move(beads[i]), 0));
            continue;
        }
        for (std::size_t g = 0; g < groups.size(); ++g) {
            CellIsland cells = cellsOf(groups[g]);
            pieces.push_back(piece(std::move(cells), std::move(groups[g]), part++));
        }
    }
    return pieces;
}

CellIsland IslandWalk::cellsOf(const std::vector<BeadSegment>& beads) const {
    Cells marked = grid_.blank();
    for (const BeadSegment& b : beads)
        grid_.markSegment(marked, b.x0, b.y0, b.x1, b.y1);
    CellIsland island;
    const std::size_t rowWords = grid_.rowWords();
    for (std::size_t w = 0; w < marked.size(); ++w) {
        for (std::uint64_t bits = marked[w]; bits; bits &= bits - 1) {
            const int col = static_cast<int>(w % rowWords) * 64 + __builtin_ctzll(bits);
            const int row = static_cast<int>(w / rowWords);
            island.cells.push_back(row * grid_.cols() + col);
            island.box.add(col, row);
        }
    }
    return island;
}

bool IslandWalk::held(const Piece& piece, double shared) {
    // A piece without beads (extrusion from an unknown place) is judged by its cells: it needs
    // no area.
    return shared >= std::min(kHeldArea, kHeldShare * piece.area);
}

Cells IslandWalk::cellsFrom(long from, long to, Cells Carrier::*which) const {
    Cells under = grid_.blank();
    for (auto lower = carriers_.lower_bound(from); lower != carriers_.end() && lower->first < to;
         ++lower)
        if (!(lower->second.*which).empty())
            addTo(under, lower->second.*which, lower->second.firstWord, lower->second.endWord);
    return under;
}

std::vector<double> IslandWalk::sharedWith(const std::vector<Piece>& pieces, long from, long to,
                                           Cells Carrier::*which, long supportsFrom) {
    Cells under = grid_.blank();
    std::vector<BeadSegment> beads;
    for (auto lower = carriers_.lower_bound(std::min(from, supportsFrom));
         lower != carriers_.end() && lower->first < to; ++lower) {
        const Cells& theirs = lower->second.*which;
        if (theirs.empty())
            continue;
        addTo(under, theirs, lower->second.firstWord, lower->second.endWord);
        const std::size_t first = beads.size();
        beadsIn(*lower->second.layer, theirs, &beads);
        const bool supportsOnly = lower->first < from;
        const std::unordered_set<std::uint64_t>& weak = lower->second.weak;
        if (supportsOnly || !weak.empty())
            beads.erase(std::remove_if(beads.begin() + static_cast<long>(first), beads.end(),
                                       [&](const BeadSegment& b) {
                                           return (supportsOnly && !b.support) ||
                                                  weak.count(beadKey(b)) != 0;
                                       }),
                        beads.end());
    }
    return sharedAreas(pieces, &under, &beads);
}

std::vector<double> IslandWalk::sharedAreas(const std::vector<Piece>& pieces, const Cells* under,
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

double IslandWalk::bandArea(const Piece& piece) const {
    Cells mine = grid_.blank();
    for (int c : piece.island.cells)
        grid_.setAt(mine, c);
    double area = 0.0;
    for (const auto& [cell, inCell] : overlap_.areas(mine, piece.beads, mine, piece.beads))
        area += inCell;
    return area;
}

std::vector<std::vector<std::size_t>> IslandWalk::rounds(const std::vector<Piece>& pieces) const {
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

void IslandWalk::beadsIn(const PrintLayer& layer, const Cells& cells,
                         std::vector<BeadSegment>* beads) const {
    for (const LayerBeads& tool : layer.beads) {
        tool.forEach([&](const BeadSegment& bead) {
            if (const int c = startCell(grid_, bead); c >= 0 && grid_.testAt(cells, c))
                beads->push_back(bead);
        });
    }
}

int IslandWalk::labelAround(int cell) const {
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

Cells IslandWalk::besides(LayerIt it, const Cells& cells, const std::vector<Piece>& onHanging,
                          const std::vector<Piece>& onNothing) const {
    Cells near = cells;
    for (const std::vector<Piece>* pieces : {&onHanging, &onNothing})
        for (const Piece& piece : *pieces)
            for (int c : piece.island.cells)
                grid_.clearAt(near, c);
    const long within = PrintLayers::key(kSpeckLayers * shape_.layerHeight);
    const auto& layers = print_.layers();
    for (auto other = layers.lower_bound(it->first - PrintLayers::key(h_.gap));
         other != layers.end() && other->first <= it->first + within; ++other) {
        if (other == it)
            continue;
        for (const LayerCells& tool : other->second.tool)
            tool.addTo(near, grid_);
    }
    for (int i = 0; i < kSpeckReach; ++i)
        near = grid_.dilate(near);
    return near;
}

bool IslandWalk::isSpeck(const PrintLayer& layer, const CellIsland& island,
                         const Cells& near) const {
    if (island.box.width() > kSpeckCells || island.box.height() > kSpeckCells)
        return false;
    Cells mine = grid_.blank();
    for (int c : island.cells)
        grid_.setAt(mine, c);
    double filament = 0.0;
    for (const CellPath& path : layer.paths)
        if (grid_.testAt(mine, path.cell))
            filament += path.filament;
    return filament <= kSpeckFilament && overlaps(mine, near);
}

bool IslandWalk::liesUnder(const PrintLayer& lower, const Cells& mine,
                           const std::vector<BeadSegment>& own) const {
    for (int tool = 0; tool < 2; ++tool) {
        if (lower.tool[tool].empty())
            continue;
        if (own.empty() ? lower.tool[tool].overlaps(mine, grid_)
                        : !overlap_
                               .areas(mine, own, lower.tool[tool].cells(grid_),
                                      lower.beads[tool].segments())
                               .empty())
            return true;
    }
    return false;
}

std::string IslandWalk::floatingFault(LayerIt it, const CellIsland& island) const {
    const double z = height(it->first);
    if (const PrintPart* thin = thinPartAround(grid_, shape_, island.box))
        return audit::partName(*thin) +
               " is too thin to print: no section of it is wide enough for the program's "
               "beads, which it prints only in pieces, in the air from Z " +
               mm(z);
    // The nearest extrusion under the island, to say how far it would fall.
    Cells mine = grid_.blank();
    for (int c : island.cells)
        grid_.setAt(mine, c);
    std::vector<BeadSegment> own;
    beadsIn(it->second, mine, &own);
    std::string under = "nothing under it";
    const auto& layers = print_.layers();
    for (auto lower = std::make_reverse_iterator(it); lower != layers.rend(); ++lower) {
        if (!liesUnder(lower->second, mine, own))
            continue;
        const double drop = z - height(lower->first);
        const std::string where = mm(drop) + " mm lower, at Z " + mm(height(lower->first));
        under = drop <= h_.touch + 0.005 ? "too little under it (the nearest extrusion lies " +
                                               where + ", under only its edge or what hangs)"
                                         : "the nearest extrusion under it " + where;
        break;
    }
    return "the part at " + grid_.place(island.box) + " starts at Z " + mm(z) + " with " + under +
           ": it would be printed in the air (" + remedy() + ")";
}

std::string IslandWalk::remedy() const {
    switch (shape_.supports) {
    case PrintShape::Supports::Scene:
        return "the scene's supports do not reach it: add supports under it";
    case PrintShape::Supports::Program:
        return "the program's supports do not hold it: use the scene's supports instead, "
               "which can be edited";
    case PrintShape::Supports::None:
        break;
    }
    return "add supports";
}
