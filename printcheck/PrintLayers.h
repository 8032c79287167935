#pragma once

#include "printcheck/BeadOverlap.h"
#include "printcheck/CellGrid.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// An unbroken path of extrusion: the cell it starts in and the filament it pushes. Its moves
// follow each other without a travel, so all its cells lie in one island of its layer.
struct CellPath {
    int cell = 0; // row * cols + col of the grid
    float filament = 0.0f;
};

// One tool's cells of a layer. The layer being drawn holds every row of the grid; a finished
// one keeps only the rows from its first set cell to its last, so that a tall print's layers
// stay small.
class LayerCells {
public:
    // No cell is set.
    bool empty() const { return words_.empty(); }
    // The first and the last row of the grid that the kept cells span.
    int firstRow() const { return firstRow_; }
    int lastRow(const CellGrid& grid) const {
        return firstRow_ + static_cast<int>(words_.size() / grid.rowWords()) - 1;
    }
    // The cells on the whole grid.
    Cells cells(const CellGrid& grid) const;
    // Sets these cells in cells, which cover the whole grid.
    void addTo(Cells& cells, const CellGrid& grid) const;
    // Whether one of these cells is set in cells, which cover the whole grid.
    bool overlaps(const Cells& cells, const CellGrid& grid) const;

    // The cells made whole for drawing; they take blank (the grid's blank cells, or none)
    // when they are not whole yet.
    Cells& whole(const CellGrid& grid, Cells&& blank);
    // Keeps only the rows from the first set cell to the last. Gives back the whole rows,
    // blank again, for the next layer; none when the cells were not whole.
    Cells trim(const CellGrid& grid);

private:
    std::size_t offset(const CellGrid& grid) const {
        return static_cast<std::size_t>(firstRow_) * grid.rowWords();
    }

    int firstRow_ = 0;
    Cells words_; // the rows from firstRow_ on
};

// One tool's beads of a layer, kept as the points of their paths (a large print lays millions):
// each bead runs from a point to the next, but to a point that starts a path. A path lays either
// the program's supports or the models, never both, at about one flow: the flow of its first
// bead, which the others keep within kFlowSpread of. Points are kept in hundredths of a
// millimetre, which the programs' positions need no finer; those beyond 327 mm of the plate's
// centre are kept there, far off any plate.
class LayerBeads {
public:
    bool empty() const { return points_.empty(); }
    std::size_t points() const { return points_.size(); }
    // The points room is held for.
    std::size_t capacity() const { return points_.capacity(); }
    void reserve(std::size_t points) { points_.reserve(points); }
    // Adds the bead from (x0, y0) to (x1, y1) that pushes flow mm of filament per mm: it goes
    // on from the last one when it starts where that one ends and lays the same at about the
    // same flow. A bead with an end that is not finite is left out, as CellGrid::markSegment
    // leaves it.
    void add(double x0, double y0, double x1, double y1, bool support = false, double flow = 0.0);
    // Calls f with each bead, as a BeadSegment.
    template <class F> void forEach(F f) const {
        for (std::size_t path = 0; path < starts_.size(); ++path) {
            const bool support = (starts_[path] & kSupport) != 0;
            const std::size_t end =
                path + 1 < starts_.size() ? starts_[path + 1] & ~kSupport : points_.size();
            for (std::size_t i = (starts_[path] & ~kSupport) + 1; i < end; ++i)
                f(BeadSegment{points_[i - 1].x * 0.01f, points_[i - 1].y * 0.01f,
                              points_[i].x * 0.01f, points_[i].y * 0.01f, support, flows_[path]});
        }
    }
    std::vector<BeadSegment> segments() const;
    // The length of the bead from (x0, y0) to (x1, y1) between its kept points, mm.
    static double keptLength(double x0, double y0, double x1, double y1) {
        const Point from = point(x0, y0);
        const Point to = point(x1, y1);
        return 0.01 *
               std::hypot(static_cast<double>(to.x - from.x), static_cast<double>(to.y - from.y));
    }

private:
    struct Point {
        std::int16_t x = 0;
        std::int16_t y = 0;
        bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    };
    // The bit of a path's start that marks a path of the program's supports: a layer holds
    // far fewer than 2^31 points.
    static constexpr std::uint32_t kSupport = std::uint32_t(1) << 31;
    // How far a bead's flow may lie from its path's, as a share of the path's: the programs'
    // five-decimal E words vary a bead's flow by far less, a bridge's differs by half or more.
    static constexpr double kFlowSpread = 0.15;
    static Point point(double x, double y) { return {hundredths(x), hundredths(y)}; }
    static std::int16_t hundredths(double v) {
        const double h = std::clamp(v * 100.0, -32767.0, 32767.0);
        return static_cast<std::int16_t>(h < 0 ? h - 0.5 : h + 0.5);
    }

