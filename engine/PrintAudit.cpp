#include "engine/PrintAudit.h"

#include "geometry/PathUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

// Filament a cold tool may push before it counts: a prime of a few hundredths, no print.
constexpr double kColdLimit = 0.05;
// The room the grid keeps around the plate, mm: extrusion beyond is the volume rule's.
constexpr double kGridMargin = 10.0;
// How far an extruding move may lie beyond the plate's edge, mm: the programs write positions
// to a thousandth of a millimetre, and the margins they keep are known to a thousandth.
constexpr double kPlateRounding = 0.005;
// How far the nozzle may go above the volume's top: the rounding of a lift to the top.
constexpr double kLiftSlack = 0.05;
// A speck: an island at most this many cells across each way, pushing at most this much
// filament (mm; a few millimetres of bead), with extrusion of its own layer that stands on
// something this many cells away at most. The programs leave such scraps beside their walls
// and supports; they cannot spoil the print, but they carry nothing either.
constexpr int kSpeckCells = 4;
constexpr double kSpeckFilament = 0.2;
constexpr int kSpeckReach = 4;
constexpr double kSpeckLayers = 0.6; // of a layer height: what counts as the speck's layer
// The area that both extruders' beads must fill in one layer, beyond the seam where their
// parts touch, for the print to be refused, mm²; and the same in cells, for a layer whose beads
// were drawn in separate visits and are judged by their cells alone.
constexpr double kSharedArea = 0.25;
constexpr std::size_t kSharedCells = 4;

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

// The islands of each layer in turn, from the bottom, with what each layer carries: its cells
// without its specks.
class IslandWalk {
public:
    IslandWalk(const PrintLayers& print, const PrintShape& shape)
        : print_(print), grid_(print.grid()), shape_(shape), h_(shape),
          firstKey_(print.layers().begin()->first), modelsKey_(modelsFirstLayer(print, shape)),
          raftKey_(shape.raftSurface > 0 ? PrintLayers::key(shape.raftSurface) + 5
                                         : modelsKey_ - 1) {}

    // The first island that stands on nothing, as a fault; "" when every one stands.
    std::string fault() {
        const auto& layers = print_.layers();
        for (auto it = layers.begin(); it != layers.end(); ++it) {
            Cells cells = it->second.cells(grid_);
            std::vector<CellIsland> floating = floatingIslands(it->first, cells);
            if (!floating.empty()) {
                const Cells near = besides(it, cells, floating);
                for (const CellIsland& island : floating) {
                    if (!isSpeck(it->second, island, near))
                        return floatingFault(it, island);
                }
                // Specks carry nothing.
                for (const CellIsland& island : floating)
                    for (int c : island.cells)
                        grid_.clearAt(cells, c);
            }
            carriers_.emplace(it->first, std::move(cells));
            // No later layer reaches further down than this.
            carriers_.erase(
                carriers_.begin(),
                carriers_.lower_bound(it->first - PrintLayers::key(std::max(h_.gap, h_.raftGap))));
        }
        return "";
    }

private:
    using LayerIt = std::map<long, PrintLayer>::const_iterator;

    // The islands of the layer at that stand on nothing: not the plate on the print's first
    // layer, not the raft on the models' first layer over it, not extrusion just below.
    std::vector<CellIsland> floatingIslands(long at, const Cells& cells) const {
        if (at <= firstKey_ + 5 && height(at) <= h_.plateTop)
            return {};
        const bool onRaft = shape_.raft && at <= modelsKey_ + 5;
        const long reach = PrintLayers::key(onRaft ? h_.raftGap : h_.gap);
        // Over a raft, the models stand on the raft's top only with their first layer (and the
        // supports with theirs, which may lie lower).
        const long floor = shape_.raft && !onRaft ? std::max(at - reach, raftKey_ + 1) : at - reach;
        Cells below = grid_.blank();
        for (auto lower = carriers_.lower_bound(floor); lower != carriers_.end(); ++lower)
            for (std::size_t w = 0; w < below.size(); ++w)
                below[w] |= lower->second[w];
        const Cells carried = grid_.dilate(below);
        Cells loose(cells.size());
        for (std::size_t w = 0; w < cells.size(); ++w)
            loose[w] = cells[w] & ~carried[w];
        std::vector<CellIsland> floating;
        if (CellGrid::empty(loose))
            return floating;
        for (CellIsland& island : grid_.islands(cells, loose)) {
            const bool held = std::any_of(island.cells.begin(), island.cells.end(),
                                          [&](int c) { return grid_.testAt(carried, c); });
            if (!held)
                floating.push_back(std::move(island));
        }
        return floating;
    }

