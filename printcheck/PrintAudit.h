#pragma once

#include "printcheck/PrintLayers.h"
#include "printcheck/PrintShape.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Judges a print's G-code, read by PrintLayers, against what would fail on the printer while
// the slicing said done. The rules, each a function of PrintAudit.cpp that names its fault:
// - a line holds a position or filament word that is not a finite number within reach, or a
//   command part longer than any program writes (PrintLayers leaves it out);
// - a tool extrudes while it is not heated, or set below the lowest temperature any material
//   prints at;
// - nothing is extruded;
// - a tool pushes filament in one place (standing still, or beyond what its moves' beads
//   hold, summed within a bead's width over a layer) beyond what it drew back, or draws back
//   more than the extruder holds;
// - an extruding move lies outside the build volume, or the nozzle is lifted above it;
// - the first layer does not lie on the plate, or a layer lies at or below it;
// - a move, travel or not, takes the nozzle below the plate;
// - an island of a layer (a connected area of extrusion, beyond a speck beside the layer's
//   other extrusion) stands on nothing: not the plate at the first layer's height, not the
//   raft with the models' first layer, not the beads just below, with which its own beads
//   must fill the same place, nor, nearly whole, the beads further down, where its threads'
//   bottoms, as thick as their flow makes them, lie a little over them; a model's island that
//   rests on what hangs is in the air, and specks that follow each other in one place are a
//   part that must stand (IslandWalk);
// - the two extruders' beads of a layer, taken as bands of the programs' bead width, fill the
//   same place deeper than the seam where touching parts meet;
// - a part of the models is left out, a model too thin for the programs' beads gets none at
//   all, or the print stops short of where its section still carries the programs' beads;
// - the print rises far above the models.
class PrintAudit {
public:
    // An audit of the heat alone.
    PrintAudit() = default;
    // An audit that also draws the layers for checkShape(shape).
    explicit PrintAudit(const PrintShape& shape);

    void addLine(const char* line, std::size_t size) { layers_.addLine(line, size); }
    // False, with a message naming the tool, when a tool extruded while it was not heated.
    bool checkHeat(std::string* error) const;
    // False, with a message naming the place and the heights, when the extruded layers do not
    // fit the shape given at construction.
    bool checkShape(std::string* error);
    // Filament pushed by tool while heated and while cold, mm.
    double extruded(int tool) const { return layers_.extruded(tool); }
    double extrudedCold(int tool) const { return layers_.extrudedCold(tool); }
    // Heights of the layers with extruding moves, in hundredths of a millimetre, sorted.
    const std::vector<long>& layers() const { return layers_.heights(); }

    // Audits the G-code file at path (heat always, shape when given). False with error naming
    // the file and the fault, or the cause when it cannot be read; cause, when given, gets the
    // fault in the user's words, without the file, which the user never saw.
    static bool auditFile(const QString& path, const PrintShape* shape, std::string* error,
                          std::string* cause = nullptr);

private:
    std::optional<PrintShape> shape_;
    PrintLayers layers_;
};