    std::vector<Point> points_;
    std::vector<std::uint32_t> starts_; // the points that start a path, in order, with kSupport
    std::vector<float> flows_;          // by path: its flow
};

// What the two tools extrude at one height.
struct PrintLayer {
    LayerCells tool[2];
    // Each tool's extruding moves of every visit to this height, as the beads they lay.
    LayerBeads beads[2];
    // Each path that starts on the grid: an island's filament is that of the paths starting
    // in it.
    std::vector<CellPath> paths;

    // Both tools' cells on the whole grid.
    Cells cells(const CellGrid& grid) const;
};

// Reads a print's G-code as the printer runs it: positions in real heights after every G92,
// the selected tool, each tool's heat and filament, and, when a grid is given, each layer's
// extrusion drawn into its cells and kept as beads, per tool. Tools: 0 the right extruder, 1 the
// left; E extrudes with the selected tool (M108, M135 or a bare T word), A with tool 0 and B with
// tool 1. The line "; role: support" says that the beads after it lay the slicing program's own
// supports (BeadSegment::support), "; role: model" that those after it lay the models again;
// without them every bead lays the models.
class PrintLayers {
public:
    // The role lines, each alone on its line; the converters write one only where the role
    // changes, and close every support run before a tool change, another program's layers and
    // the end code.
    static constexpr std::string_view kSupportRole = "; role: support";
    static constexpr std::string_view kModelRole = "; role: model";

    // Follows the heat and filament only.
    PrintLayers() = default;
    // Also draws the layers into grid's cells and keeps their beads.
    explicit PrintLayers(const CellGrid& grid) : grid_(grid), drawing_(true) {}

    // Reads the next line. A line whose command part (before ';') is longer than
    // kLongestCommand, or that holds a position or filament word that is not a finite number
    // within kFarthest or kFarthestFilament, or that would take the head or the filament beyond
    // them, is left out and kept as unreadable().
    void addLine(const char* line, std::size_t size);
    // Reads the G-code file at path in one pass, holding no more than a block of it at a time;
    // false with error naming the file and the cause when it cannot be read.
    bool readFile(const QString& path, std::string* error);

    // The longest command part of a line, bytes: the programs write a few dozen.
    static constexpr std::size_t kLongestCommand = 4096;
    // How far any position may lie from the origin, mm: far beyond any plate, and small enough
    // that its hundredths and every sum of a few stay exact in an int.
    static constexpr double kFarthest = 1e6;
    // How far the filament's position may lie from its origin, mm: an absolute E over a whole
    // spool of the thinnest filament stays below 1e6, and a double keeps 1e8 to a
    // hundred-millionth.
    static constexpr double kFarthestFilament = 1e8;
    // The first line left out as unreadable: its number from 1, and what made it so.
    struct Unreadable {
        long line = 0; // 0: none
        std::string cause;
    };
    const Unreadable& unreadable() const { return unreadable_; }

