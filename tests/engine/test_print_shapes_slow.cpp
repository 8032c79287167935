// What the three real programs make of models made elsewhere, through slice-run as a user runs
// it: tops that end in a point print to where the models can carry a bead, and each of the jobs
// that used to be written as done while the print would fail is refused with its cause, or,
// with supports, printed soundly.

#include "EngineLayoutUtil.h"
#include "EngineTestUtil.h"
#include "engine/Engine.h"
#include "engine/S3rEngine.h"
#include "engine/SkfEngine.h"
#include "engine/ZkEngine.h"
#include "geometry/Mesh.h"
#include "geometry/MeshInstance.h"
#include "geometry/ModelLoader.h"
#include "printcheck/PrintPart.h"
#include "scene/interface/ManagerFactory.h"
#include "scene/interface/ModelManager.h"

#include <QProcess>
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Facet = std::array<double, 9>;
constexpr double kPi = 3.14159265358979323846;

std::string stl(const std::vector<Facet>& facets) {
    std::ostringstream text;
    text << "solid shape\n";
    for (const Facet& f : facets) {
        text << " facet normal 0 0 0\n  outer loop\n";
        for (int k = 0; k < 3; ++k)
            text << "   vertex " << f[3 * k] << " " << f[3 * k + 1] << " " << f[3 * k + 2] << "\n";
        text << "  endloop\n endfacet\n";
    }
    text << "endsolid shape\n";
    return text.str();
}

// The solid swept by the closed profile of (radius, z) points, counter-clockwise in the
// radius-z plane, turned n times round the axis through (cx, cy).
std::vector<Facet> revolve(const std::vector<std::array<double, 2>>& profile, int n, double cx = 0,
                           double cy = 0) {
    std::vector<Facet> facets;
    const auto at = [&](const std::array<double, 2>& p, int k) {
        const double a = 2 * kPi * k / n;
        return std::array<double, 3>{cx + p[0] * std::cos(a), cy + p[0] * std::sin(a), p[1]};
    };
    for (size_t i = 0; i < profile.size(); ++i) {
        const auto& p = profile[i];
        const auto& q = profile[(i + 1) % profile.size()];
        for (int k = 0; k < n; ++k) {
            const auto a = at(p, k), b = at(p, k + 1), c = at(q, k + 1), d = at(q, k);
            if (p[0] > 0)
                facets.push_back({a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]});
            if (q[0] > 0)
                facets.push_back({a[0], a[1], a[2], c[0], c[1], c[2], d[0], d[1], d[2]});
        }
    }
    return facets;
}

