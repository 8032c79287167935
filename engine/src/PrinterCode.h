#pragma once

#include "engine/src/SliceParam.h"

#include <QString>

// The printer's code before a print's moves: bed and extruder temperatures, homing, the
// extruders' waits and motor currents for the heated extruders right and left, ending on the
// tool that prints first (tool 1 with selectLeft). rightFirst orders the waits: the right
// extruder's before the left one's, or the other way round.
QString printerStartCode(const SliceParam* param, bool right, bool left, bool rightFirst,
                         bool selectLeft);
// The printer's code after a print's moves: fan, extruders and bed off, the head parked.
QString printerEndCode(const SliceParam* param, bool right, bool left);
