#include "engine/PrintAudit.h"

#include "geometry/GcodeParser.h"
#include "geometry/PathUtil.h"

#include <QFile>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace {

// Filament that counts as extruded: above the rounding of the programs' E words.
constexpr double kMinPush = 1e-4;
// Filament a cold tool may push before it counts: a prime of a few hundredths, no print.
constexpr double kColdLimit = 0.05;
// The grid's cell, about a bead wide, and the room it keeps around the plate, mm.
constexpr double kCell = 0.5;
constexpr double kGridMargin = 10.0;
// How far an extruding move may stray beyond the build volume: the rounding of the programs.
constexpr double kVolumeSlack = 0.1;

// The command that starts a line: its letter, upper-cased, and its whole number; false for a
// line without one (a comment, a blank line). rest gets the text after the number.
bool command(std::string_view line, char* letter, int* code, std::string_view* rest) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos || i + 1 >= line.size())
        return false;
    *letter = static_cast<char>(std::toupper(static_cast<unsigned char>(line[i])));
    std::size_t digits = ++i;
    int number = 0;
    while (digits < line.size() && digits - i < 6 &&
           std::isdigit(static_cast<unsigned char>(line[digits])))
        number = number * 10 + (line[digits++] - '0');
    if (digits == i)
        return false;
    *code = number;
    *rest = line.substr(digits);
    return true;
}

const char* toolName(int tool) {
    return tool == 0 ? "T0 (the right extruder)" : "T1 (the left extruder)";
}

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

bool cellSet(const std::vector<std::uint64_t>& cells, int words, int col, int row) {
    return (cells[static_cast<std::size_t>(row) * words + col / 64] >> (col % 64)) & 1u;
}

// Whether any cell of the rectangle (inclusive) is set.
bool anySet(const std::vector<std::uint64_t>& cells, int words, int minCol, int minRow, int maxCol,
            int maxRow) {
    for (int row = minRow; row <= maxRow; ++row) {
        const std::uint64_t* line = &cells[static_cast<std::size_t>(row) * words];
        for (int word = minCol / 64; word <= maxCol / 64; ++word) {
            std::uint64_t bits = line[word];
            if (word == minCol / 64)
                bits &= ~std::uint64_t(0) << (minCol % 64);
            if (word == maxCol / 64 && maxCol % 64 != 63)
                bits &= (std::uint64_t(1) << (maxCol % 64 + 1)) - 1;
            if (bits)
                return true;
        }
    }
    return false;
}

// The cells with a set neighbour (or set themselves), the eight around each counted.
std::vector<std::uint64_t> dilate(const std::vector<std::uint64_t>& cells, int words, int rows) {
    std::vector<std::uint64_t> across(cells.size());
    for (int row = 0; row < rows; ++row) {
        const std::size_t at = static_cast<std::size_t>(row) * words;
        for (int w = 0; w < words; ++w) {
            const std::uint64_t bits = cells[at + w];
            std::uint64_t spread = bits | (bits << 1) | (bits >> 1);
            if (w > 0)
                spread |= cells[at + w - 1] >> 63;
            if (w + 1 < words)
                spread |= cells[at + w + 1] << 63;
            across[at + w] = spread;
        }
    }
    std::vector<std::uint64_t> out(across);
    for (int row = 0; row < rows; ++row) {
        const std::size_t at = static_cast<std::size_t>(row) * words;
        for (int w = 0; w < words; ++w) {
            if (row > 0)
                out[at + w] |= across[at - words + w];
            if (row + 1 < rows)
                out[at + w] |= across[at + words + w];
        }
    }
    return out;
}

} // namespace

PrintAudit::PrintAudit(const PrintShape& shape) : shape_(shape) {
    // The plate and a margin around it: extrusion beyond is reported by the volume check.
    const double width = (shape.sizeX > 0 ? shape.sizeX : 400.0) + 2 * kGridMargin;
    const double depth = (shape.sizeY > 0 ? shape.sizeY : 400.0) + 2 * kGridMargin;
    originX_ = -width / 2;
    originY_ = -depth / 2;
    cols_ = static_cast<int>(std::ceil(width / kCell));
    rows_ = static_cast<int>(std::ceil(depth / kCell));
    words_ = (cols_ + 63) / 64;
}

