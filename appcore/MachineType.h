#pragma once

#include <QString>

// A printer model that the application knows; its row index is the machine type.
struct MachineType {
    int id = 0;
    QString name;
    bool leftExtruder = false; // the model has a left extruder
    float sizeX = 0;           // build volume, mm
    float sizeY = 0;
    float sizeZ = 0;
};