    const CellGrid& grid() const { return grid_; }
    // A height in hundredths of a millimetre, as the layers and heights are kept.
    static long key(double z) { return std::lround(z * 100.0); }
    // The drawn layers by height, in hundredths of a millimetre.
    const std::map<long, PrintLayer>& layers() const { return layers_; }
    // Heights of the layers with extruding moves, drawn or not, in hundredths of a millimetre,
    // sorted. Not to be called from two threads at once: the heights noted out of order are
    // sorted in here.
    const std::vector<long>& heights() const {
        if (!unsorted_.empty())
            sortHeights();
        return heights_;
    }
    // The points that the layers' beads hold room for.
    std::size_t reservedPoints() const;
    // Filament pushed by tool while heated and while cold, mm.
    double extruded(int tool) const { return tool == 0 || tool == 1 ? extruded_[tool] : 0.0; }
    double extrudedCold(int tool) const { return tool == 0 || tool == 1 ? cold_[tool] : 0.0; }
    // The temperature a tool was set to when it last pushed filament cold, °C; 0 or less when it
    // was off or never set.
    double coldSetting(int tool) const { return tool == 0 || tool == 1 ? coldSet_[tool] : 0.0; }
    // The lowest temperature a tool must be set to for it to count as heated, °C: the coolest
    // of the usual materials barely flows below it.
    static constexpr double kLowestPrintTemp = 170.0;
    // The filament a tool moved standing still, mm, each with the height in hundredths where
    // it did most: pushed beyond the farthest position it reached (a program's prime only
    // pushes back what it drew back) and beyond what its moves' beads hold (kHeld a mm), summed
    // over the lines while the head keeps its X and Y and over what one layer (kBand) pushes
    // within a bead's width of one place, or what the layer's beads lay there beyond
    // kSquareHolds a square, and drawn back behind the farthest position.
    struct Standing {
        double pushed = 0.0;
        long pushedAt = 0;
        double drawn = 0.0;
        long drawnAt = 0;
    };
    const Standing& standing(int tool) const { return standing_[tool == 1 ? 1 : 0]; }
    // The filament a bead holds, mm a mm of move; what a move pushes beyond it is pushed in one
    // place. The programs lay at most 0.091 (a wide first layer; a bridge's thread 0.054): on
    // 51 prints of 8 models through all three programs with and without raft, supports and
    // wall, no place got any filament beyond even 0.1 a mm.
    static constexpr double kHeld = 0.25;
    // The side of the squares in which what is pushed in one place is summed, mm: a bead's
    // width. A place's sum takes in the squares around it, so pushes up to a bead's width
    // apart always meet.
    static constexpr double kPlace = CellGrid::kCell;
    // How far a tool extrudes above where it started a layer's sums before they start anew, mm:
    // the thinnest layers offered are 0.05 mm, and heights nearer than this are one layer
    // written with other rounding. A lift over a travel pushes nothing; going back down keeps
    // the sums, and they start anew once the tool rises kBand above the lowest height since.
    static constexpr double kBand = 0.04;
    // What the beads of one layer lay in a square of kPlace before it counts as pushed in one
    // place, mm: three beads across it, each as full as a bead holds. The programs' beads, two
    // across a square at 0.091 a mm at most, lay about a tenth there; a line traced over and
    // over lays far more, however little each pass lays.
    static constexpr double kSquareHolds = 3 * kHeld * kPlace;

    // A place the head reached.
    struct Reach {
        bool seen = false;
        double x = 0.0, y = 0.0, z = 0.0;
        long line = 0; // its line, from 1
    };
    // Watches for extruding moves beyond halfX or halfY of the plate's centre or above top
    // (mm; a zero size is not watched): firstOutside() then names the first.
    void watchVolume(double halfX, double halfY, double top);
    const Reach& firstOutside() const { return firstOutside_; }
    // Stops drawing, and drops the layers drawn, once an extruding move lies outside the
    // watched volume or a line is unreadable: the print is then refused by a rule that needs no
    // layer. The heights, the heat, the filament and what is pushed in one place are still
    // followed, for the rules told before it.
    void dropLayersOnceRefused() { dropOnceRefused_ = true; }
    // The highest and the lowest place any move took the nozzle to.
    const Reach& highestMove() const { return highestMove_; }
    const Reach& lowestMove() const { return lowestMove_; }

private:
    void extrude(int tool, double value);
    void draw(int tool, double push);
    void dropLayers();
    // Adds what a move pushes, and what it pushes beyond what its bead holds, to the sums of
    // its layer's places.
    void pushInPlace(int tool, double push, double excess);
    void setZ(double z);
    // Notes a height with extrusion, in or out of order.
    void noteHeight(long key);
    void sortHeights() const;
    class Words;
    // Why the words of a move, or of a new origin, cannot be read: a number that is not
    // finite or lies beyond reach, or a place beyond it; "" when they can.
    std::string unreachable(const Words& words, bool origin) const;
    // Keeps the first unreadable line, with the cause.
    void refuse(const std::string& cause);
    // Keeps the first place that lies outside the watched volume.
    void watch(double x, double y) {
        if (!firstOutside_.seen &&
            ((halfX_ > 0 && halfY_ > 0 && (std::fabs(x) > halfX_ || std::fabs(y) > halfY_)) ||
             (top_ > 0 && z_ > top_)))
            firstOutside_ = {true, x, y, z_};
    }