void PrintAudit::addLine(const char* line, std::size_t size) {
    char letter = 0;
    int code = 0;
    std::string_view rest;
    if (!command(std::string_view(line, size), &letter, &code, &rest))
        return;
    // The preview's reader of parameter words, so that both read a line alike.
    const GcodeWords words(rest);
    double value = 0.0;
    const auto find = [&words, &value](char l) { return words.readParam(l, value); };
    if (letter == 'T') {
        tool_ = code == 1 ? 1 : 0;
        return;
    }
    if (letter == 'M') {
        const int selected = find('T') ? (value == 1 ? 1 : 0) : -1;
        if (code == 104 || code == 109) {
            if (find('S'))
                heated_[selected >= 0 ? selected : tool_] = value > 0;
        } else if ((code == 108 || code == 135) && selected >= 0) {
            tool_ = selected;
        } else if (code == 82) {
            relativeE_ = false;
        } else if (code == 83) {
            relativeE_ = true;
        }
        return;
    }
    if (letter != 'G')
        return;
    if (code == 90) {
        relative_ = relativeE_ = false;
    } else if (code == 91) {
        relative_ = relativeE_ = true;
    } else if (code == 28) {
        const bool axes = words.has('X') || words.has('Y') || words.has('A') || words.has('B');
        // Homing leaves the head where the machine's end stops are: unknown here.
        if (!axes || words.has('X') || words.has('Y')) {
            xSeen_ = ySeen_ = xyKnown_ = false;
            xOrigin_ = yOrigin_ = 0.0;
        }
        if (!axes || words.has('Z')) {
            z_ = 0.0;
            zOrigin_ = 0.0;
        }
    } else if (code == 92) {
        if (find('X'))
            xOrigin_ = x_ - value;
        if (find('Y'))
            yOrigin_ = y_ - value;
        if (find('Z'))
            zOrigin_ = z_ - value;
        const struct {
            char letter;
            int tool;
        } axes[] = {{'E', tool_}, {'A', 0}, {'B', 1}};
        for (const auto& axis : axes) {
            if (find(axis.letter)) {
                // The farthest position keeps its distance ahead of the new coordinate.
                pushed_[axis.tool] += value - filament_[axis.tool];
                filament_[axis.tool] = value;
            }
        }
    } else if (code == 0 || code == 1) {
        const bool known = xyKnown_;
        fromX_ = x_;
        fromY_ = y_;
        const bool hasX = find('X');
        if (hasX)
            x_ = relative_ ? x_ + value : xOrigin_ + value;
        const bool hasY = find('Y');
        if (hasY)
            y_ = relative_ ? y_ + value : yOrigin_ + value;
        moved_ = hasX || hasY;
        // Both axes are known once each has been given since the start or the last homing.
        if (hasX)
            xSeen_ = true;
        if (hasY)
            ySeen_ = true;
        xyKnown_ = xSeen_ && ySeen_;
        fromKnown_ = known;
        if (find('Z'))
            z_ = relative_ ? z_ + value : zOrigin_ + value;
        if (find('E'))
            extrude(tool_, value);
        if (find('A'))
            extrude(0, value);
        if (find('B'))
            extrude(1, value);
    }
}

void PrintAudit::extrude(int tool, double value) {
    const double position = relativeE_ ? filament_[tool] + value : value;
    filament_[tool] = position;
    // Only filament beyond the farthest position is new: a prime after a retraction pushes
    // back what was pulled.
    const double push = position - pushed_[tool];
    if (push <= kMinPush)
        return;
    pushed_[tool] = position;
    (heated_[tool] ? extruded_ : cold_)[tool] += push;
    if (!moved_)
        return;
    layers_.insert(std::lround(z_ * 100.0));
    if (!shape_)
        return;
    if (fromKnown_)
        checkVolume(fromX_, fromY_);
    checkVolume(x_, y_);
    draw(fromX_, fromY_, x_, y_, fromKnown_);
}

