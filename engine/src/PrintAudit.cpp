/*
 * Replays a G-code file in a small model of the printer and judges whether the result could be
 * printed. auditFile feeds every line to addLine, which tracks modes, height, current tool and
 * heater targets and passes filament moves to extrude. That sorts new filament into heated and
 * cold totals per tool and collects the heights printed at. The verdicts of checkHeat and
 * checkShape are meaningful only after the whole file has been fed, since they read those totals.
 */
#include "engine/src/PrintAudit.h"

#include "geometry/PathUtil.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Filament that counts as extruded: above the rounding of the programs' E words.
constexpr double kMinPush = 1e-4;
// Filament a cold tool may push before it counts: a prime of a few hundredths, no print.
constexpr double kColdLimit = 0.05;

// One letter with the text up to the next blank or comment. number is false for a bare letter or
// when anything follows the digits, as in "X1a", and addLine then ignores the value.
struct Word {
    char letter;
    double value;
    bool number;
};

// The words of a line without its comment (after ";" or inside parentheses).
std::vector<Word> words(const char* line, std::size_t size) {
    std::vector<Word> out;
    std::size_t i = 0;
    while (i < size) {
        const char c = line[i];
        if (c == ';')
            break;
        if (c == '(') {
            // An unclosed parenthesis drops the rest of the line: i runs to size and the outer
            // loop ends.
            while (i < size && line[i] != ')')
                ++i;
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        char buf[48];
        std::size_t n = 0;
        ++i;
        while (i < size && n + 1 < sizeof buf && line[i] != ' ' && line[i] != '\t' &&
               line[i] != '\r' && line[i] != '\n' && line[i] != ';' && line[i] != '(')
            buf[n++] = line[i++];
        buf[n] = '\0';
        char* end = nullptr;
        const double v = std::strtod(buf, &end);
        out.push_back({static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c), v,
                       n > 0 && end == buf + n});
    }
    return out;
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
    const std::vector<Word> w = words(line, size);
    if (w.empty() || !w[0].number)
        return;
    const char letter = w[0].letter;
    const int code = static_cast<int>(w[0].value);
    const auto find = [&w](char l) -> const Word* {
        for (std::size_t k = 1; k < w.size(); ++k) {
            if (w[k].letter == l && w[k].number)
                return &w[k];
        }
        return nullptr;
    };
    if (letter == 'T') {
        tool_ = code == 1 ? 1 : 0;
        return;
    }
    if (letter == 'M') {
        const Word* t = find('T');
        if (code == 104 || code == 109) {
            const Word* s = find('S');
            // Without a T word the command concerns the current tool. heated_ records that the
            // last target was above zero, not that the temperature was reached, and a command
            // without S leaves it alone.
            const int tool = t ? (t->value == 1 ? 1 : 0) : tool_;
            if (s)
                heated_[tool] = s->value > 0;
        } else if ((code == 108 || code == 135) && t) {
            tool_ = t->value == 1 ? 1 : 0;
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
        // G90 and G91 switch the filament axes along with the others, so a file that wants them to
        // differ must send M82 or M83 afterwards.
        relative_ = relativeE_ = false;
    } else if (code == 91) {
        relative_ = relativeE_ = true;
    } else if (code == 28) {
        if (w.size() == 1 || find('Z')) {
            z_ = 0.0;
            zOrigin_ = 0.0;
        }
    } else if (code == 92) {
        // z_ stays the real height and only the origin moves: at 5 mm, G92 Z0 sets the origin to
        // 5, and a later absolute Z0.2 means 5.2.
        if (const Word* z = find('Z'))
            zOrigin_ = z_ - z->value;
        const struct {
            char letter;
            int tool;
        } axes[] = {{'E', tool_}, {'A', 0}, {'B', 1}};
        for (const auto& axis : axes) {
            if (const Word* e = find(axis.letter)) {
                // The farthest position keeps its distance ahead of the new coordinate.
                pushed_[axis.tool] += e->value - filament_[axis.tool];
                // Must follow the shift above, which needs the old position. At 98 with the
                // farthest at 100, E0 moves the farthest to 2, so the next 2 mm still count as
                // filament pushed back.
                filament_[axis.tool] = e->value;
            }
        }
    } else if (code == 0 || code == 1) {
        const bool hasXY = find('X') || find('Y');
        // Z comes before the filament words because extrude files the layer under z_, which has to
        // be the height this move ends at.
        if (const Word* z = find('Z'))
            z_ = relative_ ? z_ + z->value : zOrigin_ + z->value;
        if (const Word* e = find('E'))
            extrude(tool_, e->value, hasXY);
        if (const Word* a = find('A'))
            extrude(0, a->value, hasXY);
        if (const Word* b = find('B'))
            extrude(1, b->value, hasXY);
    }
}

// Advances one tool's filament position, which retractions lower, and counts only what passes
// pushed_, the farthest position so far. From 100, a retraction to 98 and a move to 101 add 1 mm,
// not 3.
void PrintAudit::extrude(int tool, double value, bool hasXY) {
    const double position = relativeE_ ? filament_[tool] + value : value;
    filament_[tool] = position;
    // Only filament beyond the farthest position is new: a prime after a retraction pushes
    // back what was pulled.
    const double push = position - pushed_[tool];
    // pushed_ stays put here, so steps too small to count alone add up until together they exceed
    // kMinPush.
    if (push <= kMinPush)
        return;
    pushed_[tool] = position;
    (heated_[tool] ? extruded_ : cold_)[tool] += push;
    // Filament pushed without X or Y, such as a prime on the spot, makes no layer. Whole
    // hundredths of a millimetre let heights that differ only by rounding share one entry: 0.3 is
    // stored as 30.
    if (hasXY)
        layers_.insert(std::lround(z_ * 100.0));
}

// The limit applies to each tool's total over the whole file, so several small cold primes can
// exceed it together.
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

// Compares the printed heights with the models' in order: start, gaps, then top, and reports the
// first fault. Layers of 0.2 mm with a first one of 0.3 give layer = 0.3, so the print must start
// by 0.5 mm, leave no gap above 1.0 mm and end at most 0.4 mm below the tallest model.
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
    // Starting from the lowest layer makes the first gap zero; the walk relies on layers_ being in
    // ascending order.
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
    // The upper bound uses span where the lower one uses tallest, and only this bound needs the
    // raft allowance, since a raft can only raise the top.
    if (highest > shape.span + raftAllowance + layer + 0.1) {
        *error = "the print rises to Z " + mm(highest) + " but the models reach only " +
                 mm(shape.span) + " mm" + (shape.raft ? " and a raft" : "");
        return false;
    }
    return true;
}

// A null shape skips the height checks and leaves the heat check alone. Heat is judged first, so
// its fault is the one reported when both fail. error is written only on failure.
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
    // readLine ends the loop in the same way at the end of the file and on a read error; without
    // this test a half-read file would be judged as if complete.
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
