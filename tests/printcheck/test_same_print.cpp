// One print, one verdict: what lies in one place is judged, not how the moves that lay it are
// cut. Each row writes a faulty print several ways, all refused, and a sound print beside it the
// same ways, all passed.

#include "printcheck/PrintAudit.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// G-code written move by move, one tool heated, filament counted from zero.
class Gcode {
public:
    Gcode() { text_ = "M104 S220 T0\nM108 T0\nG21\nG90\nG92 E0\n"; }
    // What following beads push per mm of move.
    Gcode& flow(double f) {
        flow_ = f;
        return *this;
    }
    Gcode& z(double height) {
        text_ += "G1 Z" + num(height) + "\n";
        return *this;
    }
    // A travel.
    Gcode& go(double x, double y) {
        text_ += "G1 X" + num(x) + " Y" + num(y) + "\n";
        x_ = x;
        y_ = y;
        return *this;
    }
    // A bead by the flow, or pushing filament mm when that is not negative.
    Gcode& to(double x, double y, double filament = -1) {
        if (filament < 0)
            filament = flow_ * std::hypot(x - x_, y - y_);
        text_ += "G1 X" + num(x) + " Y" + num(y) + " E" + num(e_ += filament) + "\n";
        x_ = x;
        y_ = y;
        return *this;
    }
    // Filament pushed, or drawn back when negative, standing still.
    Gcode& push(double filament) {
        text_ += "G1 E" + num(e_ += filament) + "\n";
        return *this;
    }
    // A filled rectangle: its outline, then lines 0.4 mm apart.
    Gcode& box(double height, double x0, double y0, double x1, double y1) {
        z(height).go(x0, y0).to(x1, y0).to(x1, y1).to(x0, y1).to(x0, y0);
        bool forward = true;
        for (double y = y0 + 0.4; y < y1; y += 0.4, forward = !forward)
            go(forward ? x0 : x1, y).to(forward ? x1 : x0, y);
        return *this;
    }
    Gcode& tower(double z0, double z1, double x0, double y0, double x1, double y1) {
        for (double h = z0; h < z1 + 1e-6; h += 0.2)
            box(h, x0, y0, x1, y1);
        return *this;
    }
    const std::string& text() const { return text_; }

private:
    static std::string num(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6f", v);
        return buf;
    }
    std::string text_;
    double e_ = 0.0;
    double flow_ = 0.0297; // an ordinary bead's
    double x_ = 0.0;
    double y_ = 0.0;
};

PrintShape plate(double x0, double y0, double x1, double y1, double top) {
    PrintPart p;
    p.model = "part.stl";
    p.minX = x0;
    p.minY = y0;
    p.maxX = x1;
    p.maxY = y1;
    p.top = p.printableTop = top;
    p.volume = (x1 - x0) * (y1 - y0) * top;
    PrintShape shape;
    shape.sizeX = 230;
    shape.sizeY = 150;
    shape.sizeZ = 140;
    shape.parts = {p};
    shape.span = shape.tallest = static_cast<float>(top);
    return shape;
}

// "" when the print passes, else the refusal.
std::string verdict(const std::string& gcode, const PrintShape& shape) {
    PrintAudit audit(shape);
    for (std::size_t start = 0; start < gcode.size();) {
        std::size_t end = gcode.find('\n', start);
        end = end == std::string::npos ? gcode.size() : end + 1;
        audit.addLine(gcode.data() + start, end - start);
        start = end;
    }
    std::string error;
    return audit.checkShape(&error) ? "" : error;
}

// A 10 x 10 box to Z 9.9 and a lid over its whole top from Z 10.5, its first layer laid at
// flow; way 1 adds 40 moves of a hundredth of a micrometre, 0.0044 mm of filament in all, at
// its edge.
std::string lid(double flow, int way) {
    Gcode g;
    g.tower(0.3, 9.9, 0, 0, 10, 10).flow(flow).box(10.5, 0, 0, 10, 10);
    if (way == 1) {
        g.go(0.204995, 5);
        for (int k = 0; k < 40; ++k)
            g.to(k % 2 ? 0.204995 : 0.205005, 5, 0.00011);
    }
    return g.flow(0.0297).tower(10.7, 11.9, 0, 0, 10, 10).text();
}

// A beam from X -22 to 22 whose first layer, 0.6 mm over its carriers, lies dense over
// (-20, -14) and (14, 20) and as two threads between: over posts 28 mm apart, or over one
// block. Each thread is one move (way 0), two (1), two broken by a travel (2), or steps of
// 0.5 mm (3).
std::string beam(bool posts, int way) {
    Gcode g;
    if (posts)
        g.tower(0.3, 12.1, -20, -3, -14, 3).tower(0.3, 12.1, 14, -3, 20, 3);
    else
        g.tower(0.3, 12.1, -20, -3, 20, 3);
    g.flow(0.053).box(12.7, -20, -3, -14, 3).box(12.7, 14, -3, 20, 3);
    for (double y : {-2.0, 2.0}) {
        g.go(-20, y);
        if (way == 0) {
            g.to(20, y);
        } else if (way == 1) {
            g.to(0, y).to(20, y);
        } else if (way == 2) {
            g.to(0, y).go(0.2, y).to(20, y);
        } else {
            for (double x = -19.5; x < 20.25; x += 0.5)
                g.to(x, y);
        }
    }
    return g.flow(0.0297).tower(12.9, 15.1, -22, -4, 22, 4).text();
}

