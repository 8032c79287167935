#pragma once

#include "engine/CellGrid.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Filament pushed by a move that starts in a cell of a layer.
struct CellPush {
    int cell = 0; // row * cols + col of the grid
    float filament = 0.0f;
};

// What the two tools extrude at one height.
struct PrintLayer {
    Cells tool[2]; // empty when the tool does not extrude at this height
    // The short moves (under kShortMove): only these can make an island a few cells across.
    std::vector<CellPush> shortPushes;
    static constexpr double kShortMove = 2.5; // mm

    // Both tools' cells; empty when neither extrudes.
    Cells cells() const;
};

// Reads a print's G-code as the printer runs it: positions in real heights after every G92,
// the selected tool, each tool's heat and filament, and, when a grid is given, each layer's
// extrusion drawn into its cells, per tool. Tools: 0 the right extruder, 1 the left; E extrudes
// with the selected tool (M108, M135 or a bare T word), A with tool 0 and B with tool 1.
class PrintLayers {
public:
    // Follows the heat and filament only.
    PrintLayers() = default;
    // Also draws the layers into grid's cells.
    explicit PrintLayers(const CellGrid& grid) : grid_(grid), drawing_(true) {}

    void addLine(const char* line, std::size_t size);
    // Reads the G-code file at path in one pass; false with error naming the file and the cause
    // when it cannot be read.
    bool readFile(const QString& path, std::string* error);

    const CellGrid& grid() const { return grid_; }
    // The drawn layers by height, in hundredths of a millimetre.
    const std::map<long, PrintLayer>& layers() const { return layers_; }
    // Heights of the layers with extruding moves, drawn or not, in hundredths of a millimetre.
    const std::vector<long>& heights() const { return heights_; }
    // Filament pushed by tool while heated and while cold, mm.
    double extruded(int tool) const { return tool == 0 || tool == 1 ? extruded_[tool] : 0.0; }
    double extrudedCold(int tool) const { return tool == 0 || tool == 1 ? cold_[tool] : 0.0; }

    // A place the head reached.
    struct Reach {
        bool seen = false;
        double x = 0.0, y = 0.0, z = 0.0;
    };
    // Watches for extruding moves beyond halfX or halfY of the plate's centre or above top
    // (mm; a zero size is not watched): firstOutside() then names the first.
    void watchVolume(double halfX, double halfY, double top);
    const Reach& firstOutside() const { return firstOutside_; }
    // The highest place any move took the nozzle to.
    const Reach& highestMove() const { return highestMove_; }

private:
    void extrude(int tool, double value);
    void noteHeight(long key);
    void watch(double x, double y);

    CellGrid grid_;
    bool drawing_ = false;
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
    bool zSeen_ = false;
    bool xyKnown_ = false;   // both given
    bool fromKnown_ = false; // the current move starts from a known place
    bool moved_ = false;     // the current move changed X or Y
    double fromX_ = 0.0;     // where the current move started
    double fromY_ = 0.0;
    double filament_[2] = {0.0, 0.0}; // position of each tool's filament, in its coordinate
    double pushed_[2] = {0.0, 0.0};   // farthest position reached, in the same coordinate
    double extruded_[2] = {0.0, 0.0};
    double cold_[2] = {0.0, 0.0};
    std::vector<long> heights_; // sorted
    std::map<long, PrintLayer> layers_;
    PrintLayer* current_ = nullptr;
    long currentKey_ = 0;
    double halfX_ = 0.0; // the watched volume
    double halfY_ = 0.0;
    double top_ = 0.0;
    Reach firstOutside_;
    Reach highestMove_;
};
