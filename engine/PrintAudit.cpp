#include "engine/PrintAudit.h"

#include "geometry/PathUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <unordered_map>

namespace {

// Filament a cold tool may push before it counts: a prime of a few hundredths, no print.
constexpr double kColdLimit = 0.05;
// Filament a tool may push standing still beyond the farthest it reached, mm: the rounding of
// a prime after a tool change, no blob.
constexpr double kPushedLimit = 0.5;
// Filament a tool may draw back, mm: the programs' retraction and a tool change's, with room.
// Much more leaves the extruder without filament.
constexpr double kDrawnLimit = 20.0;
// The room the grid keeps around the plate, mm: extrusion beyond is the volume rule's.
constexpr double kGridMargin = 10.0;
// How far an extruding move may lie beyond the plate's edge, mm: the programs write positions
// to a thousandth of a millimetre, and the margins they keep are known to a thousandth.
constexpr double kPlateRounding = 0.005;
// How far the nozzle may go above the volume's top: the rounding of a lift to the top.
constexpr double kLiftSlack = 0.05;
// A speck: an island at most this many cells across each way, pushing at most this much
// filament (mm; a few millimetres of bead), with other extrusion of its layer or just below
// this many cells away at most. The programs leave such scraps beside their walls and
// supports; one in the air cannot spoil the print, but what rests on it hangs.
constexpr int kSpeckCells = 4;
constexpr double kSpeckFilament = 0.2;
constexpr int kSpeckReach = 4;
constexpr double kSpeckLayers = 0.6; // of a layer height: what counts as the speck's layer
// Islands that hang (a speck in the air, and what rests on it) over this many layers are a part
// of their own, such as a rod too thin for more than a loop: it must stand on something.
constexpr int kHanging = 4;
// An island that does not surely stand stands where the bands of its beads and of the beads
// below fill the same place over this much, mm², or over this share of its own beads' area
// for a small island (a cone's last ring stands on the one below by less).
constexpr double kHeldArea = 0.1;
constexpr double kHeldShare = 0.2;
// Beads of one layer whose centre lines lie closer than this, in bead widths, touch and hold
// together: the programs lay neighbouring beads about a bead apart, and parts 0.2 mm apart
// lie half a bead further.
constexpr double kTouching = 1.25;
// The area that both extruders' beads must fill in one layer, beyond the seam where their
// parts touch, for the print to be refused, mm².
constexpr double kSharedArea = 0.25;

std::string mm(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string mm1(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

double height(long key) {
    return key / 100.0;
}

const char* toolName(int tool) {
    return tool == 0 ? "T0 (the right extruder)" : "T1 (the left extruder)";
}

std::string partName(const PrintPart& part) {
    return "the part at X " + mm1(part.minX) + " to " + mm1(part.maxX) + ", Y " + mm1(part.minY) +
           " to " + mm1(part.maxY) + " of " + part.model;
}

// The heights the programs keep between layers, from the shape's settings.
struct Heights {
    double layer;     // the thicker of a layer and the first layer
    double plateTop;  // the first layer lies on the plate up to here: the programs lift it a little
    double gap;       // a layer stands on extrusion this much lower at most: a layer, rounding, and
                      // the gap the programs keep over their supports (0.6 mm from layer to layer
                      // at the usual heights)
    double raftGap;   // the models' first layer stands on a raft this much lower at most
    double tolerance; // how far below the height a part carries the print may end

    explicit Heights(const PrintShape& s)
        : layer(std::max(s.layerHeight, s.firstLayerHeight)), plateTop(layer + 0.2),
          gap(layer + 0.35), raftGap(1.2), tolerance(layer + 0.1) {}
};

// The cells of a part's footprint, or of its box when the footprint is not known.
Cells footprintCells(const CellGrid& grid, const PrintPart& part) {
    Cells cells = grid.blank();
    const Footprint& foot = part.footprint;
    if (foot.empty()) {
        const int col0 = std::max(0, grid.col(CellGrid::latticeIndex(part.minX)));
        const int col1 = std::min(grid.cols() - 1, grid.col(CellGrid::latticeIndex(part.maxX)));
        const int row0 = std::max(0, grid.row(CellGrid::latticeIndex(part.minY)));
        const int row1 = std::min(grid.rows() - 1, grid.row(CellGrid::latticeIndex(part.maxY)));
        for (int row = row0; row <= row1; ++row)
            for (int col = col0; col <= col1; ++col)
                grid.set(cells, col, row);
        return cells;
    }
    for (int r = 0; r < foot.grid.rows(); ++r) {
        for (int c = 0; c < foot.grid.cols(); ++c) {
            const int col = grid.col(foot.grid.firstCol() + c);
            const int row = grid.row(foot.grid.firstRow() + r);
            if (foot.grid.test(foot.cells, c, r) && grid.inside(col, row))
                grid.set(cells, col, row);
        }
    }
    return cells;
}

// The cells a part stands on: its footprint without its rim, so that what stands beside it
// or in its hole does not pass for it; the whole footprint when it has no inside (a thin
// part), its box when the footprint is not known.
Cells partCells(const CellGrid& grid, const PrintPart& part) {
    Cells cells = footprintCells(grid, part);
    if (part.footprint.empty())
        return cells;
    Cells inner = grid.erode(cells);
    return CellGrid::empty(inner) ? cells : inner;
}

bool overlaps(const Cells& a, const Cells& b) {
    for (std::size_t w = 0; w < a.size(); ++w)
        if (a[w] & b[w])
            return true;
    return false;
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

// ---- The rules. Each returns its fault, or nothing when the print keeps to it.

std::string nothingIsExtruded(const PrintLayers& print, const PrintShape&) {
    return print.heights().empty() ? "no layer is extruded" : "";
}

// A tool pushes filament standing still beyond what it drew back, a blob on the print, or
// draws back more than the extruder holds.
std::string filamentStandingStill(const PrintLayers& print, const PrintShape&) {
    for (int tool = 0; tool < 2; ++tool) {
        const PrintLayers::Standing& s = print.standing(tool);
        if (s.pushed > kPushedLimit)
            return std::string("tool ") + toolName(tool) + " pushes " + mm(s.pushed) +
                   " mm of filament at Z " + mm(height(s.pushedAt)) +
                   " without moving, more than it drew back: it would leave a blob there";
        if (s.drawn > kDrawnLimit)
            return std::string("tool ") + toolName(tool) + " draws " + mm(s.drawn) +
                   " mm of filament back at Z " + mm(height(s.drawnAt)) +
                   ": the extruder would lose its filament";
    }
    return "";
}

std::string extrusionLeavesTheVolume(const PrintLayers& print, const PrintShape& s) {
    const PrintLayers::Reach& out = print.firstOutside();
    if (!out.seen)
        return "";
    const double halfX = s.sizeX / 2.0;
    const double halfY = s.sizeY / 2.0;
    if (s.sizeX > 0 && s.sizeY > 0 &&
        (std::fabs(out.x) > halfX + kPlateRounding || std::fabs(out.y) > halfY + kPlateRounding))
        return "it extrudes at X " + mm(out.x) + ", Y " + mm(out.y) + " (Z " + mm(out.z) +
               "), outside the plate, which reaches X " + mm1(-halfX) + " to " + mm1(halfX) +
               " and Y " + mm1(-halfY) + " to " + mm1(halfY);
    return "it extrudes at Z " + mm(out.z) + ", above the build volume's height of " +
           mm1(s.sizeZ) + " mm";
}

std::string nozzleLeavesTheVolume(const PrintLayers& print, const PrintShape& s) {
    const PrintLayers::Reach& top = print.highestMove();
    if (s.sizeZ > 0 && top.seen && top.z > s.sizeZ + kLiftSlack)
        return "it lifts the nozzle to Z " + mm(top.z) + ", above the build volume's height of " +
               mm1(s.sizeZ) + " mm";
    return "";
}

std::string firstLayerIsOffThePlate(const PrintLayers& print, const PrintShape& s) {
    const double lowest = height(print.heights().front());
    if (lowest <= Heights(s).plateTop)
        return "";
    return "the first extruded layer lies at Z " + mm(lowest) + ", not on the plate" +
           (s.raft ? " (the program made no raft under the models; a model thinner "
                     "than two layers gets none: slice it without a raft)"
                   : "");
}

// The height of the models' first layer over a raft: where the engine puts it, or the lowest
// layer that the raft's least lift reaches from the raft's own first layer.
long modelsFirstLayer(const PrintLayers& print, const PrintShape& s) {
    const long lowest = print.heights().front();
    if (!s.raft)
        return lowest;
    const long lifted = (s.modelsOnRaft > 0 ? PrintLayers::key(s.modelsOnRaft)
                                            : lowest + PrintLayers::key(s.raftLift)) -
                        5;
    const auto at = std::lower_bound(print.heights().begin(), print.heights().end(), lifted);
    return at == print.heights().end() ? lowest : *at;
}

// The cell under a bead's start, as row * cols + col, or -1 off the grid.
int startCell(const CellGrid& grid, const BeadSegment& bead) {
    const int col = grid.col(CellGrid::latticeIndex(bead.x0));
    const int row = grid.row(CellGrid::latticeIndex(bead.y0));
    return grid.inside(col, row) ? row * grid.cols() + col : -1;
}

double length(const BeadSegment& b) {
    return std::hypot(double(b.x1) - b.x0, double(b.y1) - b.y0);
}

// The distance from (px, py) to the bead's centre line.
double distance(const BeadSegment& b, double px, double py) {
    const double dx = double(b.x1) - b.x0;
    const double dy = double(b.y1) - b.y0;
    const double span = dx * dx + dy * dy;
    const double t =
        span > 0.0 ? std::clamp(((px - b.x0) * dx + (py - b.y0) * dy) / span, 0.0, 1.0) : 0.0;
    return std::hypot(b.x0 + t * dx - px, b.y0 + t * dy - py);
}

// The distance between two beads' centre lines.
double distance(const BeadSegment& a, const BeadSegment& b) {
    const auto side = [](double ax, double ay, double bx, double by, double cx, double cy) {
        return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    };
    const double d1 = side(a.x0, a.y0, a.x1, a.y1, b.x0, b.y0);
    const double d2 = side(a.x0, a.y0, a.x1, a.y1, b.x1, b.y1);
    const double d3 = side(b.x0, b.y0, b.x1, b.y1, a.x0, a.y0);
    const double d4 = side(b.x0, b.y0, b.x1, b.y1, a.x1, a.y1);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return 0.0;
    return std::min({distance(a, b.x0, b.y0), distance(a, b.x1, b.y1), distance(b, a.x0, a.y0),
                     distance(b, a.x1, a.y1)});
}

// The beads in groups that touch, directly or through others of the group: the parts of an
// island that hold together, where cells a bead apart merge parts that do not. Beads laid side
// by side lie about a bead apart, a little more where a program's bead is wider than width.
std::vector<std::vector<BeadSegment>> bandGroups(const std::vector<BeadSegment>& beads,
                                                 double width) {
    const double touching = kTouching * width;
    std::vector<std::size_t> parent(beads.size());
    for (std::size_t i = 0; i < parent.size(); ++i)
        parent[i] = i;
    const auto root = [&parent](std::size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    // Each bead under the squares along it, as wide as beads that touch lie apart: those lie in
    // one square or in neighbouring ones.
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> squares;
    const auto key = [](std::int32_t x, std::int32_t y) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
               static_cast<std::uint32_t>(y);
    };
    const auto square = [&key, touching](double x, double y) {
        return key(static_cast<std::int32_t>(std::floor(x / touching)),
                   static_cast<std::int32_t>(std::floor(y / touching)));
    };
    for (std::size_t i = 0; i < beads.size(); ++i) {
        const BeadSegment& b = beads[i];
        const int steps = static_cast<int>(std::ceil(length(b) / (touching / 2))) + 1;
        for (int k = 0; k <= steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            std::vector<std::size_t>& in =
                squares[square(b.x0 + t * (b.x1 - b.x0), b.y0 + t * (b.y1 - b.y0))];
            if (in.empty() || in.back() != i)
                in.push_back(i);
        }
    }
    for (const auto& [at, in] : squares) {
        const auto x = static_cast<std::int32_t>(static_cast<std::uint32_t>(at >> 32));
        const auto y = static_cast<std::int32_t>(static_cast<std::uint32_t>(at));
        for (std::int32_t dy = -1; dy <= 1; ++dy) {
            for (std::int32_t dx = -1; dx <= 1; ++dx) {
                const auto other = squares.find(key(x + dx, y + dy));
                if (other == squares.end())
                    continue;
                for (std::size_t i : in)
                    for (std::size_t j : other->second)
                        if (root(i) != root(j) && distance(beads[i], beads[j]) < touching)
                            parent[root(i)] = root(j);
            }
        }
    }
    std::unordered_map<std::size_t, std::size_t> group;
    std::vector<std::vector<BeadSegment>> groups;
    for (std::size_t i = 0; i < beads.size(); ++i) {
        const auto [at, added] = group.emplace(root(i), groups.size());
        if (added)
            groups.emplace_back();
        groups[at->second].push_back(beads[i]);
    }
    return groups;
}

// The islands of each layer in turn, from the bottom. An island stands on the plate with the
// first layer, on the raft with the models' first one, or where its beads lie on the beads of
// the layers just below. A speck that stands on nothing spoils nothing, but what rests on it
// hangs: a run of hanging islands over kHanging layers is a part in the air.
class IslandWalk {
public:
    IslandWalk(const PrintLayers& print, const PrintShape& shape)
        : print_(print), grid_(print.grid()), shape_(shape), h_(shape),
          overlap_(print.grid(), shape.beadWidth), firstKey_(print.layers().begin()->first),
          modelsKey_(modelsFirstLayer(print, shape)),
          raftKey_(shape.raftSurface > 0 ? PrintLayers::key(shape.raftSurface) + 5
                                         : modelsKey_ - 1),
          labels_(static_cast<std::size_t>(grid_.cols()) * grid_.rows(), -1) {}

    // The first island that stands on nothing, as a fault; "" when every one stands.
    std::string fault() {
        const auto& layers = print_.layers();
        const long deepest = PrintLayers::key(std::max(h_.gap, h_.raftGap));
        for (auto it = layers.begin(); it != layers.end(); ++it) {
            Carrier carrier{it->second.cells(grid_), {}, &it->second, {}};
            std::string found = judge(it, carrier);
            if (!found.empty())
                return found;
            carriers_.emplace(it->first, std::move(carrier));
            // No later layer reaches further down than this.
            carriers_.erase(carriers_.begin(), carriers_.lower_bound(it->first - deepest));
        }
        return "";
    }

private:
    using LayerIt = std::map<long, PrintLayer>::const_iterator;

    // Islands that hang, from the lowest: a speck that stands on nothing, and what rests on it.
    struct Chain {
        long baseKey = 0;
        CellIsland base;
        long solidKey = -1; // the first island beyond a speck, if any
        CellIsland solid;
        int layers = 1;
    };
    struct Hanging {
        CellBox box;
        Chain chain;
    };
    // An island, or the part of one that holds together, with its beads; part numbers the
    // pieces of one island, 0 for a whole one.
    struct Piece {
        CellIsland island;
        std::vector<BeadSegment> beads;
        int part = 0;
    };
    // What a layer carries: the cells of its islands that stand, and those that hang.
    struct Carrier {
        Cells cells;
        Cells hangingCells;
        const PrintLayer* layer;
        std::vector<Hanging> hanging;
    };

    // Sorts the islands of the layer at it into those that stand and those that hang, kept in
    // carrier; a fault for an island that stands on nothing and is no speck, or for a chain
    // of hanging islands that has grown into a part.
    std::string judge(LayerIt it, Carrier& carrier) {
        const long at = it->first;
        if (at <= firstKey_ + 5 && height(at) <= h_.plateTop)
            return "";
        const bool onRaft = shape_.raft && at <= modelsKey_ + 5;
        const long reach = PrintLayers::key(onRaft ? h_.raftGap : h_.gap);
        // Over a raft, the models stand on the raft's top only with their first layer (and the
        // supports with theirs, which may lie lower).
        const long floor = shape_.raft && !onRaft ? std::max(at - reach, raftKey_ + 1) : at - reach;
        const Cells& cells = carrier.cells;
        Cells below = grid_.blank();
        Cells hangingBelow = grid_.blank();
        for (auto lower = carriers_.lower_bound(floor); lower != carriers_.end(); ++lower) {
            const Carrier& carrier = lower->second;
            for (std::size_t w = 0; w < below.size(); ++w)
                below[w] |= carrier.cells[w];
            // Only a layer with islands that hang keeps their cells.
            for (std::size_t w = 0; w < carrier.hangingCells.size(); ++w)
                hangingBelow[w] |= carrier.hangingCells[w];
        }
        const Cells carried = grid_.dilate(below);
        // Where this layer and those below both fill every cell around: an island with such a
        // cell stands on what lies below. Only the islands that reach beyond those cells'
        // neighbours, or over nothing, need a closer look.
        Cells sure = grid_.erode(cells);
        const Cells dense = grid_.erode(below);
        for (std::size_t w = 0; w < sure.size(); ++w)
            sure[w] &= dense[w];
        const Cells nearSure = grid_.dilate(grid_.dilate(sure));
        Cells starts(cells.size());
        for (std::size_t w = 0; w < cells.size(); ++w)
            starts[w] = cells[w] & ~(carried[w] & nearSure[w]);
        if (CellGrid::empty(starts))
            return "";
        std::vector<Piece> close;
        std::vector<Piece> loose;
        for (Piece& piece : piecesOf(it->second, grid_.islands(cells, starts), carried)) {
            if (touches(piece.island, sure))
                continue;
            (touches(piece.island, carried) ? close : loose).push_back(std::move(piece));
        }
        standOnBeads(floor, &Carrier::cells, below, close, loose);
        if (loose.empty())
            return "";
        // Not on what stands: on what hangs, or on nothing.
        const Cells hung = grid_.dilate(hangingBelow);
        std::vector<Piece> onHanging;
        std::vector<Piece> onNothing;
        for (Piece& piece : loose)
            (touches(piece.island, hung) ? onHanging : onNothing).push_back(std::move(piece));
        standOnBeads(floor, &Carrier::hangingCells, hangingBelow, onHanging, onNothing);
        const Cells near = besides(it, cells, onHanging, onNothing);
        std::vector<Hanging> hanging;
        for (const Piece& piece : onNothing) {
            const CellIsland& island = piece.island;
            const bool speck = isSpeck(it->second, island, near);
            if (!speck)
                return floatingFault(it, island);
            Chain chain;
            chain.baseKey = at;
            chain.base = island;
            hanging.push_back({island.box, std::move(chain)});
        }
        for (const Piece& piece : onHanging) {
            const CellIsland& island = piece.island;
            Chain chain = chainUnder(floor, island);
            ++chain.layers;
            if (chain.solidKey < 0 && !isSpeck(it->second, island, near)) {
                chain.solidKey = at;
                chain.solid = island;
            }
            hanging.push_back({island.box, std::move(chain)});
        }
        // The programs' own supports start as scraps in the air where they meet a curved
        // surface a gap below, and grow over it: theirs hang by design.
        const bool programSupports = shape_.supports == PrintShape::Supports::Program;
        for (const Hanging& h : hanging) {
            if (h.chain.layers >= kHanging && !programSupports) {
                const auto& layers = print_.layers();
                return h.chain.solidKey >= 0
                           ? floatingFault(layers.find(h.chain.solidKey), h.chain.solid)
                           : floatingFault(layers.find(h.chain.baseKey), h.chain.base);
            }
        }
        carrier.hangingCells = grid_.blank();
        for (const std::vector<Piece>* pieces : {&onHanging, &onNothing}) {
            for (const Piece& piece : *pieces) {
                for (int c : piece.island.cells) {
                    grid_.clearAt(carrier.cells, c);
                    grid_.setAt(carrier.hangingCells, c);
                }
            }
        }
        carrier.hanging = std::move(hanging);
        return "";
    }

    bool touches(const CellIsland& island, const Cells& set) const {
        return std::any_of(island.cells.begin(), island.cells.end(),
                           [&](int c) { return grid_.testAt(set, c); });
    }

    // The longest chain of hanging islands below, from floor on, that the island rests on.
    Chain chainUnder(long floor, const CellIsland& island) const {
        const Chain* longest = nullptr;
        for (auto lower = carriers_.lower_bound(floor); lower != carriers_.end(); ++lower)
            for (const Hanging& h : lower->second.hanging)
                if (boxesMeet(h.box, island.box) && (!longest || h.chain.layers > longest->layers))
                    longest = &h.chain;
        return longest ? *longest : Chain{};
    }

    static bool boxesMeet(const CellBox& a, const CellBox& b) {
        return a.minCol <= b.maxCol + 1 && b.minCol <= a.maxCol + 1 && a.minRow <= b.maxRow + 1 &&
               b.minRow <= a.maxRow + 1;
    }

    // The pieces of the islands: each island with the beads that start in it, split where its
    // beads hold together only through cells, if it reaches over what is carried.
    std::vector<Piece> piecesOf(const PrintLayer& layer, std::vector<CellIsland> islands,
                                const Cells& carried) {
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
        std::vector<Piece> pieces;
        for (std::size_t i = 0; i < islands.size(); ++i) {
            std::vector<std::vector<BeadSegment>> groups;
            if (beads[i].size() > 1 &&
                !std::all_of(islands[i].cells.begin(), islands[i].cells.end(),
                             [&](int c) { return grid_.testAt(carried, c); }))
                groups = bandGroups(beads[i], overlap_.width());
            if (groups.size() < 2) {
                pieces.push_back({std::move(islands[i]), std::move(beads[i]), 0});
                continue;
            }
            for (std::size_t g = 0; g < groups.size(); ++g)
                pieces.push_back({cellsOf(groups[g]), std::move(groups[g]), static_cast<int>(g)});
        }
        return pieces;
    }

    // The cells the beads touch, as an island.
    CellIsland cellsOf(const std::vector<BeadSegment>& beads) const {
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

    // Moves the pieces of close that do not stand on the beads of the carriers from floor on,
    // those in their cells of which (under: all of them) to floating. A piece stands where its
    // beads lie on theirs: beads beside, or a corner on a corner, share next to nothing.
    void standOnBeads(long floor, Cells Carrier::*which, const Cells& under,
                      std::vector<Piece>& close, std::vector<Piece>& floating) {
        if (close.empty())
            return;
        std::vector<BeadSegment> beadsUnder;
        for (auto lower = carriers_.lower_bound(floor); lower != carriers_.end(); ++lower) {
            const Cells& theirs = lower->second.*which;
            if (theirs.empty())
                continue;
            beadsIn(*lower->second.layer, theirs, &beadsUnder);
        }
        std::vector<double> shared(close.size(), 0.0);
        // The pieces of one island share cells: they are judged in rounds, one piece of each
        // island a round.
        const int rounds =
            1 + std::max_element(close.begin(), close.end(), [](const Piece& a, const Piece& b) {
                    return a.part < b.part;
                })->part;
        for (int round = 0; round < rounds; ++round) {
            Cells mine = grid_.blank();
            std::vector<BeadSegment> own;
            for (std::size_t i = 0; i < close.size(); ++i) {
                if (close[i].part != round)
                    continue;
                for (int c : close[i].island.cells) {
                    labels_[static_cast<std::size_t>(c)] = static_cast<int>(i);
                    grid_.setAt(mine, c);
                }
                own.insert(own.end(), close[i].beads.begin(), close[i].beads.end());
            }
            for (const auto& [cell, area] : overlap_.areas(mine, own, under, beadsUnder)) {
                // A band reaches half a bead beyond its cells: into a neighbour of its piece's.
                const int piece = labelAround(cell);
                if (piece >= 0)
                    shared[static_cast<std::size_t>(piece)] += area;
            }
            for (const Piece& piece : close)
                if (piece.part == round)
                    for (int c : piece.island.cells)
                        labels_[static_cast<std::size_t>(c)] = -1;
        }
        std::vector<Piece> standing;
        for (std::size_t i = 0; i < close.size(); ++i) {
            double ownArea = 0.0;
            for (const BeadSegment& bead : close[i].beads)
                ownArea += length(bead) * overlap_.width();
            // A piece without beads (extrusion from an unknown place) is judged by its cells.
            if (ownArea > 0.0 && shared[i] < std::min(kHeldArea, kHeldShare * ownArea))
                floating.push_back(std::move(close[i]));
            else
                standing.push_back(std::move(close[i]));
        }
        close = std::move(standing);
    }

    // Adds to beads those of the layer, of both tools, that start in the cells.
    void beadsIn(const PrintLayer& layer, const Cells& cells,
                 std::vector<BeadSegment>* beads) const {
        for (const LayerBeads& tool : layer.beads) {
            tool.forEach([&](const BeadSegment& bead) {
                if (const int c = startCell(grid_, bead); c >= 0 && grid_.testAt(cells, c))
                    beads->push_back(bead);
            });
        }
    }

    // The island labelled at the cell or, failing that, at a neighbour of it; -1 for none.
    int labelAround(int cell) const {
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

    // The cells a speck may lie beside: the extrusion of its layer that is not in the air, that
    // of the layers the programs interleave with it (support layers between the models' ones),
    // and that of the layers just below, grown by the speck's reach.
    Cells besides(LayerIt it, const Cells& cells, const std::vector<Piece>& hanging,
                  const std::vector<Piece>& floating) const {
        Cells near = cells;
        for (const std::vector<Piece>* pieces : {&hanging, &floating})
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

    // A scrap that cannot spoil the print: a few cells across, little filament, beside other
    // extrusion of its layer.
    bool isSpeck(const PrintLayer& layer, const CellIsland& island, const Cells& near) const {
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

    // Whether any extrusion of the layer lies under the island of the layer above: where the
    // island has beads, a bead whose band meets one of theirs; else a cell of its own.
    bool liesUnder(const PrintLayer& lower, const Cells& mine,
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

    std::string floatingFault(LayerIt it, const CellIsland& island) const {
        const double z = height(it->first);
        if (const PrintPart* thin = thinPartAround(grid_, shape_, island.box))
            return partName(*thin) +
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
            if (liesUnder(lower->second, mine, own)) {
                under = "the nearest extrusion under it " + mm(z - height(lower->first)) +
                        " mm lower, at Z " + mm(height(lower->first));
                break;
            }
        }
        return "the part at " + grid_.place(island.box) + " starts at Z " + mm(z) + " with " +
               under + ": it would be printed in the air (" + remedy() + ")";
    }

    // What the user can do about a part in the air, with the supports the job has.
    std::string remedy() const {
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

    const PrintLayers& print_;
    const CellGrid& grid_;
    const PrintShape& shape_;
    const Heights h_;
    const BeadOverlap overlap_;
    const long firstKey_;
    const long modelsKey_;
    const long raftKey_; // the raft's top layer
    std::map<long, Carrier> carriers_;
    std::vector<int> labels_; // by cell: the island being judged on beads, or -1
};

// Every island of every layer stands on something; a speck in the air is let pass, but what
// rests on it hangs, and hangs only a few layers.
std::string islandFloats(const PrintLayers& print, const PrintShape& s) {
    return print.layers().empty() ? "" : IslandWalk(print, s).fault();
}

// The names of the parts of tool whose footprints, grown by a cell, hold a cell of box, or "".
std::string partsOf(const CellGrid& grid, const PrintShape& s, int tool, const CellBox& box) {
    std::string names;
    for (const PrintPart& part : s.parts) {
        if (part.tool != tool || !part.required() || names.find(part.model) != std::string::npos)
            continue;
        if (!grid.any(grid.dilate(footprintCells(grid, part)), box))
            continue;
        names += (names.empty() ? "" : " and ") + part.model;
    }
    return names;
}

// The two extruders print into one place of a layer: their beads, as bands of the programs'
// bead width, overlap by more than the seam where touching parts meet.
std::string toolsShareAPlace(const PrintLayers& print, const PrintShape& s) {
    const CellGrid& grid = print.grid();
    const BeadOverlap overlap(grid, s.beadWidth);
    // Rows further apart than two bands reach hold no shared place.
    const int apart = 2 * static_cast<int>(std::ceil(overlap.width() / 2 / CellGrid::kCell)) + 1;
    for (const auto& [at, layer] : print.layers()) {
        if (layer.beads[0].empty() || layer.beads[1].empty() ||
            layer.tool[0].lastRow(grid) + apart < layer.tool[1].firstRow() ||
            layer.tool[1].lastRow(grid) + apart < layer.tool[0].firstRow())
            continue;
        const BeadOverlap::Shared shared =
            overlap.find(layer.tool[0].cells(grid), layer.beads[0].segments(),
                         layer.tool[1].cells(grid), layer.beads[1].segments());
        if (shared.area < kSharedArea)
            continue;
        std::string fault = "both extruders print into the same place at " +
                            grid.place(shared.box) + " from Z " + mm(height(at));
        const std::string rightParts = partsOf(grid, s, 0, shared.box);
        const std::string leftParts = partsOf(grid, s, 1, shared.box);
        if (!rightParts.empty() && !leftParts.empty())
            fault += ", where " + rightParts + " (right extruder) and " + leftParts +
                     " (left extruder) overlap";
        return fault;
    }
    return "";
}

// A part of the models is left out, or ends short of the height its section carries beads to.
std::string partStopsShort(const PrintLayers& print, const PrintShape& s) {
    const Heights h(s);
    const auto& layers = print.layers();
    if (s.parts.empty()) {
        const double highest = height(print.heights().back());
        if (highest < s.tallest - h.tolerance)
            return "the print ends at Z " + mm(highest) + " but the models are " + mm(s.tallest) +
                   " mm high";
        return "";
    }
    const CellGrid& grid = print.grid();
    const double lift = s.raft ? s.raftLift : 0.0;
    // Only a part's own extruder prints it, and only above the raft: the raft and the other
    // tool's supports under its footprint are no part of it.
    const long lowest = modelsFirstLayer(print, s);
    for (const PrintPart& part : s.parts) {
        if (!part.required())
            continue;
        const Cells mine = partCells(grid, part);
        const auto top = std::find_if(layers.rbegin(), layers.rend(), [&](const auto& layer) {
            return layer.first >= lowest && layer.second.tool[part.tool].overlaps(mine, grid);
        });
        if (top == layers.rend())
            return partName(part) + (part.printable()
                                         ? " is not printed at all"
                                         : " is too thin to print: no section of it is wide enough "
                                           "for the program's beads, and the program left it out");
        const double reached = height(top->first);
        if (part.printable() && reached < part.printableTop + lift - h.tolerance)
            return "the print ends at Z " + mm(reached) + " over " + partName(part) +
                   ", which can be printed up to Z " + mm(part.printableTop + lift);
    }
    return "";
}

std::string printRisesAboveTheModels(const PrintLayers& print, const PrintShape& s) {
    const Heights h(s);
    const double highest = height(print.heights().back());
    // A raft's layers and the gap above them, as thick as the programs make them: raftLift is
    // the least a raft lifts the models, and the programs round it up to their layers.
    const double raftAllowance = s.raft ? std::max(2.0, 2.0 * s.raftLift) : 0.0;
    if (highest > s.span + raftAllowance + h.tolerance)
        return "the print rises to Z " + mm(highest) + " but the models reach only " + mm(s.span) +
               " mm" + (s.raft ? " and a raft" : "");
    return "";
}

// What makes a print fail, in the order the faults are told.
using Rule = std::string (*)(const PrintLayers&, const PrintShape&);
constexpr Rule kRules[] = {
    nothingIsExtruded,     filamentStandingStill,   extrusionLeavesTheVolume,
    nozzleLeavesTheVolume, firstLayerIsOffThePlate, islandFloats,
    toolsShareAPlace,      partStopsShort,          printRisesAboveTheModels,
};

} // namespace

PrintAudit::PrintAudit(const PrintShape& shape)
    : shape_(shape), layers_(CellGrid(shape.sizeX > 0 ? shape.sizeX : 400.0,
                                      shape.sizeY > 0 ? shape.sizeY : 400.0, kGridMargin)) {
    // Not a hair above the top: the end code lifts the nozzle to the volume's top, and from any
    // higher layer that is a move down into the print.
    const bool plate = shape.sizeX > 0 && shape.sizeY > 0;
    layers_.watchVolume(plate ? shape.sizeX / 2.0 + kPlateRounding : 0.0,
                        plate ? shape.sizeY / 2.0 + kPlateRounding : 0.0,
                        shape.sizeZ > 0 ? shape.sizeZ + 1e-3 : 0.0);
}

bool PrintAudit::checkHeat(std::string* error) const {
    for (int tool = 0; tool < 2; ++tool) {
        if (layers_.extrudedCold(tool) > kColdLimit) {
            *error = std::string("tool ") + toolName(tool) + " extrudes " +
                     mm(layers_.extrudedCold(tool)) + " mm of filament while it is not heated";
            return false;
        }
    }
    return true;
}

bool PrintAudit::checkShape(std::string* error) {
    if (!shape_) {
        *error = "the audit was given no shape";
        return false;
    }
    for (Rule rule : kRules) {
        std::string fault = rule(layers_, *shape_);
        if (!fault.empty()) {
            *error = std::move(fault);
            return false;
        }
    }
    return true;
}

bool PrintAudit::auditFile(const QString& path, const PrintShape* shape, std::string* error,
                           std::string* cause) {
    PrintAudit audit = shape ? PrintAudit(*shape) : PrintAudit();
    if (!audit.layers_.readFile(path, error))
        return false;
    std::string fault;
    if (!audit.checkHeat(&fault) || (shape && !audit.checkShape(&fault))) {
        *error = "the print " + toNativePath(path) + " would fail on the printer: " + fault;
        if (cause)
            *cause = "The print would fail on the printer: " + fault + ".";
        return false;
    }
    return true;
}
