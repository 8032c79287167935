#pragma once

// The "slice" group of the settings file: the last slicing choices.
struct SliceSettings {
    bool previewAfterSlice = true;
    bool printAfterSlice = false;
    int engine = 0;    // 0 Slic3r, 1 Skeinforge, 2 zkslicer
    int materialR = 0; // row of BuiltinTables::materials for the right extruder
    int materialL = 0; // the same for the left extruder
    int support = 1;   // 0 enable, 1 disable, 2 right extruder, 3 left extruder
    int raft = 1;      // as support
    int solution = 1;  // quality 0 to 3
    bool wall = false;
    bool skirt = true;
    bool stlSupport = false; // use the scene's own, editable supports
    int fan = 0;             // 0 auto, 1 yes, 2 no
    int overhangAngle = 45;  // degrees
    bool exteriorSupport = false;
};
