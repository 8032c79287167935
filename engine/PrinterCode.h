#pragma once

#include <string>

// What the printer's start and end code need to know of a print, as plain values, so that
// every slicing program's output, also that of the zkslicer program, begins and ends alike.
// Nothing here uses Qt: the zkslicer program links it and loads no Qt library.
struct PrinterCodeJob {
    int platformTemp = 110;
    int temp[2] = {220, 220};       // degrees: 0 the right extruder (T0), 1 the left (T1)
    bool heated[2] = {true, false}; // extruders that print
    int material[2] = {0, 0};       // built-in material indexes: 1 (PLA) takes less current
    bool fan = false;
    bool rightFirst = true; // the right extruder's wait before the left one's
    int firstTool = 0;      // the tool selected before the moves
    // Where the moves left the Z coordinate's zero, mm above the plate: the end code lifts the
    // nozzle to the volume's top in real heights.
    double zOrigin = 0.0;
};

// The printer's code before a print's moves: bed and extruder temperatures, homing, the
// heated extruders' waits and motor currents, ending on the tool that prints first.
std::string printerStartText(const PrinterCodeJob& job);
// The printer's code after a print's moves: fan, extruders and bed off, the head parked.
std::string printerEndText(const PrinterCodeJob& job);
