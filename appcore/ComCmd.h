#pragma once

#include "appcore/ComRet.h"

#include "com/Com.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <atomic>
#include <cfloat>

// The time limit in milliseconds that every command passes to the printer library: 1000 over
// USB, 3000 over TCP, set by the command thread when it opens a connection and by the firmware
// update while none is open.
extern std::atomic<int> comTimeout;

// Marks an axis that a movement command does not send.
constexpr float COM_VALUE_UNSET = FLT_MAX;

// The base of the printer commands. A command is built on any thread, handed to
// ComMgr::addCmd, which owns it from then on, and executed at most once on the command thread.
class ComCmd {
public:
    virtual ~ComCmd() = default;
    // Runs the command on the open connection; returns the command's own record, valid as long
    // as the command lives. Protocol failures are left in the record's code, never thrown.
    virtual ComRet* exec(com::Com* com) = 0;
    // Whether both objects have the same dynamic type.
    bool isSameType(const ComCmd* other) const;
};

// M119: the endstops and the state.
class ComGetStatus : public ComCmd {
public:
    ComRet* exec(com::Com* com) override;
    ComStatus ret;
};

// M105: the temperatures.
class ComGetTemp : public ComCmd {
public:
    ComRet* exec(com::Com* com) override;
    ComTemp ret;
};

// M27: the print progress in percent, rounded.
class ComGetPrintInfo : public ComCmd {
public:
    ComRet* exec(com::Com* com) override;
    ComPrintInfo ret;
};

// M114: the position.
class ComGetPos : public ComCmd {
public:
    ComRet* exec(com::Com* com) override;
    ComPos ret;
};

// M650: the nozzle distance.
class ComGetExtruderDist : public ComCmd {
public:
    ComRet* exec(com::Com* com) override;
    ComExtruderDist ret;
};

// M115: the printer's identity; a printer of another model fails with COM_UNKNOWN_ERROR.
class ComGetInfo : public ComCmd {
public:
    ComRet* exec(com::Com* com) override;
    ComInfo ret;
};

// A command that only reports its code.
class ComSimpleCmd : public ComCmd {
public:
    ComRet ret;
};

class ComPausePrint : public ComSimpleCmd {
public:
    ComRet* exec(com::Com* com) override;
};

class ComContinuePrint : public ComSimpleCmd {
public:
    ComRet* exec(com::Com* com) override;
};

class ComAbortPrint : public ComSimpleCmd {
public:
    ComRet* exec(com::Com* com) override;
};

class ComStopJog : public ComSimpleCmd {
public:
    ComRet* exec(com::Com* com) override;
};

// Switches the printer to relative (or absolute) coordinates.
class ComSetCoordMode : public ComSimpleCmd {
public:
    explicit ComSetCoordMode(bool absolute = false) : absolute_(absolute) {}
    ComRet* exec(com::Com* com) override;

private:
    bool absolute_;
};

// Sets the nozzle distance; an axis equal to COM_VALUE_UNSET is not sent.
class ComSetExtruderDist : public ComSimpleCmd {
public:
    ComSetExtruderDist(float x, float y) : x_(x), y_(y) {}
    ComRet* exec(com::Com* com) override;

private:
    float x_, y_;
};

// Names the printer (sent in UTF-8).
class ComSetName : public ComSimpleCmd {
public:
    explicit ComSetName(const QString& name) : name_(name) {}
    ComRet* exec(com::Com* com) override;

private:
    QString name_;
};

// Opens the transport again (release, connect, take control within 5000 ms), without a
// handshake.
class ComReconnect : public QObject, public ComSimpleCmd {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 5000;
    ComRet* exec(com::Com* com) override;
};

