#pragma once

// Starts the built program under the test's X display and drives it from outside as a person
// would: finds its window by title, types keys into it through xdotool, and takes screenshots
// of its windows.

#include "WaitLimits.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>

class AppDriver {
public:
    // home: the HOME of the program (its settings folder is made there).
    explicit AppDriver(const QString& home) : home_(home) {}
    ~AppDriver() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kStuckMs);
        }
    }

    // Starts the program with the arguments; false when it does not start.
    bool start(const QString& program, const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home_);
        env.insert("LIBGL_ALWAYS_SOFTWARE", "1");
        env.insert("QT_QPA_PLATFORM", "xcb");
        // Without a session bus (Xvfb, a server) Qt's attempt to reach one leaks in libdbus,
        // which the leak checker of a sanitizer build reports at exit.
        if (!env.contains("DBUS_SESSION_BUS_ADDRESS"))
            env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(program, args);
        return process_.waitForStarted(kStuckMs);
    }

    QProcess& process() { return process_; }

    // The id of the first visible window whose title matches the regular expression, 0 when
    // none appears within the time.
    static qulonglong findWindow(const QString& titleRegex, int timeoutMs = kStuckMs) {
        QDeadlineTimer deadline(timeoutMs);
        do {
            const QString out = xdotool({"search", "--onlyvisible", "--name", titleRegex});
            const QStringList ids = out.split('\n', Qt::SkipEmptyParts);
            if (!ids.isEmpty())
                return ids.first().toULongLong();
            QThread::msleep(50);
        } while (!deadline.hasExpired());
        return 0;
    }

    static QString windowTitle(qulonglong window) {
        return xdotool({"getwindowname", QString::number(window)}).trimmed();
    }

    // Focuses the window and types the keys (xdotool names, e.g. "alt+f", "Up", "Return").
    static void key(qulonglong window, const QStringList& keys) {
        xdotool({"windowfocus", "--sync", QString::number(window)});
        for (const QString& k : keys) {
            xdotool({"key", k});
            QThread::msleep(150);
        }
    }

    // A screenshot of one window (0: the whole screen).
    static QImage shot(qulonglong window) {
        return QGuiApplication::primaryScreen()->grabWindow(window).toImage();
    }

    // A screenshot of the window once it is drawn and has stopped changing: a middle of more
    // than one colour (an undrawn view is one colour), the same picture three times in a
    // row, 300 ms apart, while the program that owns the window stays idle (a program still
    // drawing uses the processor, however slowly a busy machine lets it). The last picture
    // when that does not happen within timeoutMs.
    static QImage settledShot(qulonglong window, int timeoutMs = kStuckMs) {
        QDeadlineTimer deadline(timeoutMs);
        const qint64 pid = windowPid(window);
        qint64 cpu = cpuTicks(pid);
        QImage last = shot(window);
        int same = 1;
        while ((same < 3 || isBlank(last)) && !deadline.hasExpired()) {
            QThread::msleep(300);
            const qint64 nowCpu = cpuTicks(pid);
            const bool idle = nowCpu - cpu <= kIdleTicks;
            cpu = nowCpu;
            const QImage next = shot(window);
            same = next == last && idle ? same + 1 : 1;
            last = next;
        }
        return last;
    }

    // The process id that the window's owner set on it; 0 when unknown.
    static qint64 windowPid(qulonglong window) {
        return xdotool({"getwindowpid", QString::number(window)}).trimmed().toLongLong();
    }

    // The processor time that process pid (all its threads) has used so far, in clock ticks;
    // 0 when unknown, which makes every wait on it see an idle program.
    static qint64 cpuTicks(qint64 pid) {
        if (pid <= 0)
            return 0;
        QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        // The fields after the command name, which ends with the last ")": state is the
        // first, utime and stime the 12th and 13th.
        const QByteArray stat = file.readAll();
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            return 0;
        return fields[11].toLongLong() + fields[12].toLongLong();
    }

    // Whether the middle third of image is of one colour.
    static bool isBlank(const QImage& image) {
        const int w = image.width();
        const int h = image.height();
        for (int y = h / 3; y < 2 * h / 3; y += 2)
            for (int x = w / 3; x < 2 * w / 3; x += 2)
                if (image.pixel(x, y) != image.pixel(w / 3, h / 3))
                    return false;
        return true;
    }

    // The share of pixels of region (in both images) whose colours differ clearly; 1 for
    // images of different sizes.
    static double difference(const QImage& a, const QImage& b, const QRect& region) {
        if (a.size() != b.size())
            return 1;
        const QRect r = region & a.rect();
        long differing = 0;
        long total = 0;
        for (int y = r.top(); y <= r.bottom(); y += 2)
            for (int x = r.left(); x <= r.right(); x += 2) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                ++total;
                if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                        std::abs(qBlue(p) - qBlue(q)) >
                    60)
                    ++differing;
            }
        return total ? double(differing) / total : 0;
    }

    // Whether shot shows something in its middle third that empty, a picture of the same
    // window without it, does not, while the rest of its frame is drawn as in empty (a
    // window not yet drawn differs everywhere).
    static bool showsMore(const QImage& empty, const QImage& shot) {
        const int w = empty.width();
        const int h = empty.height();
        const QRect middle(w / 3, h / 3, w / 3, h / 3);
        const QRect edge(0, h / 10, w / 10, h / 2);
        return difference(empty, shot, middle) > 0.05 && difference(empty, shot, edge) < 0.02;
    }

    // Waits for the program's end; false after the time limit.
    bool waitForExit(int timeoutMs = kStuckMs) { return process_.waitForFinished(timeoutMs); }

    static QString xdotool(const QStringList& args) {
        QProcess run;
        run.start("xdotool", args);
        run.waitForFinished(kStuckMs);
        return QString::fromLocal8Bit(run.readAllStandardOutput());
    }

private:
    // At most this many clock ticks (of 10 ms) of processor time in a 300 ms pause count as
    // idle: the timers of a program at rest use less.
    static constexpr qint64 kIdleTicks = 2;

    QString home_;
    QProcess process_;
};
