#include "printcheck/PrintAudit.h"

#include "geometry/PathUtil.h"
#include "printcheck/AuditText.h"
#include "printcheck/IslandWalk.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using audit::height;
using audit::mm;
using audit::mm1;
using audit::partName;
using audit::toolName;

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
// How far an extruding move may lie beyond the plate's edge, and any move below its top, mm: the
// programs write positions to a thousandth of a millimetre, and the margins they keep are known
// to a thousandth.
constexpr double kPlateRounding = 0.005;
// The lowest a layer may lie over the plate, mm: the thinnest first layer the programs lay.
constexpr double kLowestLayer = 0.05;
// How far the nozzle may go above the volume's top: the rounding of a lift to the top.
constexpr double kLiftSlack = 0.05;
// The area that both extruders' beads must fill in one layer, beyond the seam where their
// parts touch, for the print to be refused, mm².
constexpr double kSharedArea = 0.25;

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

// Whether tool lays a bead on some layer.
bool laysBeads(const PrintLayers& print, int tool) {
    return std::any_of(print.layers().begin(), print.layers().end(),
                       [tool](const auto& layer) { return !layer.second.tool[tool].empty(); });
}

// Whether the model's tool lays a bead within a cell of its footprint, on a layer from lowest on
// that may print its heights.
bool isReached(const PrintLayers& print, const PrintShape& s, const PlacedModel& m, long lowest) {
    const CellGrid& grid = print.grid();
    Cells cells = grid.blank();
    for (const PrintPart* part : m.parts)
        addFootprint(grid, *part, cells);
    const Cells near = grid.dilate(cells);
    const PrintedSpan span(s);
    const int tool = m.whole.tool;
    for (auto it = print.layers().lower_bound(lowest); it != print.layers().end(); ++it) {
        if (span.holds(height(it->first), m.whole.bottom, m.whole.top) &&
            it->second.tool[tool].overlaps(near, grid))
            return true;
    }
    return false;
}

// The first model none of whose parts is required (so thin that the programs may leave it out
// whole, without a word) that no bead of its tool reaches, named with the cause, or "".
std::string modelLeftOut(const PrintLayers& print, const PrintShape& s, long lowest) {
    for (const PlacedModel& m : placedModels(s.parts)) {
        // A model with a required part is judged by its parts.
        if (m.required || isReached(print, s, m, lowest))
            continue;
        const int tool = m.whole.tool;
        return audit::leftOut(m) +
               (!laysBeads(print, tool) && laysBeads(print, 1 - tool)
                    ? std::string("; ") + toolName(tool) + " lays no bead at all"
                    : "");
    }
    return "";
}

// ---- The rules. Each returns its fault, or nothing when the print keeps to it.

// A line holds a number that is not finite or beyond reach, or a command too long to read:
// what the printer would do there is not known, and nothing after it can be judged.
std::string lineCannotBeRead(const PrintLayers& print, const PrintShape&) {
    return print.unreadable().cause;
}

