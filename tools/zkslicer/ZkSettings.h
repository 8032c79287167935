#pragma once

#include <string>

// The values of the configuration file, each clamped to its allowed range.
struct ZkSettings {
    enum class Fan { Enable, Disable, Auto };
    enum class Shape { Line, Hexagon };

    float precision = 0.05f;
    float nozzleDiameter = 0.4f;
    float filamentDiameter = 1.75f;
    float layerHeight = 0.2f;
    float firstLayerHeight = 0.3f;
    float pathMinWidth = 0.2f;
    float pathMaxWidth = 0.4f;
    int baseSpeed = 60;
    int travelSpeed = 130;
    int rightTemp = 220;
    int leftTemp = 220;
    int platTemp = 110;
    Fan fan = Fan::Auto;
    float widthK = 0.0f;
    float widthC = 0.4f;
    int insetCount = 2;
    float insetOverlapRatio = 0.3f;
    bool pathStartRandom = false;
    float infillDensity = 0.25f;
    Shape infillShape = Shape::Line;
    int solidAngleK = 45;
    int solidAngleC = 0;
    int sparseAngleK = 90;
    int sparseAngleC = 0;
    float infillOverlapRatio = 0.15f;
    bool raftEnable = false;
    int raftExtruder = 0;
    float raftMargin = 5.0f;
    float raftLiftHeight = 0.21f;
    struct RaftLayer {
        float height;
        float width;
        float density;
        int speed;
    };
    RaftLayer raftBottom{0.4f, 1.6f, 0.5f, 20};
    RaftLayer raftMiddle{0.2f, 0.3f, 0.3f, 60};
    RaftLayer raftTop{0.2f, 0.2f, 1.0f, 60};
    bool preExtrudeEnable = true;
    float preExtrudeLayerHeight = 0.6f;
    float preExtrudePathWidth = 1.6f;
    int preExtrudeSpeed = 20;
    bool retractEnable = true;
    float retractLength = 3.0f;
    int retractSpeed = 20;
    bool wallEnable = true;
    int wallExtruder = 0;
    int wallCount = 2;
    float wallDistance = 5.0f;
    int wallSpeed = 20;
    int outlineMaxSpeed = 120;
    int firstLayerMaxSpeed = 20;
    float outlineSpeedRatio = 0.5f;
    float insetSpeedRatio = 0.7f;
    float solidInfillSpeedRatio = 0.6f;
    float sparseInfillSpeedRatio = 1.0f;
    int topInfillMaxSpeed = 80;
    int bottomInfillMaxSpeed = 60;

    // Reads a libConfuse file (option names in any case); a missing option keeps its default.
    // False with a message naming the file and the cause when the file cannot be opened, does
    // not parse, or names an unknown fan state or infill shape.
    bool read(const std::string& path, std::string& error);
};
