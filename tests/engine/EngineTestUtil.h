#pragma once

// Small fixtures of the engine tests: box meshes, stand-in slicing programs written as shell
// scripts, and a request that runs them.

#include "TestFiles.h"
#include "engine/src/SliceParam.h"

#include <QFile>
#include <QString>
#include <string>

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

// A few moves of one extruder, enough for a printer file.
inline const char* smallGcode() {
    return "; test path\nG21\nG90\nM108 T0\nG92 E0\nG1 X10 Y10 Z0.3 F1800\n"
           "G1 X20 Y10 E1.5 F1200\nG1 X20 Y20 E3.0\nG1 X10 Y20 E4.5\nG1 X10 Y10 E6.0\n";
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