// Nothing is extruded: a model too thin for the program's beads, when one is, is the cause.
std::string nothingIsExtruded(const PrintLayers& print, const PrintShape& s) {
    if (!print.heights().empty())
        return "";
    const std::string thin = modelLeftOut(print, s, 0);
    return "no layer is extruded" + (thin.empty() ? "" : ": " + thin);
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

// The first layer lies on the plate: not lifted off it, and no layer lies so low that the
// nozzle drives into the plate (the heights are sorted: the first is the lowest).
std::string firstLayerIsOffThePlate(const PrintLayers& print, const PrintShape& s) {
    const long lowestKey = print.heights().front();
    const double lowest = height(lowestKey);
    if (lowestKey <= 0)
        return "the lowest extruded layer lies at Z " + mm(lowest) +
               ", at or below the plate: the nozzle would drive into it";
    if (lowestKey < PrintLayers::key(kLowestLayer))
        return "the lowest extruded layer lies at Z " + mm(lowest) + ", less than " +
               mm(kLowestLayer) + " mm over the plate: the nozzle would press into it";
    if (lowest <= PrintHeights(s).plateTop)
        return "";
    return "the first extruded layer lies at Z " + mm(lowest) + ", not on the plate" +
           (s.raft ? " (the program made no raft under the models; a model thinner "
                     "than two layers gets none: slice it without a raft)"
                   : "");
}

// No move, travel or not, takes the nozzle into the plate beyond the programs' rounding.
std::string nozzleEntersThePlate(const PrintLayers& print, const PrintShape&) {
    const PrintLayers::Reach& low = print.lowestMove();
    if (low.seen && low.z < -kPlateRounding)
        return "it lowers the nozzle to Z " + mm(low.z) + " on line " + std::to_string(low.line) +
               ", below the plate: the nozzle would drive into it";
    return "";
}

// Every island of every layer stands on something (IslandWalk says on what).
std::string islandFloats(const PrintLayers& print, const PrintShape& s) {
    return print.layers().empty() ? "" : IslandWalk(print, s).fault();
}

// The names of the parts of tool whose footprints, grown by a cell, hold a cell of box, and
// whose heights reach the layer whose top is z, or "".
std::string partsOf(const CellGrid& grid, const PrintShape& s, int tool, const CellBox& box,
                    double z) {
    const PrintedSpan span(s);
    std::string names;
    for (const PrintPart& part : s.parts) {
        if (part.tool != tool || !part.required() || names.find(part.model) != std::string::npos)
            continue;
        if (!span.holds(z, part.bottom, part.top))
            continue;
        if (!grid.any(grid.dilate(footprintCells(grid, part)), box))
            continue;
        names += (names.empty() ? "" : " and ") + part.model;
    }
    return names;
}

// Whether supports of tool lie in box, grown by a cell, on layer, whose top is z: the program's
// by their beads there, the scene's by the footprints of their pieces at that height.
bool supportsLieIn(const CellGrid& grid, const PrintShape& s, const PrintLayer& layer, int tool,
                   const CellBox& box, double z) {
    if (s.supports == PrintShape::Supports::Program) {
        Cells beads = grid.blank();
        bool laid = false;
        layer.beads[tool].forEach([&](const BeadSegment& bead) {
            if (!bead.support)
                return;
            grid.markSegment(beads, bead.x0, bead.y0, bead.x1, bead.y1);
            laid = true;
        });
        return laid && grid.any(grid.dilate(beads), box);
    }
    const PrintedSpan span(s);
    return std::any_of(s.parts.begin(), s.parts.end(), [&](const PrintPart& piece) {
        return piece.support && piece.tool == tool && span.holds(z, piece.bottom, piece.top) &&
               grid.any(grid.dilate(footprintCells(grid, piece)), box);
    });
}

// What of tool's print lies in box on layer, whose top is z: the supports where they lie there,
// even beside a model of the tool (it is they that reach into the other tool's print), else its
// parts there, else the supports, whose columns reach where no part of the tool lies; "" when
// none is known.
std::string printedBy(const CellGrid& grid, const PrintShape& s, const PrintLayer& layer, int tool,
                      const CellBox& box, double z) {
    if (!supportsLieIn(grid, s, layer, tool, box, z)) {
        const std::string parts = partsOf(grid, s, tool, box, z);
        if (!parts.empty())
            return parts;
    }
    switch (s.supports) {
    case PrintShape::Supports::Scene:
        return "the scene's supports";
    case PrintShape::Supports::Program:
        return "the program's supports";
    case PrintShape::Supports::None:
        break;
    }
    return "";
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
        const double z = height(at);
        std::string fault = "both extruders print into the same place at " +
                            grid.place(shared.box) + " from Z " + mm(z);
        const std::string right = printedBy(grid, s, layer, 0, shared.box, z);
        const std::string left = printedBy(grid, s, layer, 1, shared.box, z);
        if (!right.empty() && !left.empty())
            fault +=
                ", where " + right + " (right extruder) and " + left + " (left extruder) overlap";
        return fault;
    }
    return "";
}

// A part of the models is left out, or ends short of the height its section carries beads to.
std::string partStopsShort(const PrintLayers& print, const PrintShape& s) {
    const PrintHeights h(s);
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
    return modelLeftOut(print, s, lowest);
}

std::string printRisesAboveTheModels(const PrintLayers& print, const PrintShape& s) {
    const PrintHeights h(s);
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
// lineCannotBeRead and extrusionLeavesTheVolume come before every rule that reads the layers:
// the layers are dropped once either is certain to speak (dropLayersOnceRefused).
using Rule = std::string (*)(const PrintLayers&, const PrintShape&);
constexpr Rule kRules[] = {
    lineCannotBeRead,         nothingIsExtruded,
    filamentStandingStill,    extrusionLeavesTheVolume,
    nozzleLeavesTheVolume,    firstLayerIsOffThePlate,
    nozzleEntersThePlate,     islandFloats,
    toolsShareAPlace,         partStopsShort,
    printRisesAboveTheModels,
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
    // What is then certain to refuse is told before every rule that reads the layers (kRules).
    layers_.dropLayersOnceRefused();
}

bool PrintAudit::checkHeat(std::string* error) const {
    for (int tool = 0; tool < 2; ++tool) {
        if (layers_.extrudedCold(tool) > kColdLimit) {
            const double set = layers_.coldSetting(tool);
            const auto degrees = [](double t) {
                return t == std::floor(t) ? std::to_string(std::lround(t)) : mm1(t);
            };
            *error =
                std::string("tool ") + toolName(tool) + " extrudes " +
                mm(layers_.extrudedCold(tool)) + " mm of filament while it is " +
                (set > 0 ? "set to " + degrees(set) + " °C, below the " +
                               degrees(PrintLayers::kLowestPrintTemp) + " °C any material prints at"
                         : std::string("not heated"));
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
