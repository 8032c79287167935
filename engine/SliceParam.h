#pragma once

#include "engine/SliceEngineParam.h"

// One slicing request as the slicing dialog fills it; copied by value at every hand-over.
// raft, wall and support: 0 off, 1 on, 2 on with the right extruder, 3 on with the left.
struct SliceParam {
    bool skirt = true;
    bool fan = false;
    bool exteriorSupport = false;
    bool stlSupport = false; // slice the scene's own support structures
    int sizeX = 230;         // build volume, mm
    int sizeY = 150;
    int sizeZ = 150;
    int shells = 3;
    int fillDensity = 20; // percent
    int printSpeed = 60;  // mm/s
    int supportSpeed = 60;
    int travelSpeed = 80;
    int rightTemp = 220; // degrees Celsius; 0 when the extruder is off
    int leftTemp = 220;
    int platformTemp = 110;
    float overhangAngle = 45.0f; // degrees
    float layerHeight = 0.2f;    // mm
    float firstLayerHeight = 0.3f;
    int raft = 0;
    int wall = 0;
    int support = 0;
    int fillPattern = 0;   // 0 line, 1 rectangle, 2 hexagon
    int materialRight = 0; // index into the built-in materials: 0 ABS, 1 PLA, 2 dissolvable
    int materialLeft = 0;
    SliceEngineParam engine;
};
