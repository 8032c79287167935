#pragma once

#include <QString>
#include <cstddef>
#include <set>
#include <string>

// What the models of a request promise about the print's heights.
struct PrintShape {
    float tallest = 0.0f; // height of the tallest model, mm
    float span = 0.0f;    // from the lowest model's bottom to the highest model's top, mm
    bool raft = false;
    float layerHeight = 0.2f;
    float firstLayerHeight = 0.3f;
};

// Reads a print's G-code as the printer runs it and finds what would fail there while the
// slicing said done: a tool that extrudes while it is not heated, a first layer that does not
// lie on the plate, a layer printed in the air, a print that does not reach its models' height
// or rises far above it. Tools: 0 the right extruder, 1 the left; E extrudes with the selected
// tool (M108, M135 or a bare T word), A with tool 0 and B with tool 1.
class PrintAudit {
public:
    void addLine(const char* line, std::size_t size);
    // False, with a message naming the tool, when a tool extruded while it was not heated.
    bool checkHeat(std::string* error) const;
    // False, with a message giving the heights, when the extruded layers do not fit shape.
    bool checkShape(const PrintShape& shape, std::string* error) const;
    // Filament pushed by tool while heated and while cold, mm.
    double extruded(int tool) const { return tool == 0 || tool == 1 ? extruded_[tool] : 0.0; }
    double extrudedCold(int tool) const { return tool == 0 || tool == 1 ? cold_[tool] : 0.0; }
    // Heights of the layers with extruding moves, in hundredths of a millimetre.
    const std::set<long>& layers() const { return layers_; }

    // Audits the G-code file at path (heat always, shape when given); false with error naming
    // the file and the fault, or the cause when it cannot be read.
    static bool auditFile(const QString& path, const PrintShape* shape, std::string* error);

private:
    void move(const char* words, std::size_t size);
    void extrude(int tool, double value, bool hasXY);

    bool heated_[2] = {false, false};
    int tool_ = 0;
    bool relative_ = false;           // G91: positions are steps
    bool relativeE_ = false;          // M83 or G91: filament positions are steps
    double z_ = 0.0;                  // the machine's height
    double zOrigin_ = 0.0;            // what G92 Z declared: machine height minus coordinate
    double filament_[2] = {0.0, 0.0}; // position of each tool's filament, in its coordinate
    double pushed_[2] = {0.0, 0.0};   // farthest position reached, in the same coordinate
    double extruded_[2] = {0.0, 0.0};
    double cold_[2] = {0.0, 0.0};
    std::set<long> layers_;
};