std::vector<Facet> box(double x0, double y0, double z0, double x1, double y1, double z1) {
    const double p[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                            {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                              {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::vector<Facet> facets;
    for (const auto& f : faces) {
        Facet facet;
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                facet[3 * k + c] = p[f[k]][c];
        facets.push_back(facet);
    }
    return facets;
}

std::vector<Facet> shifted(std::vector<Facet> facets, double dx, double dy, double dz = 0) {
    for (Facet& f : facets) {
        for (int k = 0; k < 3; ++k) {
            f[3 * k] += dx;
            f[3 * k + 1] += dy;
            f[3 * k + 2] += dz;
        }
    }
    return facets;
}

std::vector<Facet> operator+(std::vector<Facet> a, const std::vector<Facet>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A square pyramid of base side s and height h, and a prism of triangular section lying on a
// side face: a roof of width w, height h and length l.
std::vector<Facet> pyramid(double s, double h) {
    const double r = s / 2;
    return {{-r, -r, 0, r, r, 0, r, -r, 0}, {-r, -r, 0, -r, r, 0, r, r, 0},
            {-r, -r, 0, r, -r, 0, 0, 0, h}, {r, -r, 0, r, r, 0, 0, 0, h},
            {r, r, 0, -r, r, 0, 0, 0, h},   {-r, r, 0, -r, -r, 0, 0, 0, h}};
}

std::vector<Facet> roof(double w, double h, double l) {
    const double x = w / 2, y = l / 2;
    return {{-x, -y, 0, x, -y, 0, 0, -y, h}, {-x, y, 0, 0, y, h, x, y, 0},
            {-x, -y, 0, x, y, 0, x, -y, 0},  {-x, -y, 0, -x, y, 0, x, y, 0},
            {x, -y, 0, x, y, 0, 0, -y, h},   {x, y, 0, 0, y, h, 0, -y, h},
            {0, -y, h, -x, y, 0, -x, -y, 0}, {0, -y, h, 0, y, h, -x, y, 0}};
}

// Turned by degrees in the plane of axes a and b (0 X, 1 Y, 2 Z): a towards b.
std::vector<Facet> turned(std::vector<Facet> facets, double degrees, int a, int b) {
    const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    for (Facet& f : facets) {
        for (int k = 0; k < 3; ++k) {
            const double u = f[3 * k + a], v = f[3 * k + b];
            f[3 * k + a] = u * c - v * s;
            f[3 * k + b] = u * s + v * c;
        }
    }
    return facets;
}

// Turned by degrees about the X axis: Y towards Z.
std::vector<Facet> turnedAboutX(std::vector<Facet> facets, double degrees) {
    return turned(std::move(facets), degrees, 1, 2);
}

// Moved up or down so that the lowest corner lies exactly on the plate, as the scene's check
// wants it, and by (dx, dy) across it.
std::vector<Facet> onPlate(std::vector<Facet> facets, double dx = 0, double dy = 0) {
    double low = facets.front()[2];
    for (const Facet& f : facets)
        low = std::min({low, f[2], f[5], f[8]});
    for (Facet& f : facets) {
        for (int k = 0; k < 3; ++k) {
            f[3 * k] += dx;
            f[3 * k + 1] += dy;
            f[3 * k + 2] -= low;
        }
    }
    return facets;
}

// Each corner rounded to a millionth of a millimetre, so that the corners of a turned seam,
// a rounding apart, are written as one.
std::vector<Facet> snapped(std::vector<Facet> facets) {
    for (Facet& f : facets)
        for (double& v : f)
            v = std::round(v * 1e6) / 1e6 + 0.0; // + 0.0: no negative zero
    return facets;
}

// The same shell wound inside out: every facet's order of corners reversed.
std::vector<Facet> insideOut(std::vector<Facet> facets) {
    for (Facet& f : facets)
        for (int c = 0; c < 3; ++c)
            std::swap(f[c], f[6 + c]);
    return facets;
}

using Polygon = std::vector<std::array<double, 2>>;

Polygon circle(double r, int n, double cx = 0, double cy = 0) {
    Polygon points;
    for (int k = 0; k < n; ++k)
        points.push_back({cx + r * std::cos(2 * kPi * k / n), cy + r * std::sin(2 * kPi * k / n)});
    return points;
}

Polygon square(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The upright walls over a counter-clockwise polygon from z0 to z1, facing out of it or into it.
std::vector<Facet> walls(const Polygon& poly, double z0, double z1, bool out) {
    std::vector<Facet> facets;
    for (size_t i = 0; i < poly.size(); ++i) {
        const auto& a = poly[i];
        const auto& b = poly[(i + 1) % poly.size()];
        const Facet lower{a[0], a[1], z0, b[0], b[1], z0, b[0], b[1], z1};
        const Facet upper{a[0], a[1], z0, b[0], b[1], z1, a[0], a[1], z1};
        facets.push_back(lower);
        facets.push_back(upper);
    }
    return out ? facets : insideOut(facets);
}

// A counter-clockwise polygon at height z closed by a fan from centre, which must see every
// corner; facing up or down.
std::vector<Facet> fan(const Polygon& poly, double z, bool up, std::array<double, 2> centre) {
    std::vector<Facet> facets;
    for (size_t i = 0; i < poly.size(); ++i) {
        const auto& a = poly[i];
        const auto& b = poly[(i + 1) % poly.size()];
        facets.push_back({centre[0], centre[1], z, a[0], a[1], z, b[0], b[1], z});
    }
    return up ? facets : insideOut(facets);
}

std::array<double, 2> meanOf(const Polygon& poly) {
    std::array<double, 2> mean{0, 0};
    for (const auto& p : poly)
        mean = {mean[0] + p[0] / poly.size(), mean[1] + p[1] / poly.size()};
    return mean;
}

// A counter-clockwise polygon extruded from z0 to z1, its ends fans from centre.
std::vector<Facet> prism(const Polygon& poly, double z0, double z1,
                         std::optional<std::array<double, 2>> centre = std::nullopt) {
    const std::array<double, 2> c = centre ? *centre : meanOf(poly);
    return walls(poly, z0, z1, true) + fan(poly, z1, true, c) + fan(poly, z0, false, c);
}

// The flat ring at height z between two counter-clockwise polygons of as many corners, the
// inner one's corners inward of the outer's, facing up or down.
std::vector<Facet> ring(const Polygon& outer, const Polygon& inner, double z, bool up) {
    std::vector<Facet> facets;
    for (size_t i = 0; i < outer.size(); ++i) {
        const size_t j = (i + 1) % outer.size();
        facets.push_back({outer[i][0], outer[i][1], z, outer[j][0], outer[j][1], z, inner[j][0],
                          inner[j][1], z});
        facets.push_back({outer[i][0], outer[i][1], z, inner[j][0], inner[j][1], z, inner[i][0],
                          inner[i][1], z});
    }
    return up ? facets : insideOut(facets);
}

// The solid between two such polygons from z0 to z1: a washer, or a plate with a hole.
std::vector<Facet> tube(const Polygon& outer, const Polygon& inner, double z0, double z1) {
    return walls(outer, z0, z1, true) + walls(inner, z0, z1, false) + ring(outer, inner, z1, true) +
           ring(outer, inner, z0, false);
}

// An ellipsoid of radii (rxy, rxy, rz) about (cx, cy, cz), cut flat by the plate.
std::vector<Facet> ellipsoid(double rxy, double rz, double cx, double cy, double cz) {
    std::vector<std::array<double, 2>> profile;
    const int steps = 24;
    for (int k = 0; k <= steps; ++k) {
        // The poles exactly on the axis, so that no sliver of a facet closes them.
        const double r = k == 0 || k == steps ? 0 : rxy * std::sin(kPi * k / steps);
        const double z = cz - rz * std::cos(kPi * k / steps);
        if (z < 0)
            continue;
        if (profile.empty() && k > 0) {
            profile.push_back({0, 0});
            profile.push_back({rxy * std::sqrt(1 - cz * cz / (rz * rz)), 0});
        }
        profile.push_back({r, z});
    }
    return snapped(revolve(profile, 48, cx, cy));
}

// A T of 4 mm column and 34 mm arms, 23 high and 10 deep, standing on the plate.
std::vector<Facet> tee() {
    const Polygon profile{{-2, 0},  {2, 0},    {2, 20},   {17, 20},
                          {17, 23}, {-17, 23}, {-17, 20}, {-2, 20}};
    return onPlate(turnedAboutX(prism(profile, -5, 5, {{0, 20.5}}), 90));
}

// A keyboard's keycap upside up: a hollow cap 18 mm square and 8 high, open below, with
// walls and roof 1.2 thick, and a cross stem of arms 4.4 by 1.2 hanging from the roof down to
// gap above the plate.
std::vector<Facet> keycap(double gap) {
    const Polygon outer = square(-9, -9, 9, 9), inner = square(-7.8, -7.8, 7.8, 7.8);
    const Polygon stem{{2.2, -0.6},  {2.2, 0.6},   {0.6, 0.6},  {0.6, 2.2},
                       {-0.6, 2.2},  {-0.6, 0.6},  {-2.2, 0.6}, {-2.2, -0.6},
                       {-0.6, -0.6}, {-0.6, -2.2}, {0.6, -2.2}, {0.6, -0.6}};
    // The stem reaches into the roof, so that no face of it lies in the ceiling's plane.
    return walls(outer, 0, 8, true) + fan(outer, 8, true, {0, 0}) + walls(inner, 0, 6.8, false) +
           fan(inner, 6.8, false, {0, 0}) + ring(outer, inner, 0, false) + prism(stem, gap, 7.4);
}

// The facets of a model file; none when it cannot be read.
std::vector<Facet> readFacets(const std::string& path) {
    const QSharedPointer<Mesh> mesh = ModelLoader::load(path, nullptr, nullptr);
    std::vector<Facet> facets;
    for (uint32_t f = 0; mesh && f < mesh->faceCount(); ++f) {
        Facet facet;
        for (int k = 0; k < 3; ++k) {
            const Vec3 p = mesh->vertex(mesh->indices[3 * f + k]);
            facet[3 * k] = p.x;
            facet[3 * k + 1] = p.y;
            facet[3 * k + 2] = p.z;
        }
        facets.push_back(facet);
    }
    return facets;
}

struct SliceRunResult {
    int code = -1;
    std::string output; // standard output and error
};

SliceRunResult sliceRun(const std::vector<QString>& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args;
    for (const QString& a : arguments)
        args << a;
    process.start(ULM_SLICE_RUN, args);
    process.waitForFinished(-1);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAll().toStdString()};
}

// The highest extruding move whose ends lie over the box (x0, y0)-(x1, y1), grown by 1 mm.
float topOver(const std::vector<GcodePoint>& points, float x0, float y0, float x1, float y1) {
    float top = -1;
    const auto over = [&](const GcodePoint& p) {
        return p.x >= x0 - 1 && p.x <= x1 + 1 && p.y >= y0 - 1 && p.y <= y1 + 1;
    };
    for (size_t i = 1; i < points.size(); ++i) {
        const GcodePoint& p = points[i];
        const GcodePoint& before = points[i - 1];
        if (p.extruderCode == before.extruderCode && p.extrusion > before.extrusion + 1e-6 &&
            over(p) && over(before))
            top = std::max(top, p.z);
    }
    return top;
}

// Pointed and tapering tops print, on every engine and with a raft, and end within one layer
// of the height up to which the models can carry a bead. The six stand on one plate, apart,
// so that one slice a case judges them all.
TEST(PrintShapes, PointedTopsPrintToTheHeightTheModelsCarry) {
    TestDir dir;
    graph::ManagerFactory factory;
    graph::ModelManager* models = factory.createModelManager();
    std::vector<std::array<double, 2>> sphere{{0, 0}};
    for (int k = 1; k < 24; ++k)
        sphere.push_back({10 * std::sin(kPi * k / 24), 10 - 10 * std::cos(kPi * k / 24)});
    sphere.push_back({0, 20});
    const struct {
        const char* name;
        std::vector<Facet> facets;
    } shapes[] = {
        {"cone", revolve({{0, 0}, {12.5, 0}, {0, 25}}, 48, -70, -35)},
        {"pyramid", shifted(pyramid(25, 25), -20, -35)},
        {"spire", revolve({{0, 0}, {3, 0}, {0, 30}}, 32, 25, -35)},
        {"roof", shifted(roof(20, 10, 30), 70, -35)},
        {"chamfer", revolve({{0, 0}, {10, 0}, {10, 15}, {5, 20}, {0, 20}}, 48, -45, 35)},
        {"sphere", revolve(sphere, 48, 15, 35)},
    };
    std::vector<QString> files;
    std::vector<PrintPart> parts;
    for (const auto& shape : shapes) {
        const std::string path = dir.write(std::string(shape.name) + ".stl", stl(shape.facets));
        graph::MeshId* id = models->loadModel(QString::fromStdString(path), nullptr, nullptr);
        ASSERT_NE(id, nullptr) << shape.name;
        MeshInstance placed;
        ASSERT_EQ(models->getModelMesh(&placed, id), 0);
        const std::vector<PrintPart> found = findPrintParts(*placed.mesh, placed.matrix, shape.name,
                                                            engine::Engine::kPrintableInset);
        ASSERT_EQ(found.size(), 1u) << shape.name;
        parts.push_back(found[0]);
        files.push_back(QString::fromStdString(path));
    }
    SliceParam param;
    const float layer = std::max(param.layerHeight, param.firstLayerHeight);
    for (int number : {0, 1, 2}) {
        for (bool raft : {false, true}) {
            std::ostringstream what;
            what << "engine " << number << (raft ? ", raft" : "");
            const std::string out = dir.path("shapes.gcode");
            std::vector<QString> args{"--engine", QString::number(number), "-o",
                                      QString::fromStdString(out)};
            if (raft)
                args.push_back("--raft");
            args.insert(args.end(), files.begin(), files.end());
            const SliceRunResult run = sliceRun(args);
            ASSERT_EQ(run.code, 0) << what.str() << "\n" << run.output;
            param.raft = raft ? 1 : 0;
            // The programs round a raft's top to their layers: one layer more of room.
            const float lift = raft ? raftLiftOf(number, param) : 0.0f;
            const float room = layer + 0.1f + (raft ? param.layerHeight : 0.0f);
            const std::vector<GcodePoint> points = readPath(out);
            for (const PrintPart& part : parts) {
                EXPECT_NEAR(topOver(points, part.minX, part.minY, part.maxX, part.maxY),
                            part.printableTop + lift, room)
                    << part.model << ", " << what.str();
            }
        }
    }
    factory.destroyModelManager(models);
}

// Each job that used to be written as done while its print would fail: refused with the cause
// on every engine where it fails, and printed where a setting makes it sound.
TEST(PrintShapes, FailingJobsAreRefusedAndSupportsCarryTheirParts) {
    TestDir dir;
    const auto model = [&dir](const char* name, const std::vector<Facet>& facets) {
        return QString::fromStdString(dir.write(std::string(name) + ".stl", stl(facets)));
    };
    // A tower and a block floating beside it, at the heights of the user's file.
    const QString floating =
        model("floating", box(0, 0, 0, 10, 10, 30) + box(30, 0, 10, 50, 20, 20));
    const QString tip = model("tip", revolve({{0, 0}, {10, 15}, {0, 15}}, 48));
    const QString tall = model("tall", box(0, 0, 0, 20, 20, 139.5));
    const QString plate = model("plate", box(0, 0, 0, 229, 149, 3));
    const QString hourglass =
        model("hourglass", revolve({{0, 0}, {12, 0}, {0.15, 20}, {12, 40}, {0, 40}}, 64));
    const QString pin =
        model("pin", box(0, 0, 0, 20, 20, 20) +
                         revolve({{0, 0}, {0.3, 0}, {0.3, 30}, {0, 30}}, 12, 30, 0));
    const struct {
        const char* what;
        std::vector<int> engines;
        QString file;
        std::vector<QString> options;
        const char* fault; // part of the message; null: printed
        float reach = 0;   // printed: how far the layers above 2.5 mm reach in X at least
    } cases[] = {
        {"a block floating beside a tower", {0, 1, 2}, floating, {}, "starts at Z 10."},
        {"the floating block on the scene's supports",
         {0, 1, 2},
         floating,
         {"--supports"},
         nullptr,
         49},
        {"the floating block on the program's supports",
         {0, 1},
         floating,
         {"--slicer-supports"},
         nullptr,
         49},
        {"a cone on its tip", {0, 1}, tip, {}, "with nothing under it"},
        {"a cone on its tip without a skirt", {2}, tip, {}, "not on the plate"},
        // Each program's raft lifts the last layer to its own height: 140.6, 140.1 and 140.7 mm.
        {"a raft over the volume's top",
         {0, 1, 2},
         tall,
         {"--raft"},
         "mm; the printer builds 140.0 mm"},
        {"a skirt beyond the plate", {0, 1}, plate, {}, "With the skirt the print would reach X"},
        {"a full plate without a skirt", {2}, plate, {}, nullptr, 114},
        {"an hourglass with a waist too thin to print", {1, 2}, hourglass, {}, "0.80 mm lower"},
        {"a pin too thin beside a cube", {0, 1, 2}, pin, {}, "pin.stl is too thin to print"},
    };
    for (const auto& c : cases) {
        for (int number : c.engines) {
            const std::string what = std::string(c.what) + ", engine " + std::to_string(number);
            const QString out = QString::fromStdString(dir.path("job.gx"));
            QFile::remove(out);
            std::vector<QString> args{"--engine", QString::number(number), "-o", out};
            args.insert(args.end(), c.options.begin(), c.options.end());
            args.push_back(c.file);
            const SliceRunResult run = sliceRun(args);
            if (!c.fault) {
                // Read back: the print reaches the top of what it carries, across the plate.
                EXPECT_EQ(run.code, 0) << what << "\n" << run.output;
                const BoundingBox top = extrusionBoxes(readPath(out.toStdString()), 2.5f)[2];
                EXPECT_GT(top.max.x, c.reach) << what;
                continue;
            }
            EXPECT_EQ(run.code, 2) << what << "\n" << run.output;
            EXPECT_NE(run.output.find(c.fault), std::string::npos) << what << "\n" << run.output;
            EXPECT_FALSE(QFile::exists(out)) << what;
        }
    }
}

// slice-run's arguments for engine number writing out: the options, then the right
// extruder's models and the left one's.
std::vector<QString> jobArguments(int number, const QString& out,
                                  const std::vector<QString>& options,
                                  const std::vector<QString>& right,
                                  const std::vector<QString>& left) {
    std::vector<QString> args{"--engine", QString::number(number), "-o", out};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("--right");
    args.insert(args.end(), right.begin(), right.end());
    if (!left.empty()) {
        args.push_back("--left");
        args.insert(args.end(), left.begin(), left.end());
    }
    return args;
}

// Runs a table's job on engine number into out, which is removed first.
template <class Case> SliceRunResult runCase(const Case& c, int number, const QString& out) {
    QFile::remove(out);
    return sliceRun(jobArguments(number, out, c.options, c.right, c.left));
}

// The build volume's top, mm, and how far the end code's lift may round above it.
constexpr float kVolumeTop = 140.0f;
constexpr float kLiftSlack = 0.05f;

// Sound jobs are written, and read back every part reaches the height its section carries
// beads to, each extruder prints its models, and no move of the nozzle rises above the build
// volume, heights read after the G92 Z with which a raft declares its top. Models that are
// judged apart share a plate, so that one slice judges them all.
TEST(PrintShapes, SoundJobsPrintEveryPartToItsTop) {
    TestDir dir;
    graph::ManagerFactory factory;
    graph::ModelManager* models = factory.createModelManager();
    std::map<QString, std::vector<PrintPart>> partsOf;
    // Loads file as the job will and keeps its parts.
    const auto known = [&](const char* name, const QString& file) {
        graph::MeshId* id = models->loadModel(file, nullptr, nullptr);
        MeshInstance placed;
        if (!id || models->getModelMesh(&placed, id) != 0) {
            ADD_FAILURE() << "cannot load " << name;
            return file;
        }
        partsOf[file] =
            findPrintParts(*placed.mesh, placed.matrix, name, engine::Engine::kPrintableInset);
        return file;
    };
    const auto model = [&](const char* name, const std::vector<Facet>& facets) {
        return known(name,
                     QString::fromStdString(dir.write(std::string(name) + ".stl", stl(facets))));
    };
    // Overhangs for the program's supports, which start as scraps in the air where they meet the
    // curved surfaces below: an upright ring and three overlapping blobs each reaching out over
    // the one below.
    const QString torus = model(
        "torus", snapped(onPlate(turnedAboutX(revolve(circle(4, 64, 11, 0), 64), 90), -60, 0)));
    const QString blob = model("blob", ellipsoid(9, 7, 55, 0, 5) + ellipsoid(7, 7, 65, 2, 14) +
                                           ellipsoid(6, 8, 51, -3, 16));
    // Shapes that touch the plate in a point or along a line.
    const QString ball = model("ball", ellipsoid(10, 10, -50, 0, 10));
    const QString lying = model("lying", onPlate(turnedAboutX(prism(circle(8, 48), -15, 15), 90)));
    const QString tilted =
        model("tilted", onPlate(turnedAboutX(box(-10, -10, -10, 10, 10, 10), 45), 50, 0));
    // For two extruders: cubes that touch, and a plate with a square hole and its plug.
    const QString rightCube = model("right", box(0, -10, 0, 20, 10, 20));
    const QString leftCube = model("left", box(20, -10, 0, 40, 10, 20));
    const QString holed =
        model("holed", tube(square(-60, -20, -20, 20), square(-45, -5, -35, 5), 0, 5));
    const QString plug = model("plug", box(-45, -5, 0, -35, 5, 5));
    const QString tee = model("tee", ::tee());
    // A trunk with six branches of 3 mm that lean 30, 45 and 60 degrees, each ending in a
    // ball, made by OpenSCAD from
    // $fn=16; cylinder(h=60,r1=4,r2=2); for(k=[0:5]) rotate(k*60) translate([0,0,12+k*7])
    // rotate([0,[30,45,60][k%3],0]) union(){ cylinder(h=22,r=1.5); translate([0,0,22])
    // sphere(2.2); }
    // Its scene supports lean as far as they may and meet in joints in the air.
    const QString treeFile = QString::fromStdString(testDataPath("stl_tree_branches.stl"));
    const std::vector<Facet> tree = readFacets(treeFile.toStdString());
    ASSERT_FALSE(tree.empty());
    const QString trees = model("trees", shifted(turned(tree, 17, 0, 1), -30, 0) +
                                             shifted(turned(tree, 90, 0, 1), 30, 0));
    // A lid on the left 0.5 mm over a box on the right: the supports under the lid have no
    // room for more than their tips.
    const QString box = model("box", ::box(-10, -10, 0, 10, 10, 10.03));
    const QString lid = model("lid", ::box(-10, -10, 10.53, 10, 10, 12.53));
    // A 45 degree wedge rising along X and a loose block above its low end, which Slic3r's
    // supports carry from feet laid a gap over the slope.
    const QString wedge =
        model("wedge", turnedAboutX(prism({{0, 0}, {30, 0}, {30, 30}}, 0, 10), 90) +
                           ::box(2, -10, 16, 10, 0, 19));
    // A box and a base on the right, and on the left a lid 0.45 mm over the box and a ring 0.4 mm
    // over the base, which Slic3r and rududoze lay as bridges.
    const QString rightBox = model("rightbox", ::box(0, 0, 0, 20, 20, 10));
    const QString leftLid = model("leftlid", ::box(0, 0, 10.45, 20, 20, 12.45));
    const QString rightBase = model("rightbase", prism(circle(12, 64, -40, 0), 0, 5));
    const QString leftRing =
        model("leftring", tube(circle(12, 64, -40, 0), circle(8, 64, -40, 0), 5.4, 8.4));
    const struct {
        const char* what;
        std::vector<int> engines;
        std::vector<QString> right, left, options;
    } cases[] = {
        {"a block over a wedge's low end on the program's supports",
         {0, 1},
         {wedge},
         {},
         {"--slicer-supports"}},
        {"a lid and a ring on the left over a box and a base on the right, laid as bridges",
         {1, 2},
         {rightBox, rightBase},
         {leftLid, leftRing},
         {"--as-placed"}},
        {"overhangs on the program's supports", {0, 1}, {torus, blob}, {}, {"--slicer-supports"}},
        // The programs' support outline under the arm's end starts on the second layer over bare
        // plate: 1.25 mm beyond Slic3r's first layer of the supports, 1.3 mm beside what
        // Skeinforge's thinner first layer lays. Its strands sag onto the plate.
        {"a T on the program's supports that start over bare plate",
         {0, 1},
         {tee},
         {},
         {"--slicer-supports"}},
        {"shapes touching the plate in a point or a line",
         {0, 1, 2},
         {ball, lying, tilted},
         {},
         {}},
        {"shapes touching the plate in a point or a line, on a raft",
         {0, 1, 2},
         {ball, lying, tilted},
         {},
         {"--raft"}},
        {"touching cubes and a plug in its plate, on the two extruders",
         {0, 1, 2},
         {rightCube, holed},
         {leftCube, plug},
         {}},
        {"touching cubes on the two extruders on a raft", {0}, {rightCube}, {leftCube}, {"--raft"}},
        {"a tree on the scene's supports",
         {0, 1, 2},
         {known("tree", treeFile)},
         {},
         {"--supports"}},
        {"trees turned on the scene's supports", {0, 1, 2}, {trees}, {}, {"--supports"}},
        {"a lid over a box of the other extruder on the scene's supports",
         {0, 1, 2},
         {box},
         {lid},
         {"--supports", "--as-placed"}},
    };
    SliceParam param;
    const float layer = std::max(param.layerHeight, param.firstLayerHeight);
    for (const auto& c : cases) {
        for (int number : c.engines) {
            const std::string what = std::string(c.what) + ", engine " + std::to_string(number);
            const QString out = QString::fromStdString(dir.path("job.gx"));
            const SliceRunResult run = runCase(c, number, out);
            EXPECT_EQ(run.code, 0) << what << "\n" << run.output;
            if (run.code != 0)
                continue;
            const bool raft =
                std::find(c.options.begin(), c.options.end(), "--raft") != c.options.end();
            param.raft = raft ? 1 : 0;
            const float lift = raft ? raftLiftOf(number, param) : 0.0f;
            const float room = layer + 0.1f + (raft ? param.layerHeight : 0.0f);
            const std::vector<GcodePoint> points = readPath(out.toStdString());
            std::vector<QString> files = c.right;
            files.insert(files.end(), c.left.begin(), c.left.end());
            for (const QString& file : files) {
                for (const PrintPart& part : partsOf[file]) {
                    if (!part.required() || !part.printable())
                        continue;
                    EXPECT_GE(topOver(points, part.minX, part.minY, part.maxX, part.maxY),
                              part.printableTop + lift - room)
                        << part.model << " at X " << part.minX << " to " << part.maxX << ", "
                        << what;
                }
            }
            float highest = -1;
            for (const GcodePoint& p : points)
                highest = std::max(highest, p.z);
            EXPECT_LE(highest, kVolumeTop + kLiftSlack) << what;
            if (!c.left.empty()) {
                const std::map<int, BoundingBox> tools = extrusionBoxes(points, 2.5f);
                EXPECT_EQ(tools.count(1), 1u) << "the left extruder prints nothing, " << what;
                EXPECT_EQ(tools.count(2), 1u) << "the right extruder prints nothing, " << what;
            }
        }
    }
    factory.destroyModelManager(models);
}

// Jobs whose print would fail though the programs write it are refused with their cause, and
// nothing is written: a part that starts in the air a few tenths over the plate, the two
// extruders printing into one place, a shell wound inside out that the programs leave out, and
// a pin too thin to print standing on a raft.
TEST(PrintShapes, JobsThatWouldFailAreRefusedWithTheirCause) {
    TestDir dir;
    const auto model = [&dir](const char* name, const std::vector<Facet>& facets) {
        return QString::fromStdString(dir.write(std::string(name) + ".stl", stl(facets)));
    };
    const QString lifted = model("lifted", box(0, 0, 0, 10, 10, 5) + box(20, 0, 0.3, 30, 10, 5.3));
    const QString keycap30 = model("keycap30", keycap(0.3));
    const QString keycap45 = model("keycap45", shifted(keycap(0.45), -30, 0));
    const QString cube = model("cube", box(10, -10, 0, 30, 10, 20));
    const QString centred = model("centred", box(-10, -10, 0, 10, 10, 20));
    // Off the plate: put in the centre onto it, where the right extruder's cube stands.
    const QString far = model("far", box(100, 0, 0, 130, 20, 10));
    const QString bolt = model("bolt", prism(circle(3, 64), 0, 30) +
                                           insideOut(tube(circle(8, 64), circle(3.4, 64), 0, 2)));
    const char* inTheAir = "starts at Z .*in the air";
    const QString beside = model("beside", box(-30, -10, 0, -10, 10, 10));
    const QString thinPin = model("thinpin", prism(circle(0.3, 24, 10, 0), 0, 10));
    // Models whose lowest point is a tip or a corner: a 20 x 20 x 2 plate 0.7 mm up on a 45
    // degree spike, and a cube turned by 30 and 20 degrees. Over a raft, and without a skirt,
    // their first beads are specks in the air a layer or more over what lies below.
    const QString spike = model("spike", box(-10, -10, 0.7, 10, 10, 2.7) +
                                             revolve({{0, 0}, {0.7, 0.7}, {0, 0.7}}, 24));
    const QString turnedCube =
        model("turnedcube", onPlate(turned(turnedAboutX(box(-5, -5, -5, 5, 5, 5), 30), 20, 2, 0)));
    // A box and a base on the right, and on the left a lid 0.45 mm over the box and a ring 0.4
    // mm over the base, which Skeinforge's two-extruder merge lays with ordinary flow.
    const QString rightBox = model("rightbox", box(0, 0, 0, 20, 20, 10));
    const QString leftLid = model("leftlid", box(0, 0, 10.45, 20, 20, 12.45));
    const QString rightBase = model("rightbase", prism(circle(12, 64, -40, 0), 0, 5));
    const QString leftRing =
        model("leftring", tube(circle(12, 64, -40, 0), circle(8, 64, -40, 0), 5.4, 8.4));
    const struct {
        const char* what;
        std::vector<int> engines;
        std::vector<QString> right, left, options;
        const char* fault; // a pattern of the message
    } cases[] = {
        {"a block lifted 0.3 mm beside one on the plate", {0, 1, 2}, {lifted}, {}, {}, inTheAir},
        {"a keycap whose stem ends 0.3 mm over the plate", {0, 1, 2}, {keycap30}, {}, {}, inTheAir},
        {"a keycap on the left whose stem ends 0.45 mm over the plate, on a raft",
         {0},
         {cube},
         {keycap45},
         {"--raft"},
         inTheAir},
        {"a block put onto the right extruder's cube",
         {0, 1, 2},
         {centred},
         {far},
         {},
         "both extruders print into the same place"},
        {"a bolt in a washer wound inside out",
         {0, 1, 2},
         {bolt},
         {},
         {},
         R"(X -8\.0 to 8\.0, Y -8\.0 to 8\.0 of [^\n]* is (not printed at all|too thin)|)"
         R"(ends at Z [^\n]* over the part at X -8\.0 to 8\.0)"},
        {"a plate on a spike, on a raft", {0, 1, 2}, {spike}, {}, {"--raft"}, inTheAir},
        {"a turned cube, on a raft", {0, 1, 2}, {turnedCube}, {}, {"--raft"}, inTheAir},
        {"a plate on a spike without a skirt", {2}, {spike}, {}, {}, inTheAir},
        {"a turned cube without a skirt", {2}, {turnedCube}, {}, {}, inTheAir},
        {"a lid on the left 0.45 mm over a box on the right, merged with ordinary flow",
         {0},
         {rightBox},
         {leftLid},
         {"--as-placed"},
         inTheAir},
        {"a ring on the left 0.4 mm over a base on the right, merged with ordinary flow",
         {0},
         {rightBase},
         {leftRing},
         {"--as-placed"},
         inTheAir},
        // A raft under it does not make a pin thinner than a bead printable.
        {"a pin 0.6 mm thick on the left beside a cube on the right, on a raft",
         {2},
         {beside},
         {thinPin},
         {"--raft"},
         "too thin to print"},
    };
    for (const auto& c : cases) {
        for (int number : c.engines) {
            const std::string what = std::string(c.what) + ", engine " + std::to_string(number);
            const QString out = QString::fromStdString(dir.path("job.gx"));
            const SliceRunResult run = runCase(c, number, out);
            EXPECT_EQ(run.code, 2) << what << "\n" << run.output;
            EXPECT_TRUE(std::regex_search(run.output, std::regex(c.fault)))
                << what << ": no \"" << c.fault << "\" in\n"
                << run.output;
            EXPECT_FALSE(QFile::exists(out)) << what;
        }
    }
}

// Parts that start in the air beside what lies below them, a bead's width or less away, are
// refused on every engine, with a raft or without and wherever the check's cells fall; closed,
// the same gaps print. The programs lay the upper part's first beads wholly beside the lower
// part's top beads, their edges as far apart as the models' gap: a ring 0.2 mm beside a
// cylinder's top has its inner bead centres 0.37 to 0.40 mm out from the edge, the cylinder's
// outer ones 0.18 to 0.22 mm in, on the same layer or the next one up.
TEST(PrintShapes, PartsBesideWhatLiesBelowAreInTheAir) {
    TestDir dir;
    const auto model = [&dir](const std::string& name, const std::vector<Facet>& facets) {
        return QString::fromStdString(dir.write(name + ".stl", stl(facets)));
    };
    // A cylinder of radius 10 and 10 high, and a flat ring 2 mm thick on its top's height
    // with a hole of radius inner: beside the top beyond 10, resting on it within.
    const auto ringOn = [](double inner) {
        return prism(circle(10, 48), 0, 10) + tube(circle(14.8, 48), circle(inner, 48), 10, 12);
    };
    // A 20 mm box 10 high, and a 20 by 20 by 5 one from Z 10 to 15 gap mm beside it in X
    // (over it where gap is negative), both moved by shift in X and Y.
    const auto boxes = [](double gap, double shift) {
        return shifted(box(-20, -10, 0, 0, 10, 10) + box(gap, -10, 10, 20 + gap, 10, 15), shift,
                       shift);
    };
    // Tori lying flat, each gap mm over the one below (into it where gap is negative).
    const auto tori = [](int count, double gap) {
        std::vector<Facet> facets;
        for (int k = 0; k < count; ++k)
            facets = facets + revolve(circle(2.5, 24, 9, 2.5 + k * (5 + gap)), 48);
        return snapped(onPlate(facets));
    };
    // A rod of radius r from Z 5 to 25, its axis 2 mm from a wall 3 mm thick.
    const auto rod = [](double r) {
        return box(-10, -5, 0, 10, -2, 30) + prism(circle(r, 24), 5, 25);
    };
    // The gaps closed, each judged apart on one plate: the ring resting 1 mm on the cylinder,
    // the box 5 mm over the lower one, tori 0.5 mm into each other, a cube over a quarter of
    // another; overhangs at 45 and 60 degrees from the upright, a bridge on two pillars and a
    // 3 mm ledge out of a wall.
    const Polygon ledge{{-5, 0}, {5, 0}, {5, 10}, {8, 10}, {8, 12}, {5, 12}, {5, 20}, {-5, 20}};
    const QString closed =
        model("closed",
              shifted(ringOn(9), -80, -40) + shifted(boxes(-5, 0), -35, -40) +
                  revolve({{0, 0}, {5, 0}, {15, 10}, {0, 10}}, 48, 5, -40) +
                  revolve({{0, 0}, {5, 0}, {5 + 8 * std::tan(kPi / 3), 8}, {0, 8}}, 48, 48, -40) +
                  shifted(box(-15, -5, 0, -10, 5, 11) + box(10, -5, 0, 15, 5, 11) +
                              box(-15, -5, 10, 15, 5, 13),
                          85, -40) +
                  shifted(onPlate(turnedAboutX(prism(ledge, -5, 5, {{0, 11}}), 90)), -80, 30) +
                  shifted(tori(3, -0.5), 40, 30) +
                  shifted(box(-10, -10, 0, 10, 10, 20) + box(0, 0, 20, 20, 20, 40), 75, 30));
    const char* inTheAir = "starts at Z .*in the air";
    const char* thinOrInTheAir = "starts at Z .*in the air|too thin to print";
    const std::vector<int> all{0, 1, 2};
    // Engines 1 and 2 lay the upper box's first layer on the lower one's top layer, at one Z,
    // the closest case for the check's cells; the shifted boxes run there.
    const std::vector<int> oneLayer{1, 2};
    const std::vector<QString> raft{"--raft"};
    const struct {
        const char* what;
        std::vector<int> engines;
        QString file;
        std::vector<QString> options;
        const char* fault; // a pattern of the message; null: printed
    } cases[] = {
        {"a ring 0.8 mm beside a cylinder's top", all, model("ring08", ringOn(10.8)), {}, inTheAir},
        {"a ring 0.6 mm beside a cylinder's top, on a raft", all, model("ring06", ringOn(10.6)),
         raft, inTheAir},
        {"a ring 0.3 mm beside a cylinder's top", all, model("ring03", ringOn(10.3)), {}, inTheAir},
        {"a ring 0.2 mm beside a cylinder's top", all, model("ring02", ringOn(10.2)), {}, inTheAir},
        {"a box 0.55 mm beside a taller one's top",
         all,
         model("boxes55", boxes(0.55, 0)),
         {},
         inTheAir},
        {"a box 0.4 mm beside a taller one's top, moved by 0.1 mm",
         oneLayer,
         model("boxes40s10", boxes(0.4, 0.1)),
         {},
         inTheAir},
        {"a box 0.4 mm beside a taller one's top, moved by 0.25 mm",
         oneLayer,
         model("boxes40s25", boxes(0.4, 0.25)),
         {},
         inTheAir},
        {"a box 0.3 mm beside a taller one's top",
         all,
         model("boxes30", boxes(0.3, 0)),
         {},
         inTheAir},
        {"a box 0.3 mm beside a taller one's top, moved by 0.25 mm, on a raft", all,
         model("boxes30s25", boxes(0.3, 0.25)), raft, inTheAir},
        {"a box 0.2 mm beside a taller one's top, moved by 0.25 mm",
         oneLayer,
         model("boxes20s25", boxes(0.2, 0.25)),
         {},
         inTheAir},
        {"a cube on another's corner",
         all,
         model("corner", box(0, 0, 0, 20, 20, 20) + box(20, 20, 20, 40, 40, 40)),
         {},
         inTheAir},
        {"eight tori stacked 0.95 mm apart", all, model("tori", tori(8, 0.95)), {}, inTheAir},
        {"a rod 1.2 mm thick from Z 5 beside a wall",
         all,
         model("rod06", rod(0.6)),
         {},
         thinOrInTheAir},
        {"a rod 1.0 mm thick from Z 5 beside a wall",
         {2},
         model("rod05", rod(0.5)),
         {},
         thinOrInTheAir},
        {"a rod 1.5 mm thick from Z 5 beside a wall, on a raft",
         {1},
         model("rod075", rod(0.75)),
         raft,
         thinOrInTheAir},
        {"the gaps closed", all, closed, {}, nullptr},
        {"the gaps closed, on a raft", all, closed, raft, nullptr},
    };
    for (const auto& c : cases) {
        for (int number : c.engines) {
            const std::string what = std::string(c.what) + ", engine " + std::to_string(number);
            const QString out = QString::fromStdString(dir.path("job.gx"));
            QFile::remove(out);
            std::vector<QString> args{"--engine", QString::number(number), "-o", out};
            args.insert(args.end(), c.options.begin(), c.options.end());
            args.push_back(c.file);
            const SliceRunResult run = sliceRun(args);
            if (!c.fault) {
                EXPECT_EQ(run.code, 0) << what << "\n" << run.output;
                EXPECT_TRUE(QFile::exists(out)) << what;
                continue;
            }
            EXPECT_EQ(run.code, 2) << what << "\n" << run.output;
            EXPECT_TRUE(std::regex_search(run.output, std::regex(c.fault)))
                << what << ": no \"" << c.fault << "\" in\n"
                << run.output;
            EXPECT_FALSE(QFile::exists(out)) << what;
        }
    }
}

// A G-code file's move lines (G0, G1) with their numbers, counted from 1. The reader makes a
// point of every move once the position and speed are known, so its points are the last ones.
std::vector<std::pair<int, std::string>> moveLinesOf(const std::string& path) {
    static const std::regex move("^G0*[01]([^0-9]|$)");
    std::vector<std::pair<int, std::string>> lines;
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (std::regex_search(line, move))
            lines.emplace_back(number, line);
    }
    return lines;
}

const char* toolName(int extruderCode) {
    return extruderCode == 2 ? "right extruder (T0)" : "left extruder (T1)";
}

// A move of the path as the printer's filament makes it: each tool starts with its filament at
// the nozzle at E0 and keeps its own position; its front is the farthest point its filament has
// reached, and a move lays only what it pushes beyond the front. The rest, and the whole of a
// retraction's undo, refills the nozzle.
struct FilamentStep {
    int tool = 2;      // extruder code
    double length = 0; // mm across the plate from the nozzle's previous point
    double asked = 0;  // filament the move pushes, mm
    double laid = 0;   // of that, what leaves the nozzle
    double behind = 0; // how far the tool's filament stood behind its front before the move
};

std::vector<FilamentStep> followFilament(const std::vector<GcodePoint>& points) {
    std::map<int, double> at, front;
    std::vector<FilamentStep> steps;
    for (size_t i = 0; i < points.size(); ++i) {
        const GcodePoint& p = points[i];
        double& e = at[p.extruderCode];
        double& reached = front[p.extruderCode];
        FilamentStep step;
        step.tool = p.extruderCode;
        if (i > 0)
            step.length = std::hypot(p.x - points[i - 1].x, p.y - points[i - 1].y);
        step.asked = std::max(0.0, p.extrusion - e);
        step.laid = std::max(0.0, p.extrusion - std::max(e, reached));
        step.behind = reached - e;
        e = p.extrusion;
        reached = std::max(reached, e);
        steps.push_back(step);
    }
    return steps;
}

// A model's box on the plate and its height, mm, and the extruder code that prints it.
struct ModelBox {
    float x0, y0, x1, y1, top;
    int tool;
};

// Followed tool by tool, the print at path lays no blob (filament pushed beyond the front with
// the nozzle standing still) and starts no path with its filament still retracted (a path:
// consecutive moves of one tool across the plate that ask for filament); and over each model,
// on its first layer above a raft whose top lies at raftTop and over its top half, clear of the
// raft lifting the models by lift, the model's tool lays what it asks. The first layer is
// where a retraction left undone after the skirt, the raft or the other tool shows.
void expectEachToolLaysItsFilament(const std::string& path, const std::vector<ModelBox>& models,
                                   float raftTop, float lift, const std::string& what) {
    const std::vector<GcodePoint> points = readPath(path);
    const std::vector<std::pair<int, std::string>> lines = moveLinesOf(path);
    const std::vector<FilamentStep> steps = followFilament(points);
    const auto where = [&](size_t i) {
        std::ostringstream text;
        text << "X " << points[i].x << " Y " << points[i].y << " Z " << points[i].z;
        if (lines.size() >= points.size()) {
            const auto& line = lines[lines.size() - points.size() + i];
            text << " (line " << line.first << ": " << line.second << ")";
        }
        return text.str();
    };
    // Positions are written to thousandths, filament to hundredths at the coarsest.
    constexpr double kStill = 1e-3, kBlob = 0.02, kBare = 3.0;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].length < kStill && steps[i].laid > kBlob)
            ADD_FAILURE() << what << ": the " << toolName(steps[i].tool) << " pushes "
                          << steps[i].laid << " mm of filament standing still at " << where(i);
    }
    // The stretch a path lays nothing on can only lead it: once its filament passes the front,
    // every later move of the path lays all it asks.
    bool open = false, laying = false;
    size_t start = 0;
    double bare = 0;
    const auto endBare = [&](size_t end) {
        if (bare <= kBare)
            return;
        std::ostringstream text;
        text << what << ": the " << toolName(steps[start].tool) << ", its filament "
             << steps[start].behind << " mm behind the nozzle, lays nothing on the first "
             << std::round(bare * 10) / 10 << " mm of the path whose first move ends at "
             << where(start);
        if (end != start)
            text << (laying ? ", until the move to " : ", to its end at ") << where(end);
        ADD_FAILURE() << text.str();
    };
    for (size_t i = 1; i < steps.size(); ++i) {
        const FilamentStep& s = steps[i];
        const bool extruding = s.length >= kStill && s.asked > 1e-6;
        if (open && (!extruding || s.tool != steps[start].tool)) {
            if (!laying)
                endBare(i - 1);
            open = false;
        }
        if (!extruding)
            continue;
        if (!open) {
            open = true;
            laying = false;
            start = i;
            bare = 0;
        }
        if (laying)
            continue;
        bare += s.length * (s.asked - s.laid) / s.asked;
        if (s.laid > 0) {
            laying = true;
            endBare(i);
        }
    }
    if (open && !laying)
        endBare(steps.size() - 1);
    // Over the footprint grown by half a bead and some.
    for (const ModelBox& m : models) {
        const auto over = [&](const GcodePoint& p) {
            return p.x >= m.x0 - 0.5f && p.x <= m.x1 + 0.5f && p.y >= m.y0 - 0.5f &&
                   p.y <= m.y1 + 0.5f;
        };
        const auto ownMove = [&](size_t i) {
            return steps[i].tool == m.tool && steps[i].length >= kStill && over(points[i]) &&
                   over(points[i - 1]);
        };
        float first = std::numeric_limits<float>::infinity();
        for (size_t i = 1; i < steps.size(); ++i) {
            if (ownMove(i) && steps[i].asked > 1e-6 && points[i].z > raftTop + 0.01f)
                first = std::min(first, points[i].z);
        }
        const float above = lift + m.top / 2;
        const struct {
            const char* where;
            float z;
            bool (*in)(float z, float at);
        } regions[] = {
            {"on its first layer at Z", first,
             [](float z, float at) { return std::abs(z - at) < 1e-3f; }},
            {"above Z", above, [](float z, float at) { return z >= at; }},
        };
        for (const auto& r : regions) {
            double asked = 0, laid = 0;
            for (size_t i = 1; i < steps.size(); ++i) {
                if (ownMove(i) && r.in(points[i].z, r.z)) {
                    asked += steps[i].asked;
                    laid += steps[i].laid;
                }
            }
            std::ostringstream model;
            model << what << ": the " << toolName(m.tool) << " over its model at X " << m.x0
                  << " to " << m.x1 << ", Y " << m.y0 << " to " << m.y1 << ", " << r.where << " "
                  << r.z;
            EXPECT_GT(asked, 0.05) << model.str() << ", asks for no filament";
            EXPECT_GE(laid, 0.9 * asked) << model.str() << ", of " << asked << " mm asked";
        }
    }
}