    // The cells a speck may lie beside: the layer's extrusion that stands, and that of the layers
    // the programs interleave with it (support layers between the models' ones), grown by the
    // speck's reach.
    Cells besides(LayerIt it, const Cells& cells, const std::vector<CellIsland>& floating) const {
        Cells near = cells;
        for (const CellIsland& island : floating)
            for (int c : island.cells)
                grid_.clearAt(near, c);
        const long within = PrintLayers::key(kSpeckLayers * shape_.layerHeight);
        const auto& layers = print_.layers();
        for (auto other = layers.lower_bound(it->first - within);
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

    std::string floatingFault(LayerIt it, const CellIsland& island) const {
        const double z = height(it->first);
        if (const PrintPart* thin = thinPartAround(grid_, shape_, island.box))
            return partName(*thin) +
                   " is too thin to print: no section of it is wide enough for the program's "
                   "beads, which it prints only in pieces, in the air from Z " +
                   mm(z);
        // The nearest extrusion under the island, to say how far it would fall.
        CellBox around = island.box;
        --around.minCol, --around.minRow, ++around.maxCol, ++around.maxRow;
        std::string under = "nothing under it";
        const auto& layers = print_.layers();
        for (auto lower = std::make_reverse_iterator(it); lower != layers.rend(); ++lower) {
            const PrintLayer& l = lower->second;
            if (grid_.any(l.cells(grid_), around)) {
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
    const long firstKey_;
    const long modelsKey_;
    const long raftKey_; // the raft's top layer
    std::map<long, Cells> carriers_;
};

// Every island of every layer stands on something; a speck is let pass but carries nothing.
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

// Where both tools' cells of a layer meet beyond the seam of a cell each, for a layer whose
// beads could not be compared; an empty box when they do not.
CellBox sharedCells(const CellGrid& grid, const PrintLayer& layer) {
    const Cells right = grid.erode(layer.tool[0].cells(grid));
    Cells shared = grid.erode(layer.tool[1].cells(grid));
    for (std::size_t w = 0; w < shared.size(); ++w)
        shared[w] &= right[w];
    CellBox box;
    if (CellGrid::count(shared) < kSharedCells)
        return box;
    for (const CellIsland& island : grid.islands(shared, shared)) {
        box.add(island.box.minCol, island.box.minRow);
        box.add(island.box.maxCol, island.box.maxRow);
    }
    return box;
}

// The two extruders print into one place of a layer: their beads, as bands of the programs'
// bead width, overlap by more than the seam where touching parts meet.
std::string toolsShareAPlace(const PrintLayers& print, const PrintShape& s) {
    const CellGrid& grid = print.grid();
    for (const auto& [at, layer] : print.layers()) {
        if (layer.tool[0].empty() || layer.tool[1].empty())
            continue;
        CellBox box = layer.shared.area >= kSharedArea ? layer.shared.box : CellBox();
        if (box.empty() && layer.revisited)
            box = sharedCells(grid, layer);
        if (box.empty())
            continue;
        std::string fault = "both extruders print into the same place at " + grid.place(box) +
                            " from Z " + mm(height(at));
        const std::string rightParts = partsOf(grid, s, 0, box);
        const std::string leftParts = partsOf(grid, s, 1, box);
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
    nothingIsExtruded, extrusionLeavesTheVolume, nozzleLeavesTheVolume, firstLayerIsOffThePlate,
    islandFloats,      toolsShareAPlace,         partStopsShort,        printRisesAboveTheModels,
};

} // namespace

PrintAudit::PrintAudit(const PrintShape& shape)
    : shape_(shape), layers_(CellGrid(shape.sizeX > 0 ? shape.sizeX : 400.0,
                                      shape.sizeY > 0 ? shape.sizeY : 400.0, kGridMargin),
                             shape.beadWidth) {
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
    layers_.finish();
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
