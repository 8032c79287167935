#include "ZkSettings.h"

#include "ZkOptionTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

float getFloat(cfg_t* sec, const char* name, float lo, float hi) {
    return std::clamp(static_cast<float>(cfg_getfloat(sec, name)), lo, hi);
}

int getInt(cfg_t* sec, const char* name, int lo, int hi) {
    const long v = cfg_getint(sec, name);
    return static_cast<int>(std::clamp<long>(v, lo, hi));
}

bool getBool(cfg_t* sec, const char* name) {
    return cfg_getbool(sec, name) == cfg_true;
}

} // namespace

bool ZkSettings::read(const std::string& path, std::string& error) {
    // libConfuse reports a missing file only as a failure; ask the system for the cause.
    FILE* probe = std::fopen(path.c_str(), "r");
    if (!probe) {
        error = "cannot open configuration file '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::fclose(probe);

    std::unique_ptr<cfg_t, void (*)(cfg_t*)> cfg(zk_config_init(), [](cfg_t* c) { cfg_free(c); });
    const int rc = cfg_parse(cfg.get(), path.c_str());
    if (rc == CFG_FILE_ERROR) {
        error = "cannot open configuration file '" + path + "'";
        return false;
    }
    if (rc != CFG_SUCCESS) {
        error = "configuration file '" + path + "' does not parse";
        return false;
    }
    cfg_t* c = cfg.get();
    precision = getFloat(c, "Precision", 0.01f, 0.2f);
    nozzleDiameter = getFloat(c, "NozzleDiameter", 0.1f, 1.0f);
    filamentDiameter = getFloat(c, "FilamentDiameter", 0.5f, 10.0f);
    layerHeight = getFloat(c, "LayerHeight", 0.05f, 0.4f);
    firstLayerHeight = getFloat(c, "FirstLayerHeight", 0.05f, 0.4f);
    pathMinWidth = getFloat(c, "PathMinWidth", 0.05f, 0.4f);
    pathMaxWidth = getFloat(c, "PathMaxWidth", 0.05f, 0.4f);
    baseSpeed = getInt(c, "BaseSpeed", 10, 200);
    travelSpeed = getInt(c, "TravelSpeed", 10, 200);
    rightTemp = getInt(c, "RightTemp", 0, 250);
    leftTemp = getInt(c, "LeftTemp", 0, 250);
    platTemp = getInt(c, "PlatTemp", 0, 250);
    const std::string fanText = cfg_getstr(c, "FanStat");
    if (fanText == "auto") {
        fan = Fan::Auto;
    } else if (fanText == "enable") {
        fan = Fan::Enable;
    } else if (fanText == "disable") {
        fan = Fan::Disable;
    } else {
        error = "configuration file '" + path + "': unknown fan state '" + fanText + "'";
        return false;
    }

    cfg_t* s = cfg_getsec(c, "PathWidthCoefficient");
    widthK = getFloat(s, "K", 0.0f, 2.0f);
    widthC = getFloat(s, "C", 0.0f, 0.4f);

    s = cfg_getsec(c, "Inset");
    insetCount = getInt(s, "Count", 0, 8);
    insetOverlapRatio = getFloat(s, "OverlapRatio", 0.0f, 1.0f);
    pathStartRandom = getBool(s, "PathStartRandom");

    s = cfg_getsec(c, "Infill");
    infillDensity = getFloat(s, "Density", 0.0f, 1.0f);
    const std::string shapeText = cfg_getstr(s, "Shape");
    if (shapeText == "line") {
        infillShape = Shape::Line;
    } else if (shapeText == "hexagon") {
        infillShape = Shape::Hexagon;
    } else {
        error = "configuration file '" + path + "': unknown infill shape '" + shapeText + "'";
        return false;
    }
    cfg_t* a = cfg_getsec(s, "SolidInfillAngleCoefficient");
    solidAngleK = getInt(a, "K", 0, 360);
    solidAngleC = getInt(a, "C", 0, 360);
    a = cfg_getsec(s, "SparseInfillAngleCoefficient");
    sparseAngleK = getInt(a, "K", 0, 360);
    sparseAngleC = getInt(a, "C", 0, 360);
    infillOverlapRatio = getFloat(s, "InfillOverlapRatio", -0.7f, 0.7f);

    s = cfg_getsec(c, "Raft");
    raftEnable = getBool(s, "Enable");
    raftExtruder = getInt(s, "ExtruderId", 0, 1);
    raftMargin = getFloat(s, "Margin", 3.0f, 10.0f);
    raftLiftHeight = getFloat(s, "LiftHeight", 0.1f, 0.4f);
    raftBottom = {
        getFloat(s, "BottomLayerHeight", 0.2f, 0.4f), getFloat(s, "BottomLayerWidth", 0.4f, 2.0f),
        getFloat(s, "BottomLayerDensity", 0.05f, 1.0f), getInt(s, "BottomLayerSpeed", 10, 30)};
    raftMiddle = {
        getFloat(s, "MiddleLayerHeight", 0.1f, 0.4f), getFloat(s, "MiddleLayerWidth", 0.1f, 0.4f),
        getFloat(s, "MiddleLayerDensity", 0.05f, 1.0f), getInt(s, "MiddleLayerSpeed", 30, 80)};
    raftTop = {getFloat(s, "TopLayerHeight", 0.2f, 0.4f), getFloat(s, "TopLayerWidth", 0.1f, 0.4f),
               getFloat(s, "TopLayerDensity", 0.05f, 1.0f), getInt(s, "TopLayerSpeed", 30, 80)};

    s = cfg_getsec(c, "PreExtrude");
    preExtrudeEnable = getBool(s, "Enable");
    preExtrudeLayerHeight = getFloat(s, "LayerHeight", 0.4f, 1.0f);
    preExtrudePathWidth = getFloat(s, "PathWidth", 0.4f, 2.0f);
    preExtrudeSpeed = getInt(s, "Speed", 10, 30);

    s = cfg_getsec(c, "Retraction");
    retractEnable = getBool(s, "Enable");
    retractLength = getFloat(s, "RetractLength", 0.5f, 3.0f);
    retractSpeed = getInt(s, "RetractSpeed", 10, 200);

    s = cfg_getsec(c, "Wall");
    wallEnable = getBool(s, "Enable");
    wallExtruder = getInt(s, "ExtruderId", 0, 1);
    wallCount = getInt(s, "Count", 1, 5);
    wallDistance = getFloat(s, "Distance", 3.0f, 15.0f);
    wallSpeed = getInt(s, "Speed", 10, 200);

    s = cfg_getsec(c, "Speed");
    outlineMaxSpeed = getInt(s, "OutlineMaxSpeed", 10, 200);
    firstLayerMaxSpeed = getInt(s, "FirstLayerMaxSpeed", 10, 60);
    outlineSpeedRatio = getFloat(s, "OutlineSpeedRatio", 0.1f, 1.0f);
    insetSpeedRatio = getFloat(s, "InsetSpeedRatio", 0.1f, 1.0f);
    solidInfillSpeedRatio = getFloat(s, "SolidInfillSpeedRatio", 0.1f, 1.0f);
    sparseInfillSpeedRatio = getFloat(s, "SparseInfillSpeedRatio", 0.1f, 1.0f);
    topInfillMaxSpeed = getInt(s, "TopInfillMaxSpeed", 10, 200);
    bottomInfillMaxSpeed = getInt(s, "BottomInfillMaxSpeed", 10, 200);
    return true;
}
