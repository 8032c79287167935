/*
 * Launches one outside program and follows it to a worded account of its end. Each poll hands
 * whole output lines to the virtual parseLine, returns progress_ and keeps the end of standard
 * error in errorTail_. Once a poll reports the end, endedCleanly judges it and endReport joins
 * errorTail_ with what is still unread.
 */
#include "engine/Caller.h"

#include <csignal>
#include <cstring>
#include <sys/types.h>
#include <unistd.h>

namespace engine {

namespace {

// The last bytes of the program's standard error kept for a failure message.
constexpr int kErrorTail = 600;

QByteArray withoutLineEnd(QByteArray line) {
    while (!line.isEmpty() && (line.endsWith('\n') || line.endsWith('\r')))
        line.chop(1);
    return line;
}

} // namespace

Caller::Caller() = default;

Caller::~Caller() {
    // A virtual call from a destructor stays in this class, so an override of kill does not run
    // here.
    if (process_.state() != QProcess::NotRunning)
        kill();
}

int Caller::start(const QString& input, const SliceParam& param) {
    param_ = param;
    return startProgram(arguments(input));
}

int Caller::startProgram(const QStringList& args) {
    return startProgram(param_.engine.program, args);
}

int Caller::startProgram(const QString& program, const QStringList& args) {
    errorTail_.clear();
    process_.start(program, args, QIODevice::ReadWrite);
    if (!process_.waitForStarted(kStartTimeoutMs))
        return -1;
    // A program that reads its standard input meets its end at once instead of waiting for data.
    process_.closeWriteChannel();
    reset();
    return 0;
}

int Caller::kill() {
    // The pid must exceed 1: kill takes 0 as the caller's own process group and -1 as every
    // process it may signal.
    const qint64 pid = process_.processId();
    if (process_.state() != QProcess::NotRunning && pid > 1) {
        // The whole group: the program and whatever it started.
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
        process_.kill();
    }
    process_.waitForFinished(-1);
    return 0;
}

int Caller::waitForFinished() {
    process_.waitForFinished(-1);
    return 0;
}

// A program that ends during this call is reported finished by the next one, which parses the
// remaining lines first.
float Caller::poll(bool* finished) {
    if (process_.state() == QProcess::NotRunning) {
        while (process_.canReadLine())
            parseLine(withoutLineEnd(process_.readLine()));
        *finished = true;
        return progress_;
    }
    if (!process_.canReadLine())
        process_.waitForReadyRead(pollWaitMs_);
    errorTail_ += process_.readAllStandardError();
    if (errorTail_.size() > kErrorTail)
        errorTail_ = errorTail_.right(kErrorTail);
    // Every complete line: a busy program never waits for a full pipe to drain.
    while (process_.canReadLine())
        parseLine(withoutLineEnd(process_.readLine()));
    *finished = false;
    return progress_;
}

QStringList Caller::arguments(const QString& input) {
    return QStringList{input};
}

bool Caller::endedCleanly() const {
    return process_.state() == QProcess::NotRunning &&
           process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

QString Caller::endReport() {
    // The poll that reports the end leaves standard error unread, so the last of it is added here.
    QByteArray tail = errorTail_;
    tail += process_.readAllStandardError();
    tail = tail.right(kErrorTail).trimmed();
    QString report;
    if (process_.exitStatus() == QProcess::CrashExit) {
        // After a crash the exit code holds the signal that ended the program.
        const int signal = process_.exitCode();
        // Lowered to stand inside the sentence: "killed by signal 11, segmentation fault".
        QString cause = QString::fromLocal8Bit(strsignal(signal));
        if (!cause.isEmpty())
            cause[0] = cause[0].toLower();
        report = QString("%1 crashed: killed by signal %2, %3")
                     .arg(param_.engine.program)
                     .arg(signal)
                     .arg(cause);
    } else {
        report =
            QString("%1 exited with code %2").arg(param_.engine.program).arg(process_.exitCode());
    }
    if (!tail.isEmpty())
        report += ": " + QString::fromLocal8Bit(tail);
    return report;
}

} // namespace engine