// A 10 x 10 box to Z 3.1 and, at its middle, pushes of 0.45 mm with a travel to X 9 between
// them: filament pushed anew, or primes after a retraction (the sound control). Ten at Z 3.1
// (way 0); ten, or forty, with Z alternating 3.10 and 3.11 (1, 2); ten with a lift of 0.4
// mm over the travels (3).
std::string pushes(bool primes, int way) {
    Gcode g;
    g.tower(0.3, 3.1, 0, 0, 10, 10);
    const int count = way == 2 ? 40 : 10;
    for (int k = 0; k < count; ++k) {
        if (way == 1 || way == 2)
            g.z(k % 2 ? 3.11 : 3.1);
        if (way == 3)
            g.z(3.5);
        g.go(9, 5);
        if (way == 3)
            g.z(3.1);
        g.go(5, 5);
        if (primes)
            g.push(-0.45);
        g.push(0.45);
    }
    return g.text();
}

// A 10 x 10 box to Z 0.9 and, on its top layer, filament over the 2 mm from (4, 5) to (6, 5):
// in one move (way 0), or passes to and fro of an equal share (1).
std::string traced(double filament, int passes, int way) {
    Gcode g;
    g.tower(0.3, 0.9, 0, 0, 10, 10).go(4, 5);
    const int moves = way == 0 ? 1 : passes;
    for (int k = 0; k < moves; ++k)
        g.to(k % 2 ? 4 : 6, 5, filament / moves);
    return g.text();
}

// Two 6 x 6 towers to Z 3.1, 4 mm apart, each layer with filament pushed standing still at
// its middle: laid layer by layer (way 0), or one tower after the other (1).
std::string seams(double push, int way) {
    Gcode g;
    const auto layer = [&g, push](double h, double x0) {
        g.box(h, x0, 0, x0 + 6, 6).go(x0 + 3, 3).push(push);
    };
    for (int tower = 0; tower < (way == 0 ? 1 : 2); ++tower) {
        for (double h = 0.3; h < 3.1 + 1e-6; h += 0.2) {
            if (way == 0 || tower == 0)
                layer(h, 0);
            if (way == 0 || tower == 1)
                layer(h, 10);
        }
    }
    return g.text();
}

TEST(SamePrint, TheSamePrintWrittenDifferently) {
    const struct {
        const char* what;
        PrintShape shape;
        int ways;
        std::function<std::string(bool faulty, int way)> print;
        const char* fault; // part of the refusal
    } cases[] = {
        {"a lid 0.6 mm over a whole top laid with ordinary flow, or as a bridge",
         plate(0, 0, 10, 10, 12), 2,
         [](bool faulty, int way) { return lid(faulty ? 0.0297 : 0.053, way); },
         "starts at Z 10.50"},
        {"a beam whose sparse first layer crosses 28 mm of air, or a block",
         plate(-22, -4, 22, 4, 15.2), 4, [](bool faulty, int way) { return beam(faulty, way); },
         "starts at Z 12.70"},
        {"pushes of 0.45 mm in one place, or primes", plate(0, 0, 10, 10, 3.2), 4,
         [](bool faulty, int way) { return pushes(!faulty, way); }, "pushes"},
        {"66 mm of filament on a 2 mm line, or 0.033 mm a mm", plate(0, 0, 10, 10, 1.0), 2,
         [](bool faulty, int way) { return traced(faulty ? 66 : 0.066, 1000, way); }, "pushes"},
        {"48 mm of filament on a 2 mm line, or 0.024 mm a mm", plate(0, 0, 10, 10, 1.0), 2,
         [](bool faulty, int way) { return traced(faulty ? 48 : 0.048, 100, way); }, "pushes"},
        {"filament pushed standing still on every layer of two towers, 0.6 mm or 0.2 mm",
         plate(0, 0, 16, 6, 3.2), 2,
         [](bool faulty, int way) { return seams(faulty ? 0.6 : 0.2, way); }, "pushes"},
    };
    for (const auto& c : cases) {
        for (int way = 0; way < c.ways; ++way) {
            const std::string refused = verdict(c.print(true, way), c.shape);
            EXPECT_NE(refused.find(c.fault), std::string::npos)
                << c.what << ", way " << way << ": " << refused;
            EXPECT_EQ(verdict(c.print(false, way), c.shape), "")
                << c.what << ", sound, way " << way;
        }
    }
}

} // namespace
