/*
 * Carries a slicing configuration between its callers and ZkConfig as plain data with no logic of
 * its own. ZkConfig fills it on reading and clamps it in place on writing or printing, so a caller
 * may find its numbers changed afterwards. The zero and false initialisers are only a defined
 * starting state, not the options' defaults, which reading supplies.
 */
#pragma once

// The typed values of a zkslicer configuration file, in the file's order by section.
struct ZkConfigValues {
    float precision = 0, nozzleDiameter = 0, filamentDiameter = 0, layerHeight = 0;
    float firstLayerHeight = 0, pathMinWidth = 0, pathMaxWidth = 0;
    int baseSpeed = 0, travelSpeed = 0, rightTemp = 0, leftTemp = 0, platTemp = 0;
    int fanStat = 0; // 0 "enable", 1 "disable", 2 "auto"
    float pathWidthK = 0, pathWidthC = 0;
    int insetCount = 0;
    float insetOverlapRatio = 0;
    bool insetPathStartRandom = false;
    float infillDensity = 0;
    int infillShape = 0; // 0 "line", 1 "hexagon"
    float infillOverlapRatio = 0;
    float solidAngleK = 0, solidAngleC = 0, sparseAngleK = 0, sparseAngleC = 0;
    bool raftEnable = false;
    int raftExtruderId = 0;
    float raftMargin = 0, raftLiftHeight = 0;
    float raftBottomHeight = 0, raftBottomWidth = 0, raftBottomDensity = 0;
    // A new value here, in raftMiddleSpeed or in raftTopSpeed does not reach a written file,
    // because ZkConfig::write keeps the speeds it last read.
    int raftBottomSpeed = 0;
    float raftMiddleHeight = 0, raftMiddleWidth = 0, raftMiddleDensity = 0;
    int raftMiddleSpeed = 0;
    float raftTopHeight = 0, raftTopWidth = 0, raftTopDensity = 0;
    int raftTopSpeed = 0;
    bool wallEnable = false;
    int wallExtruderId = 0, wallCount = 0;
    float wallDistance = 0;
    int wallSpeed = 0;
    bool preExtrudeEnable = false;
    float preExtrudeLayerHeight = 0, preExtrudePathWidth = 0;
    int preExtrudeSpeed = 0;
    bool retractionEnable = false;
    float retractLength = 0;
    int retractSpeed = 0;
    int outlineMaxSpeed = 0, firstLayerMaxSpeed = 0, topInfillMaxSpeed = 0;
    int bottomInfillMaxSpeed = 0;
    float outlineSpeedRatio = 0, insetSpeedRatio = 0, solidInfillSpeedRatio = 0;
    float sparseInfillSpeedRatio = 0;
};
