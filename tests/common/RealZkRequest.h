#pragma once

// For the tests of layers that link the engine: it includes the engine's parameter record.

#include "engine/SliceParam.h"

#include <QString>
#include <string>

// A request for the zkslicer program and its configuration as the build puts them under
// bin/engine, with the work folder workDir.
inline SliceParam realZkRequest(const std::string& workDir) {
    SliceParam param;
    param.sizeZ = 140;
    param.engine.engine = 2;
    param.engine.program = QString(ULM_BINARY_DIR) + "/bin/engine/rududoze/rududoze";
    param.engine.config = QString(ULM_BINARY_DIR) + "/bin/engine/conf/rududoze.conf";
    param.engine.workDir = QString::fromStdString(workDir);
    return param;
}