// Two-extruder jobs, and each extruder's alone, on every engine, with a raft or without, are
// written; read back tool by tool, following each tool's own filament, they lay no blob where
// the nozzle stands, start no path with the filament retracted, and every model's own tool
// lays over its footprint, on its first layer above the raft and over its top half, all the
// filament it asks there.
TEST(PrintShapes, TwoExtruderJobsLayEachToolsFilament) {
    TestDir dir;
    struct Model {
        QString file;
        ModelBox box;
    };
    const auto shape = [&dir](const char* name, const std::vector<Facet>& facets, ModelBox box) {
        return Model{QString::fromStdString(dir.write(std::string(name) + ".stl", stl(facets))),
                     box};
    };
    const auto cube = [&shape](const char* name, float x0, float y0, float x1, float y1,
                               float top) {
        return shape(name, box(x0, y0, 0, x1, y1, top), {x0, y0, x1, y1, top, 0});
    };
    const Model right = cube("right", -25, -5, -15, 5, 4);
    const Model left = cube("left", 15, -5, 25, 5, 4);
    const Model big = cube("big", -25, -10, -5, 10, 4);
    const Model small = cube("small", 10, -1.25f, 12.5f, 1.25f, 2.5f);
    // Skeinforge's raft program ends its skirt retracted; a small part on the right extruder,
    // the first to print after it, must still lay its first layer.
    const Model cube3 = cube("cube3", -1.5f, -1.5f, 1.5f, 1.5f, 3);
    const Model pin = shape("pin", prism(circle(2, 32), 0, 10), {-2, -2, 2, 2, 10, 0});
    const Model block = cube("block", 50, -10, 70, 10, 20);
    const struct {
        const char* what;
        std::vector<int> engines;
        std::vector<Model> right, left;
        std::vector<QString> options;
    } jobs[] = {
        {"cubes side by side", {0, 1, 2}, {right}, {left}, {}},
        {"cubes side by side on a raft", {0, 1, 2}, {right}, {left}, {"--raft"}},
        {"a cube on the left only", {0, 1, 2}, {}, {left}, {}},
        {"a cube on the left only on a raft", {0, 1, 2}, {}, {left}, {"--raft"}},
        {"a cube on the right only", {0, 1, 2}, {right}, {}, {}},
        {"a cube on the right only on a raft", {0, 1, 2}, {right}, {}, {"--raft"}},
        {"a 2.5 mm cube on the left beside a big one", {0, 1, 2}, {big}, {small}, {}},
        {"a 2.5 mm cube on the left beside a big one on a raft",
         {0, 1, 2},
         {big},
         {small},
         {"--raft"}},
        {"cubes side by side with the wall", {1, 2}, {right}, {left}, {"--wall"}},
        {"cubes side by side with the wall on a raft",
         {1, 2},
         {right},
         {left},
         {"--wall", "--raft"}},
        {"a 3 mm cube on the right after the skirt, a block on the left",
         {0},
         {cube3},
         {block},
         {}},
        {"a 3 mm cube on the right after the skirt, a block on the left, on a raft",
         {0},
         {cube3},
         {block},
         {"--raft"}},
        {"a 4 mm pin on the right after the skirt, a block on the left", {0}, {pin}, {block}, {}},
        {"a 4 mm pin on the right after the skirt, a block on the left, on a raft",
         {0},
         {pin},
         {block},
         {"--raft"}},
    };
    for (const auto& job : jobs) {
        const bool raft =
            std::find(job.options.begin(), job.options.end(), "--raft") != job.options.end();
        SliceParam param;
        param.raft = raft ? 1 : 0;
        std::vector<QString> rightFiles, leftFiles;
        std::vector<ModelBox> models;
        for (const Model& m : job.right) {
            rightFiles.push_back(m.file);
            models.push_back(m.box);
            models.back().tool = 2;
        }
        for (const Model& m : job.left) {
            leftFiles.push_back(m.file);
            models.push_back(m.box);
            models.back().tool = 1;
        }
        for (int number : job.engines) {
            const std::string what = std::string(job.what) + ", engine " + std::to_string(number);
            // Plain G-code, so that the faults' lines can be named.
            const QString out = QString::fromStdString(dir.path("job.gcode"));
            QFile::remove(out);
            const SliceRunResult run =
                sliceRun(jobArguments(number, out, job.options, rightFiles, leftFiles));
            EXPECT_EQ(run.code, 0) << what << "\n" << run.output;
            if (run.code != 0)
                continue;
            expectEachToolLaysItsFilament(out.toStdString(), models,
                                          raft ? raftSurfaceOf(number, param) : 0.0f,
                                          raft ? raftLiftOf(number, param) : 0.0f, what);
        }
    }
}