void PrintAudit::checkVolume(double x, double y) {
    if (!outside_.empty())
        return;
    const PrintShape& s = *shape_;
    if (s.sizeX > 0 && s.sizeY > 0 &&
        (std::fabs(x) > s.sizeX / 2.0 + kVolumeSlack ||
         std::fabs(y) > s.sizeY / 2.0 + kVolumeSlack)) {
        outside_ = "it extrudes at X " + mm(x) + ", Y " + mm(y) + " (Z " + mm(z_) +
                   "), outside the plate, which reaches X " + mm1(-s.sizeX / 2.0) + " to " +
                   mm1(s.sizeX / 2.0) + " and Y " + mm1(-s.sizeY / 2.0) + " to " +
                   mm1(s.sizeY / 2.0);
    } else if (s.sizeZ > 0 && z_ > s.sizeZ + 1e-3) {
        // Not a hair above: the end code lifts the nozzle to the volume's top, and from any
        // higher layer that is a move down into the print.
        outside_ = "it extrudes at Z " + mm(z_) + ", above the build volume's height of " +
                   mm1(s.sizeZ) + " mm";
    }
}

void PrintAudit::draw(double x0, double y0, double x1, double y1, bool fromKnown) {
    const long key = std::lround(z_ * 100.0);
    if (!current_ || key != currentKey_) {
        Cells& cells = grid_[key];
        if (cells.empty())
            cells.assign(static_cast<std::size_t>(rows_) * words_, 0);
        current_ = &cells;
        currentKey_ = key;
    }
    const auto mark = [this](double x, double y) {
        const double col = std::floor((x - originX_) / kCell);
        const double row = std::floor((y - originY_) / kCell);
        if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
            return;
        const auto c = static_cast<int>(col);
        (*current_)[static_cast<std::size_t>(row) * words_ + c / 64] |= std::uint64_t(1)
                                                                        << (c % 64);
    };
    if (!fromKnown) {
        mark(x1, y1);
        return;
    }
    // Samples half a cell apart touch every cell the line crosses, up to its corners.
    const double length = std::hypot(x1 - x0, y1 - y0);
    const long steps = std::min(1000000L, static_cast<long>(std::ceil(length / (kCell / 2))));
    for (long i = 0; i <= steps; ++i) {
        const double t = steps ? static_cast<double>(i) / steps : 1.0;
        mark(x0 + t * (x1 - x0), y0 + t * (y1 - y0));
    }
}

bool PrintAudit::checkHeat(std::string* error) const {
    for (int tool = 0; tool < 2; ++tool) {
        if (cold_[tool] > kColdLimit) {
            *error = std::string("tool ") + toolName(tool) + " extrudes " + mm(cold_[tool]) +
                     " mm of filament while it is not heated";
            return false;
        }
    }
    return true;
}

std::string PrintAudit::place(int minCol, int minRow, int maxCol, int maxRow) const {
    return "X " + mm1(originX_ + minCol * kCell) + " to " + mm1(originX_ + (maxCol + 1) * kCell) +
           ", Y " + mm1(originY_ + minRow * kCell) + " to " + mm1(originY_ + (maxRow + 1) * kCell);
}

