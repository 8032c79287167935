#pragma once

#include "engine/PrinterCode.h"
#include "engine/SliceParam.h"

#include <QString>

// The printer's start code for a slicing request: heated extruders right and left, waits in the
// order rightFirst, tool 1 selected first with selectLeft.
QString printerStartCode(const SliceParam* param, bool right, bool left, bool rightFirst,
                         bool selectLeft);
// Its end code; zOrigin: as PrinterCodeJob's.
QString printerEndCode(const SliceParam* param, bool right, bool left, double zOrigin = 0.0);