// Two extruders' models print side by side where they touch, along a face or a curve, and
// where they overlap by the seam the programs' beads keep between touching models; an overlap
// of a bead or more fills one place twice and is refused, naming the place and both models.
TEST(PrintShapes, TwoExtrudersOverlapOnlyAtASeam) {
    TestDir dir;
    const auto model = [&dir](const std::string& name, const std::vector<Facet>& facets) {
        return QString::fromStdString(dir.write(name + ".stl", stl(facets)));
    };
    const QString right = model("right", box(-12, -6, 0, 0, 6, 3));
    const QString disc = model("disc", prism(circle(6, 64, 30, 0), 0, 3, {{30, 0}}));
    const QString ring = model("ring", tube(circle(10, 64, 30, 0), circle(6, 64, 30, 0), 0, 3));
    const struct {
        double overlap; // mm
        bool printed;
    } overlaps[] = {{0, true}, {0.2, true}, {0.5, false}, {1, false}, {2, false}};
    for (int number : {0, 1, 2}) {
        for (const auto& o : overlaps) {
            std::ostringstream what;
            what << "cubes overlapping by " << o.overlap << " mm, engine " << number;
            const QString left = model("left" + std::to_string(static_cast<int>(o.overlap * 10)),
                                       box(-o.overlap, -6, 0, 12 - o.overlap, 6, 3));
            const QString out = QString::fromStdString(dir.path("job.gx"));
            QFile::remove(out);
            const SliceRunResult run = sliceRun(jobArguments(number, out, {}, {right}, {left}));
            if (o.printed) {
                EXPECT_EQ(run.code, 0) << what.str() << "\n" << run.output;
                continue;
            }
            EXPECT_EQ(run.code, 2) << what.str() << "\n" << run.output;
            EXPECT_TRUE(std::regex_search(
                run.output,
                std::regex("both extruders print into the same place at X -?[0-9.]+ to -?[0-9.]+, "
                           "Y .* where right.stl \\(right extruder\\) and left[0-9]+.stl \\(left "
                           "extruder\\) overlap")))
                << what.str() << "\n"
                << run.output;
            EXPECT_FALSE(QFile::exists(out)) << what.str();
        }
        const std::string what = "a disc in a ring, engine " + std::to_string(number);
        const QString out = QString::fromStdString(dir.path("job.gx"));
        QFile::remove(out);
        const SliceRunResult run = sliceRun(jobArguments(number, out, {}, {disc}, {ring}));
        EXPECT_EQ(run.code, 0) << what << "\n" << run.output;
    }
}

} // namespace