bool PrintAudit::checkIslands(std::string* error) const {
    const PrintShape& s = *shape_;
    const double layer = std::max(s.layerHeight, s.firstLayerHeight);
    // A first layer lies on the plate; the programs lift it a little at most.
    const double plateTop = layer + 0.2;
    // A layer rests on the one below, one layer height lower, with room for rounding and for
    // the gap that the programs leave between their supports and the part they carry (0.6 mm
    // from layer to layer at the usual heights).
    const double gap = layer + 0.35;
    // A raft's own layers are thicker, and the models' first layer keeps a gap above it.
    const double raftTop = s.raftLift > 0 ? s.raftLift + layer + 0.2 : 2.0 + layer;
    const double raftGap = 1.2;
    std::vector<std::uint64_t> visited;
    std::vector<int> stack;
    std::vector<int> island;
    for (auto it = grid_.begin(); it != grid_.end(); ++it) {
        const double z = it->first / 100.0;
        if (z <= plateTop)
            continue;
        const double reach = s.raft && z <= raftTop ? raftGap : gap;
        const Cells& cells = it->second;
        Cells below(cells.size(), 0);
        for (auto lower = grid_.lower_bound(std::lround((z - reach) * 100.0)); lower != it;
             ++lower) {
            for (std::size_t w = 0; w < below.size(); ++w)
                below[w] |= lower->second[w];
        }
        const Cells carried = dilate(below, words_, rows_);
        bool all = true;
        for (std::size_t w = 0; w < cells.size() && all; ++w)
            all = (cells[w] & ~carried[w]) == 0;
        if (all)
            continue;
        visited.assign(cells.size(), 0);
        for (std::size_t w = 0; w < cells.size(); ++w) {
            std::uint64_t loose = cells[w] & ~carried[w] & ~visited[w];
            while (loose) {
                const int bit = __builtin_ctzll(loose);
                loose &= loose - 1;
                const int start = static_cast<int>(w % words_) * 64 + bit;
                const int startRow = static_cast<int>(w / words_);
                if (cellSet(visited, words_, start, startRow))
                    continue;
                // The island of the loose cell, eight neighbours to a cell.
                bool held = false;
                island.clear();
                stack.assign(1, startRow * cols_ + start);
                visited[w] |= std::uint64_t(1) << bit;
                while (!stack.empty()) {
                    const int cell = stack.back();
                    stack.pop_back();
                    island.push_back(cell);
                    const int row = cell / cols_;
                    const int col = cell % cols_;
                    held = held || cellSet(carried, words_, col, row);
                    for (int dr = -1; dr <= 1; ++dr) {
                        for (int dc = -1; dc <= 1; ++dc) {
                            const int r = row + dr;
                            const int c = col + dc;
                            if (r < 0 || c < 0 || r >= rows_ || c >= cols_ ||
                                !cellSet(cells, words_, c, r) || cellSet(visited, words_, c, r))
                                continue;
                            visited[static_cast<std::size_t>(r) * words_ + c / 64] |=
                                std::uint64_t(1) << (c % 64);
                            stack.push_back(r * cols_ + c);
                        }
                    }
                }
                if (held)
                    continue;
                int minCol = cols_, minRow = rows_, maxCol = -1, maxRow = -1;
                for (int cell : island) {
                    minCol = std::min(minCol, cell % cols_);
                    maxCol = std::max(maxCol, cell % cols_);
                    minRow = std::min(minRow, cell / cols_);
                    maxRow = std::max(maxRow, cell / cols_);
                }
                // The nearest extrusion under the island, to say how far it would fall.
                std::string under = "nothing under it";
                for (auto lower = std::make_reverse_iterator(it); lower != grid_.rend(); ++lower) {
                    if (anySet(lower->second, words_, std::max(minCol - 1, 0),
                               std::max(minRow - 1, 0), std::min(maxCol + 1, cols_ - 1),
                               std::min(maxRow + 1, rows_ - 1))) {
                        under = "the nearest extrusion under it " + mm(z - lower->first / 100.0) +
                                " mm lower, at Z " + mm(lower->first / 100.0);
                        break;
                    }
                }
                const PrintPart* thin = thinPartAround(minCol, minRow, maxCol, maxRow);
                if (thin) {
                    *error = partName(*thin) +
                             " is too thin to print: no section of it is wide "
                             "enough for the program's beads, which it prints "
                             "only in pieces, in the air from Z " +
                             mm(z);
                    return false;
                }
                *error = "the part at " + place(minCol, minRow, maxCol, maxRow) + " starts at Z " +
                         mm(z) + " with " + under +
                         ": it would be printed in the air (add supports)";
                return false;
            }
        }
    }
    return true;
}

std::optional<long> PrintAudit::highestIn(double minX, double minY, double maxX,
                                          double maxY) const {
    const int minCol = std::max(0, static_cast<int>(std::floor((minX - originX_) / kCell)) - 1);
    const int minRow = std::max(0, static_cast<int>(std::floor((minY - originY_) / kCell)) - 1);
    const int maxCol =
        std::min(cols_ - 1, static_cast<int>(std::floor((maxX - originX_) / kCell)) + 1);
    const int maxRow =
        std::min(rows_ - 1, static_cast<int>(std::floor((maxY - originY_) / kCell)) + 1);
    if (minCol > maxCol || minRow > maxRow)
        return std::nullopt;
    for (auto it = grid_.rbegin(); it != grid_.rend(); ++it) {
        if (anySet(it->second, words_, minCol, minRow, maxCol, maxRow))
            return it->first;
    }
    return std::nullopt;
}

std::string PrintAudit::partName(const PrintPart& part) {
    return "the part at X " + mm1(part.minX) + " to " + mm1(part.maxX) + ", Y " + mm1(part.minY) +
           " to " + mm1(part.maxY) + " of " + part.model;
}

