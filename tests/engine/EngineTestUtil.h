#pragma once

// Small fixtures of the engine tests: box meshes, stand-in slicing programs written as shell
// scripts, a request that runs them, and the reading of the printer files that slice-run
// writes.

#include "TestFiles.h"
#include "engine/SliceParam.h"
#include "geometry/BoundingBox.h"
#include "geometry/GcodeParser.h"
#include "geometry/GxHeader.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <string>
#include <vector>

// An ASCII STL of the axis-aligned box from (x0, y0, z0) to (x1, y1, z1).
inline std::string boxStl(float x0, float y0, float z0, float x1, float y1, float z1) {
    const float p[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                           {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                              {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::string text = "solid box\n";
    for (const auto& f : faces) {
        text += " facet normal 0 0 0\n  outer loop\n";
        for (int k : f) {
            text += "   vertex " + std::to_string(p[k][0]) + " " + std::to_string(p[k][1]) + " " +
                    std::to_string(p[k][2]) + "\n";
        }
        text += "  endloop\n endfacet\n";
    }
    return text + "endsolid box\n";
}

// Boxes, each from (x0, y0, z0) to (x1, y1, z1), as one ASCII STL.
inline std::string boxes(const std::vector<std::array<float, 6>>& list) {
    std::string stl = "solid boxes\n";
    for (const auto& b : list) {
        const std::string one = boxStl(b[0], b[1], b[2], b[3], b[4], b[5]);
        stl += one.substr(one.find('\n') + 1, one.rfind("endsolid") - one.find('\n') - 1);
    }
    return stl + "endsolid boxes\n";
}

// A few moves of one heated extruder, enough for a printer file: a square and a line on the
// plate, then the line again on every layer up to the 10 mm top of the tests' boxes, across
// the boxes at X 0 to 10 and 20 to 30; 18 mm of filament in all.
inline const char* smallGcode() {
    static const std::string text = [] {
        std::string t = "; test path\nM104 S220 T0\nG21\nG90\nM108 T0\nG92 E0\n"
                        "G1 X10 Y10 Z0.3 F1800\nG1 X20 Y10 E1.5 F1200\nG1 X20 Y20 E3.0\n"
                        "G1 X10 Y20 E4.5\nG1 X10 Y10 E5.5\nG1 X5 Y5\nG1 X25 Y5 E6.0\n";
        for (int layer = 1; layer <= 48; ++layer) {
            char line[64];
            std::snprintf(line, sizeof line, "G1 Z%.1f\nG1 X%d Y5 E%.2f\n", 0.3 + 0.2 * layer,
                          layer % 2 ? 5 : 25, 6.0 + 0.25 * layer);
            t += line;
        }
        return t;
    }();
    return text.c_str();
}

// Writes an executable shell script: out holds the path after "-o", and the arguments are
// saved in args.txt beside the script; then body runs.
inline std::string fakeProgram(const TestDir& dir, const std::string& name,
                               const std::string& body) {
    const std::string script = "#!/bin/sh\nout=\"\"\nprev=\"\"\n"
                               "for a in \"$@\"; do [ \"$prev\" = \"-o\" ] && out=\"$a\"; "
                               "prev=\"$a\"; done\n"
                               "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n" +
                               body + "\n";
    const std::string path = dir.write(name, script);
    QFile::setPermissions(QString::fromStdString(path),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A zkslicer request for program, with an empty (all defaults) configuration file and the
// work folder "work" inside dir.
inline SliceParam fakeRequest(const TestDir& dir, const std::string& program) {
    SliceParam param;
    param.sizeZ = 140;
    param.engine.engine = 2;
    param.engine.program = QString::fromStdString(program);
    param.engine.config = QString::fromStdString(dir.write("rududoze.conf", ""));
    param.engine.workDir = QString::fromStdString(dir.path("work"));
    return param;
}

// The path of a G-code or printer file as the preview reads it.
inline std::vector<GcodePoint> readPath(const std::string& path) {
    std::vector<GcodePoint> points;
    GcodeParser parser(path);
    EXPECT_EQ(parser.load(points, nullptr, nullptr), 0) << path;
    return points;
}

// The header of a printer file's bytes, checked to begin with the format's first line.
inline GxHeader readHeader(const std::string& bytes) {
    GxHeader header;
    EXPECT_EQ(bytes.compare(0, 11, "xgcode 1.0\n"), 0);
    EXPECT_TRUE(GxHeader::fromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                    bytes.size(), header));
    return header;
}

// The box of the extruding moves' ends of each extruder code (2 right, 1 left), counting only
// moves that end above aboveZ (the skirt lies on the first layer).
inline std::map<int, BoundingBox>
extrusionBoxes(const std::vector<GcodePoint>& points,
               float aboveZ = -std::numeric_limits<float>::infinity()) {
    std::map<int, BoundingBox> boxes;
    for (size_t i = 1; i < points.size(); ++i) {
        const GcodePoint& p = points[i];
        const GcodePoint& before = points[i - 1];
        if (p.extruderCode == before.extruderCode && p.extrusion > before.extrusion + 1e-6 &&
            p.z > aboveZ) {
            auto box = boxes.emplace(p.extruderCode, BoundingBox::emptyAccumulation()).first;
            box->second.addPoint(p.position());
            box->second.addPoint(before.position());
        }
    }
    return boxes;
}

// The moves' box covers the model's from above, within tolerance on every side.
inline void expectNearXY(const BoundingBox& moves, const BoundingBox& model, float tolerance,
                         const char* what) {
    EXPECT_NEAR(moves.min.x, model.min.x, tolerance) << what;
    EXPECT_NEAR(moves.min.y, model.min.y, tolerance) << what;
    EXPECT_NEAR(moves.max.x, model.max.x, tolerance) << what;
    EXPECT_NEAR(moves.max.y, model.max.y, tolerance) << what;
}

// slice-run of this build, in its tools folder beside the tests' folder: the ULM_SLICE_RUN of
// a test that the build does not give the path.
inline QString sliceRunBesideTests() {
    return QFileInfo(QFileInfo("/proc/self/exe").canonicalFilePath()).absolutePath() +
           "/../tools/slice-run/slice-run";
}

#ifdef ULM_SLICE_RUN
// How slice-run ended: its exit code (-99 when it did not end within four minutes, -98 when
// it crashed) and its standard output, with its standard error after it when asked.
struct ToolRun {
    int code = -99;
    QString out;
};

// Runs slice-run in dir with the work folder "work" inside dir, then args.
inline ToolRun runSliceTool(const TestDir& dir, const QStringList& args, bool withErrors = false) {
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(dir.path("")));
    process.start(ULM_SLICE_RUN,
                  QStringList{"--work", QString::fromStdString(dir.path("work"))} + args);
    ToolRun run;
    if (!process.waitForFinished(240000))
        return run;
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -98;
    QByteArray out = process.readAllStandardOutput();
    if (withErrors)
        out += process.readAllStandardError();
    run.out = QString::fromLocal8Bit(out);
    return run;
}
#endif
