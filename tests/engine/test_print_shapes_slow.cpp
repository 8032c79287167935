// What the three real programs make of models made elsewhere, through slice-run as a user runs
// it: tops that end in a point print to where the models can carry a bead, and each of the jobs
// that used to be written as done while the print would fail is refused with its cause, or,
// with supports, printed soundly.

#include "EngineTestUtil.h"
#include "engine/Engine.h"
#include "engine/PrintPart.h"
#include "engine/S3rEngine.h"
#include "engine/SkfEngine.h"
#include "engine/ZkEngine.h"
#include "geometry/MeshInstance.h"
#include "scene/interface/ManagerFactory.h"
#include "scene/interface/ModelManager.h"

#include <QProcess>
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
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

std::vector<Facet> shifted(std::vector<Facet> facets, double dx, double dy) {
    for (Facet& f : facets) {
        for (int k = 0; k < 3; ++k) {
            f[3 * k] += dx;
            f[3 * k + 1] += dy;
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

// How far engine number's raft lifts the models, as the engine declares it.
float raftLiftOf(int number, const SliceParam& param) {
    if (number == 0)
        return engine::SkfEngine().raftLift(&param);
    if (number == 1)
        return engine::S3rEngine().raftLift(&param);
    return engine::ZkEngine().raftLift(&param);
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
        {"a raft over the volume's top",
         {0, 2},
         tall,
         {"--raft"},
         "With the raft the print would reach 140.5 mm; the printer builds 140.0 mm"},
        {"a raft's last layer over the volume's top",
         {1},
         tall,
         {"--raft"},
         "above the build volume's height of 140.0 mm"},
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

} // namespace
