#pragma once

#include "engine/GroupProcess.h"
#include "engine/SliceParam.h"

#include <QByteArray>
#include <QStringList>

namespace engine {

// Runs an outside slicing program: starts it, reads its standard output line by line into a
// progress fraction through parseLine, kills it, waits for it and tells how it ended.
class Caller {
public:
    // How long the program may take to start.
    static constexpr int kStartTimeoutMs = 30000;
    // The longest a poll waits for output.
    static constexpr int kPollWaitMs = 500;

    Caller();
    // Kills a program still running, with everything it started, and reaps it.
    virtual ~Caller();
    Caller(const Caller&) = delete;
    Caller& operator=(const Caller&) = delete;

    // Starts the program of param with arguments(input); 0 when it runs, -1 otherwise.
    virtual int start(const QString& input, const SliceParam& param);
    // Kills the program and all it started, and waits until it is gone; returns 0.
    virtual int kill();
    // Waits until the program has ended; returns 0.
    virtual int waitForFinished();
    virtual int pause() { return 0; }
    virtual int resume() { return 0; }
    // Parses every complete line of output, waiting up to the poll wait when there is none,
    // and returns the progress; finished is set when the program has ended, after the lines
    // left in its output are parsed.
    virtual float poll(bool* finished);
    // How long a poll waits for output: kPollWaitMs unless set (a back-end that polls several
    // programs in turn shortens it, so that it sees an abort in time).
    void setPollWait(int ms) { pollWaitMs_ = ms; }
    virtual QStringList arguments(const QString& input);
    virtual void reset() { progress_ = 0.0f; }
    virtual void parseLine(const QByteArray& line) { (void)line; }

    // After the program ended: whether it ran to its own end with exit code 0; otherwise why
    // not, with the end of what it wrote to standard error.
    bool endedCleanly() const;
    QString endReport();
    QString startError() const { return process_.errorString(); }

protected:
    // Starts param_'s program with args and resets on success; 0 or -1.
    int startProgram(const QStringList& args);
    // The same with another program (an interpreter that runs param_'s program).
    int startProgram(const QString& program, const QStringList& args);

    float progress_ = 0.0f;
    GroupProcess process_;
    SliceParam param_;
    QByteArray errorTail_;
    int pollWaitMs_ = kPollWaitMs;
};

} // namespace engine