    CellGrid grid_;
    bool drawing_ = false;
    bool dropOnceRefused_ = false;
    bool heated_[2] = {false, false};
    double setTemp_[2] = {0.0, 0.0}; // what M104/M109 last set, °C
    double coldSet_[2] = {0.0, 0.0};
    int tool_ = 0;
    bool relative_ = false;  // G91: positions are steps
    bool relativeE_ = false; // M83 or G91: filament positions are steps
    double x_ = 0.0;         // the machine's position
    double y_ = 0.0;
    double z_ = 0.0;
    long zKey_ = 0;        // z_ in hundredths of a millimetre, as the layers are kept
    double xOrigin_ = 0.0; // what G92 declared: machine position minus coordinate
    double yOrigin_ = 0.0;
    double zOrigin_ = 0.0;
    bool xSeen_ = false; // X given since the start or the last homing
    bool ySeen_ = false;
    bool fromKnown_ = false; // the current move starts from a known place
    bool moved_ = false;     // the current move lays a bead, not filament standing still
    bool support_ = false;   // the role lines: what is laid now is the program's supports
    double fromX_ = 0.0;     // where the current move started
    double fromY_ = 0.0;
    Cells spare_[2];                    // blank whole cells for each tool's next layer
    std::size_t lastBeads_[2] = {0, 0}; // points of each tool's last layer that it drew on
    bool drew_[2] = {false, false};     // the current move drew with the tool
    // Each tool's open path: its layer and its index in the layer's paths, -1 when none.
    long pathKey_[2] = {0, 0};
    int path_[2] = {-1, -1};
    double filament_[2] = {0.0, 0.0}; // position of each tool's filament, in its coordinate
    double pushed_[2] = {0.0, 0.0};   // farthest position reached, in the same coordinate
    double still_[2] = {0.0, 0.0};    // pushed beyond it since the head last changed X or Y
    double extruded_[2] = {0.0, 0.0};
    double cold_[2] = {0.0, 0.0};
    Standing standing_[2];
    // What a tool pushed on a layer, by square of kPlace: beyond what each move's bead holds,
    // and all it laid. A layer's sums start anew when it extrudes above floor + kBand; the
    // floor follows it down.
    struct Places {
        double floor = -HUGE_VAL;
        std::unordered_map<std::uint64_t, double> beyond;
        std::unordered_map<std::uint64_t, double> laid; // off the grid
        std::vector<double> onGrid;                     // by cell of the grid, when it has one
        std::vector<std::size_t> touched;               // the cells of onGrid laid in
    };
    // What was laid in the square at lattice (col, row): in the grid's cell when it lies on the
    // grid, the fastest, else in the map; nullptr when nothing was and add is false.
    double* laidIn(Places& places, std::int32_t col, std::int32_t row, bool add);
    // Adds what the current move's bead lays to its layer's sums, each square the share of the
    // bead's length that lies in it.
    void layAlong(Places& places, int tool, double push);
    // Adds what a bead lays in the square at lattice (col, row) to its layer's sums.
    void lay(Places& places, int tool, std::int32_t col, std::int32_t row, double filament);
    Places places_[2];
    mutable std::vector<long> heights_;  // sorted
    mutable std::vector<long> unsorted_; // noted below the highest, not yet sorted in
    long lastNoted_ = 0;                 // the height noted last
    bool noted_ = false;                 // a height was noted
    long line_ = 0;                      // lines read
    Unreadable unreadable_;
    bool currentIsNew_ = false; // the layer drawn on was made by this visit
    std::map<long, PrintLayer> layers_;
    PrintLayer* current_ = nullptr;
    long currentKey_ = 0;
    double halfX_ = 0.0; // the watched volume
    double halfY_ = 0.0;
    double top_ = 0.0;
    Reach firstOutside_;
    Reach highestMove_;
    Reach lowestMove_;
};