// Uploads a file to the printer's card and starts printing it. Ends with exactly one of
// execAborted (cancelled) or execErrored, or neither on success, then execStoped; a command
// destroyed without running ends with execErrored alone, and one dropped from the queue with
// finishUnrun.
class ComStartPrint : public QObject, public ComSimpleCmd {
    Q_OBJECT
public:
    ComStartPrint(const QString& file, void* job, com::FileProgressCallback progress = nullptr);
    // A command that never ran reports "Something went wrong during sending gcode!".
    ~ComStartPrint() override;

    ComRet* exec(com::Com* com) override;
    // Ends a command that will never run: execAborted (aborted) or execErrored, then
    // execStoped. Nothing when it already ended.
    void finishUnrun(bool aborted);
    // The flag whose rise stops the upload; read on the command thread during the upload.
    void watchCancel(const std::atomic<bool>* flag) { cancelFlag_ = flag; }
    const QString& file() const { return file_; }

signals:
    void execAborted();
    void execErrored(QString message);
    void execStoped();

private:
    static void onProgress(int percent, float speed, void* self);

    QString file_;
    com::FileProgressCallback progress_;
    void* job_;
    bool executed_ = false;
    const std::atomic<bool>* cancelFlag_ = nullptr;
    com::Com* running_ = nullptr;
};

// Moves the axes by the given amounts; an unset value is not sent.
class ComJog : public QObject, public ComSimpleCmd {
    Q_OBJECT
public:
    ComJog(float x, float y, float z, float e, float f) : x_(x), y_(y), z_(z), e_(e), f_(f) {}
    ComRet* exec(com::Com* com) override;

private:
    float x_, y_, z_, e_, f_;
};

// Moves the axes to the given place; an unset value is not sent.
class ComJogTo : public QObject, public ComSimpleCmd {
    Q_OBJECT
public:
    ComJogTo(float x, float y, float z, float f) : x_(x), y_(y), z_(z), f_(f) {}
    ComRet* exec(com::Com* com) override;

private:
    float x_, y_, z_, e_ = COM_VALUE_UNSET, f_;
};

class ComHoming : public QObject, public ComSimpleCmd {
    Q_OBJECT
public:
    ComHoming(bool x, bool y, bool z) : x_(x), y_(y), z_(z) {}
    ComRet* exec(com::Com* com) override;

private:
    bool x_, y_, z_;
};

class ComEnableMotor : public QObject, public ComSimpleCmd {
    Q_OBJECT
public:
    explicit ComEnableMotor(bool enable) : enable_(enable) {}
    ComRet* exec(com::Com* com) override;

private:
    bool enable_;
};

// Declares the present position to be the given coordinates; an unset value is not sent.
class ComSetCoord : public QObject, public ComSimpleCmd {
    Q_OBJECT
public:
    ComSetCoord(float x, float y, float z) : x_(x), y_(y), z_(z) {}
    ComRet* exec(com::Com* com) override;

private:
    float x_, y_, z_, e_ = COM_VALUE_UNSET;
};

class ComSetExtruder : public QObject, public ComSimpleCmd {
    Q_OBJECT
public:
    explicit ComSetExtruder(bool first) : first_(first) {}
    ComRet* exec(com::Com* com) override;

private:
    bool first_;
};

class ComSetLedColor : public QObject, public ComSimpleCmd {
    Q_OBJECT
public:
    explicit ComSetLedColor(const QColor& colour) : colour_(colour) {}
    ComRet* exec(com::Com* com) override;

private:
    QColor colour_;
};

class ComTurnFan : public QObject, public ComSimpleCmd {
    Q_OBJECT
public:
    explicit ComTurnFan(bool on) : on_(on) {}
    ComRet* exec(com::Com* com) override;

private:
    bool on_;
};

// Heater 0 is the first extruder, 1 the second, any other the platform; the temperature is
// truncated to whole degrees.
class ComSetTemp : public QObject, public ComSimpleCmd {
    Q_OBJECT
public:
    ComSetTemp(int heater, int temperature) : heater_(float(heater)), temp_(float(temperature)) {}
    ComRet* exec(com::Com* com) override;

private:
    float heater_, temp_;
};
