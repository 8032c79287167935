#pragma once

#include "com/ComError.h"

#include <QMetaType>
#include <QString>

// The result of one printer command: the library's code (0 success). Records are plain
// values; the subclasses add what a query read. Fields hold zero or empty until a query fills
// them.
class ComRet {
public:
    virtual ~ComRet() = default;

    int code = com::COM_SUCCESS;
};

// The distance between the two nozzles (M650).
class ComExtruderDist : public ComRet {
public:
    float x = 0;
    float y = 0;
};

// The printer's identity and build volume (M115).
class ComInfo : public ComRet {
public:
    int machineType = -1; // 0 for the known model
    QString type;
    QString name;
    QString firmware;
    QString serial;
    float sizeX = 0;
    float sizeY = 0;
    float sizeZ = 0;
    int toolCount = 0;
};

// The position of the axes (M114).
class ComPos : public ComRet {
public:
    float x = 0;
    float y = 0;
    float z = 0;
    float a = 0;
    float b = 0;
};

// The progress of the card print in percent (M27).
class ComPrintInfo : public ComRet {
public:
    int percent = 0;
};

// The endstops and the printer state shown to the user (M119).
class ComStatus : public ComRet {
public:
    enum State {
        Ready = 0,
        Busy = 1,
        Error = 2,
        Homing = 3,
        Paused = 4,
        Preheat = 5,
        Printing = 6
    };

    bool xMax = false;
    bool yMax = false;
    bool zMin = false;
    int state = Busy;
};

// The temperatures and their targets (M105).
class ComTemp : public ComRet {
public:
    int t0 = 0;
    int t0Target = 0;
    int t1 = 0;
    int t1Target = 0;
    int platform = 0;
    int platformTarget = 0;
};

Q_DECLARE_METATYPE(ComExtruderDist)
Q_DECLARE_METATYPE(ComInfo)
Q_DECLARE_METATYPE(ComPos)
Q_DECLARE_METATYPE(ComPrintInfo)
Q_DECLARE_METATYPE(ComStatus)
Q_DECLARE_METATYPE(ComTemp)
