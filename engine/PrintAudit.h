#pragma once

#include "engine/PrintPart.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What the models of a request promise about the print.
struct PrintShape {
    // Used only when parts is empty: the height of the tallest model, mm.
    float tallest = 0.0f;
    float span = 0.0f; // from the lowest model's bottom to the highest model's top, mm
    bool raft = false;
    // How far the program's raft lifts the models, mm; 0 leaves the raft's height unknown.
    float raftLift = 0.0f;
    float layerHeight = 0.2f;
    float firstLayerHeight = 0.3f;
    // The build volume, mm, its plate centred on the origin; a zero size is not checked.
    float sizeX = 0.0f;
    float sizeY = 0.0f;
    float sizeZ = 0.0f;
    // The connected shells of the models as they lie on the plate.
    std::vector<PrintPart> parts;
};

// Reads a print's G-code as the printer runs it and finds what would fail there while the
// slicing said done: a tool that extrudes while it is not heated, an extruding move outside the
// build volume, a first layer that does not lie on the plate, a part of a layer printed in the
// air, a part of the models that the print leaves out or stops short of, a print that rises far
// above the models. Tools: 0 the right extruder, 1 the left; E extrudes with the selected tool
// (M108, M135 or a bare T word), A with tool 0 and B with tool 1.
//
// Each layer's extrusion is drawn into a grid of cells about a bead wide, so that the parts of
// one layer are judged apart: a connected area of extrusion (an island) must lie on the plate,
// or on the raft, or stand on extrusion of the layers just below.
class PrintAudit {
public:
    PrintAudit() = default;
    // An audit that also draws the layers for checkShape(shape).
    explicit PrintAudit(const PrintShape& shape);

    void addLine(const char* line, std::size_t size);
    // False, with a message naming the tool, when a tool extruded while it was not heated.
    bool checkHeat(std::string* error) const;
    // False, with a message naming the place and the heights, when the extruded layers do not
    // fit the shape given at construction.
    bool checkShape(std::string* error) const;
    // Filament pushed by tool while heated and while cold, mm.
    double extruded(int tool) const { return tool == 0 || tool == 1 ? extruded_[tool] : 0.0; }
    double extrudedCold(int tool) const { return tool == 0 || tool == 1 ? cold_[tool] : 0.0; }
    // Heights of the layers with extruding moves, in hundredths of a millimetre.
    const std::set<long>& layers() const { return layers_; }

    // Audits the G-code file at path (heat always, shape when given); false with error naming
    // the file and the fault, or the cause when it cannot be read.
    static bool auditFile(const QString& path, const PrintShape* shape, std::string* error);

private:
    // One layer's extrusion: a bit per cell, rows padded to whole words.
    using Cells = std::vector<std::uint64_t>;

    void extrude(int tool, double value);
    void draw(double x0, double y0, double x1, double y1, bool fromKnown);
    void checkVolume(double x, double y);
    bool checkIslands(std::string* error) const;
    bool checkParts(std::string* error) const;
    // The highest layer with extrusion in the box (mm), or nullopt.
    std::optional<long> highestIn(double minX, double minY, double maxX, double maxY) const;
    std::string place(int minCol, int minRow, int maxCol, int maxRow) const;
    static std::string partName(const PrintPart& part);
    // A part too thin to print whose box holds the cells' rectangle, or null.
    const PrintPart* thinPartAround(int minCol, int minRow, int maxCol, int maxRow) const;

    std::optional<PrintShape> shape_;
    bool heated_[2] = {false, false};
    int tool_ = 0;
    bool relative_ = false;  // G91: positions are steps
    bool relativeE_ = false; // M83 or G91: filament positions are steps
    double x_ = 0.0;         // the machine's position
    double y_ = 0.0;
    double z_ = 0.0;
    double xOrigin_ = 0.0; // what G92 declared: machine position minus coordinate
    double yOrigin_ = 0.0;
    double zOrigin_ = 0.0;
    bool xSeen_ = false; // X given since the start or the last homing
    bool ySeen_ = false;
    bool xyKnown_ = false;   // both given
    bool fromKnown_ = false; // the current move starts from a known place
    bool moved_ = false;     // the current move changed X or Y
    double fromX_ = 0.0;     // where the current move started
    double fromY_ = 0.0;
    double filament_[2] = {0.0, 0.0}; // position of each tool's filament, in its coordinate
    double pushed_[2] = {0.0, 0.0};   // farthest position reached, in the same coordinate
    double extruded_[2] = {0.0, 0.0};
    double cold_[2] = {0.0, 0.0};
    std::set<long> layers_;
    std::string outside_; // the first extruding move outside the build volume

    // The grid: cells of kCell mm from (originX_, originY_), cols_ by rows_.
    double originX_ = 0.0;
    double originY_ = 0.0;
    int cols_ = 0;
    int rows_ = 0;
    int words_ = 0; // per row
    std::map<long, Cells> grid_;
    Cells* current_ = nullptr;
    long currentKey_ = 0;
};
