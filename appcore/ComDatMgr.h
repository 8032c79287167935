#pragma once

#include "appcore/ComRet.h"
#include "appcore/Singleton.h"

#include <QObject>

class ComMgr;

// The latest record of each kind that the command thread reported, kept on the thread that
// made the cache (the user interface thread) for the widgets, which read the records directly
// and follow the argument-less signals. Each signal comes after its record is stored. When
// the printer leaves homing, one position query is queued.
class ComDatMgr : public QObject, public Singleton<ComDatMgr> {
    Q_OBJECT

public:
    // Follows mgr's record signals, ComMgr's singleton when null (made if needed).
    explicit ComDatMgr(ComMgr* mgr = nullptr);

    ComExtruderDist extruderDist;
    ComInfo info;
    ComPos pos;
    ComPrintInfo printInfo;
    ComStatus status;
    ComTemp temp;

signals:
    void extruderDistUpdated();
    void infoUpdated();
    void posUpdated();
    void printInfoUpdated();
    void statusUpdated();
    void tempUpdated();

public slots:
    void onExtruderDistUpdated(ComExtruderDist ret);
    void onInfoUpdated(ComInfo ret);
    void onPosUpdated(ComPos ret);
    void onPrintInfoUpdated(ComPrintInfo ret);
    // Queues a position query when the printer leaves homing, then stores the record.
    void onStatusUpdated(ComStatus ret);
    void onTempUpdated(ComTemp ret);

private:
    ComMgr* mgr_;
};
