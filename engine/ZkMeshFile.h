#pragma once

#include <QString>

// One mesh file handed to zkslicer; an empty path when the request has none of this kind.
struct ZkMeshFile {
    QString path;
    int kind = 0;     // 0 model, 1 support
    int extruder = 0; // 0 right, 1 left
};
