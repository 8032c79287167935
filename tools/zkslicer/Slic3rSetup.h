#pragma once

#include "StlMesh.h"
#include "ZkOptions.h"
#include "engine/ZkConfigValues.h"

#include <string>
#include <vector>

// One mesh as handed to slic3r: its triangles, the printer extruder and its role.
struct SliceVolume {
    const StlMesh* mesh = nullptr;
    int extruder = 0;
    bool support = false;
};

// Translates the configuration and the command line into slic3r's settings and input.
class Slic3rSetup {
public:
    Slic3rSetup(const ZkConfigValues& settings, const ZkOptions& options);

    // The INI text that slic3r loads: no start, end or tool-change code of its own, absolute
    // E, the plate centred on the origin, and every print setting taken from the
    // configuration. raftTool is slic3r's tool (0 or 1) that prints the raft.
    std::string ini(int raftTool) const;
    // The command line after the program name.
    std::vector<std::string> arguments(const std::string& iniPath, const std::string& gcodePath,
                                       const std::string& modelPath) const;

    // Writes one AMF object with a volume per mesh; each volume names its slic3r extruder
    // (printer extruder + 1), and support volumes print with one perimeter and sparse
    // infill. False with a message when writing fails.
    static bool writeAmf(const std::string& path, const std::vector<SliceVolume>& volumes,
                         std::string& error);

private:
    const ZkConfigValues& s_;
    const ZkOptions& o_;
};