const PrintPart* PrintAudit::thinPartAround(int minCol, int minRow, int maxCol, int maxRow) const {
    const double margin = 2 * kCell;
    for (const PrintPart& part : shape_->parts) {
        if (part.required() && !part.printable() &&
            originX_ + minCol * kCell >= part.minX - margin &&
            originX_ + (maxCol + 1) * kCell <= part.maxX + margin &&
            originY_ + minRow * kCell >= part.minY - margin &&
            originY_ + (maxRow + 1) * kCell <= part.maxY + margin)
            return &part;
    }
    return nullptr;
}

bool PrintAudit::checkParts(std::string* error) const {
    const PrintShape& s = *shape_;
    const double layer = std::max(s.layerHeight, s.firstLayerHeight);
    const double highest = *layers_.rbegin() / 100.0;
    if (s.parts.empty()) {
        if (highest < s.tallest - layer - 0.1) {
            *error = "the print ends at Z " + mm(highest) + " but the models are " + mm(s.tallest) +
                     " mm high";
            return false;
        }
        return true;
    }
    const double lift = s.raft ? s.raftLift : 0.0;
    for (const PrintPart& part : s.parts) {
        if (!part.required())
            continue;
        const std::string where = partName(part);
        const std::optional<long> top = highestIn(part.minX, part.minY, part.maxX, part.maxY);
        if (!top) {
            *error = where + (part.printable()
                                  ? " is not printed at all"
                                  : " is too thin to print: no section of it is wide enough "
                                    "for the program's beads, and the program left it out");
            return false;
        }
        if (part.printable() && *top / 100.0 < part.printableTop + lift - layer - 0.1) {
            *error = "the print ends at Z " + mm(*top / 100.0) + " over " + where +
                     ", which can be printed up to Z " + mm(part.printableTop + lift);
            return false;
        }
    }
    return true;
}

bool PrintAudit::checkShape(std::string* error) const {
    if (!shape_) {
        *error = "the audit was given no shape";
        return false;
    }
    const PrintShape& s = *shape_;
    if (layers_.empty()) {
        *error = "no layer is extruded";
        return false;
    }
    if (!outside_.empty()) {
        *error = outside_;
        return false;
    }
    const double layer = std::max(s.layerHeight, s.firstLayerHeight);
    const double lowest = *layers_.begin() / 100.0;
    const double highest = *layers_.rbegin() / 100.0;
    // A raft's layers and the gap above them, as thick as the programs make them.
    // raftLift is the least a raft lifts the models: the programs round it up to their layers.
    const double raftAllowance = s.raft ? std::max(2.0, 2.0 * s.raftLift) : 0.0;
    if (lowest > layer + 0.2) {
        *error = "the first extruded layer lies at Z " + mm(lowest) + ", not on the plate" +
                 (s.raft ? " (the program made no raft under the models; a model thinner "
                           "than two layers gets none: slice it without a raft)"
                         : "");
        return false;
    }
    if (!checkIslands(error) || !checkParts(error))
        return false;
    if (highest > s.span + raftAllowance + layer + 0.1) {
        *error = "the print rises to Z " + mm(highest) + " but the models reach only " +
                 mm(s.span) + " mm" + (s.raft ? " and a raft" : "");
        return false;
    }
    return true;
}

bool PrintAudit::auditFile(const QString& path, const PrintShape* shape, std::string* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = "cannot read " + toNativePath(path) + ": " + toNativePath(file.errorString());
        return false;
    }
    PrintAudit audit = shape ? PrintAudit(*shape) : PrintAudit();
    char line[4096];
    for (;;) {
        const qint64 n = file.readLine(line, sizeof line);
        if (n <= 0)
            break;
        audit.addLine(line, static_cast<std::size_t>(n));
    }
    if (file.error() != QFile::NoError) {
        *error = "cannot read " + toNativePath(path) + ": " + toNativePath(file.errorString());
        return false;
    }
    std::string fault;
    if (!audit.checkHeat(&fault) || (shape && !audit.checkShape(&fault))) {
        *error = "the print " + toNativePath(path) + " would fail on the printer: " + fault;
        return false;
    }
    return true;
}
