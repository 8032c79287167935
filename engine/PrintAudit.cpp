#include "engine/PrintAudit.h"

#include "geometry/GcodeParser.h"
#include "geometry/PathUtil.h"

#include <QFile>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

// Filament that counts as extruded: above the rounding of the programs' E words.
constexpr double kMinPush = 1e-4;
// Filament a cold tool may push before it counts: a prime of a few hundredths, no print.
constexpr double kColdLimit = 0.05;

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

} // namespace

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
        if (!(find('X') || find('Y') || find('A') || find('B')) || find('Z')) {
            z_ = 0.0;
            zOrigin_ = 0.0;
        }
    } else if (code == 92) {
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
        const bool hasXY = words.has('X') || words.has('Y');
        if (find('Z'))
            z_ = relative_ ? z_ + value : zOrigin_ + value;
        if (find('E'))
            extrude(tool_, value, hasXY);
        if (find('A'))
            extrude(0, value, hasXY);
        if (find('B'))
            extrude(1, value, hasXY);
    }
}

void PrintAudit::extrude(int tool, double value, bool hasXY) {
    const double position = relativeE_ ? filament_[tool] + value : value;
    filament_[tool] = position;
    // Only filament beyond the farthest position is new: a prime after a retraction pushes
    // back what was pulled.
    const double push = position - pushed_[tool];
    if (push <= kMinPush)
        return;
    pushed_[tool] = position;
    (heated_[tool] ? extruded_ : cold_)[tool] += push;
    if (hasXY)
        layers_.insert(std::lround(z_ * 100.0));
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

bool PrintAudit::checkShape(const PrintShape& shape, std::string* error) const {
    if (layers_.empty()) {
        *error = "no layer is extruded";
        return false;
    }
    const double layer = std::max(shape.layerHeight, shape.firstLayerHeight);
    const double lowest = *layers_.begin() / 100.0;
    const double highest = *layers_.rbegin() / 100.0;
    // A raft's layers and the gap above them, as thick as the programs make them.
    const double raftAllowance = shape.raft ? 2.0 : 0.0;
    if (lowest > layer + 0.2) {
        *error = "the first extruded layer lies at Z " + mm(lowest) + ", not on the plate" +
                 (shape.raft ? " (the program made no raft under the models; a model thinner "
                               "than two layers gets none: slice it without a raft)"
                             : "");
        return false;
    }
    long below = *layers_.begin();
    for (long z : layers_) {
        if ((z - below) / 100.0 > 2.0 * layer + 0.4) {
            *error = "the layer at Z " + mm(z / 100.0) + " is printed in the air, " +
                     mm((z - below) / 100.0) + " mm above the one below it";
            return false;
        }
        below = z;
    }
    if (highest < shape.tallest - layer - 0.1) {
        *error = "the print ends at Z " + mm(highest) + " but the models are " + mm(shape.tallest) +
                 " mm high";
        return false;
    }
    if (highest > shape.span + raftAllowance + layer + 0.1) {
        *error = "the print rises to Z " + mm(highest) + " but the models reach only " +
                 mm(shape.span) + " mm" + (shape.raft ? " and a raft" : "");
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
    PrintAudit audit;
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
    if (!audit.checkHeat(&fault) || (shape && !audit.checkShape(*shape, &fault))) {
        *error = "the print " + toNativePath(path) + " would fail on the printer: " + fault;
        return false;
    }
    return true;
}
