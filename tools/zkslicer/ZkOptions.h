#pragma once

#include <string>
#include <vector>

// One mesh file of the command line and the extruder and role it is printed with.
struct ZkMeshArg {
    std::string path;
    int extruder = -1; // 0 right, 1 left; -1 until "--extruder" names it
    bool support = false;
    bool volumeGiven = false;
};

// The command line: "-o" GCODE "--config" FILE "--maxsize" XxYxZ "--material0" pla|abs
// "--material1" pla|abs ["--raft"] ["--preExtrude"], then per mesh "--model" PATH
// "--extruder" 0|1 "--volume" model|support.
struct ZkOptions {
    std::string output;
    std::string config;
    int sizeX = 0;
    int sizeY = 0;
    int sizeZ = 0;
    bool pla[2] = {true, true}; // per extruder: PLA, else ABS
    bool raft = false;
    bool preExtrude = false;
    std::vector<ZkMeshArg> meshes;

    // False with a message naming the argument and the fault: an unknown argument, a
    // missing or bad value, a repeated option, or a model without its extruder or volume.
    bool parse(const std::vector<std::string>& args, std::string& error);
    // Whether any mesh is printed with the extruder.
    bool uses(int extruder) const;
};
