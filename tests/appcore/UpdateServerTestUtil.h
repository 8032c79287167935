#pragma once

#include "WaitLimits.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

// The update service's stand-in (tools/update-server), started on a free loopback port with
// a folder of its own. The document it serves is the file "firmwareInfo" of that folder, any
// other path a file under it; "{base}" in the document becomes base(). modes are the server's
// failure options, such as {"--stall", "/fw/a.bin"}.
class UpdateServer {
public:
    explicit UpdateServer(const QStringList& modes = {}) {
        QStringList args = {QStringLiteral(ULM_UPDATE_SERVER),
                            QStringLiteral("--root"),
                            root_.path(),
                            QStringLiteral("--log"),
                            logPath(),
                            QStringLiteral("--watch-stdin"),
                            QStringLiteral("--lifetime"),
                            QStringLiteral("300")};
        args += modes;
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(ULM_PYTHON), args);
        if (!process_.waitForStarted(kStuckMs) || !process_.waitForReadyRead(kStuckMs)) {
            ADD_FAILURE() << "the update server did not start";
            return;
        }
        const QByteArray line = process_.readLine().trimmed();
        if (!line.startsWith("port ")) {
            ADD_FAILURE() << "the update server said " << line.toStdString();
            return;
        }
        base_ = QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(line.mid(5)));
    }
    ~UpdateServer() {
        process_.kill();
        process_.waitForFinished(kStuckMs);
    }

    const QString& base() const { return base_; }
    QString root() const { return root_.path(); }
    // Writes a file of the served folder, making its folders.
    void write(const QString& path, const QByteArray& bytes) const {
        const QString full = root_.filePath(path);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    void remove(const QString& path) const { QFile::remove(root_.filePath(path)); }
    // The paths asked for so far, in arrival order.
    QStringList requests() const {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList paths;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("GET "))
                paths << QString::fromUtf8(line.mid(4));
        }
        return paths;
    }
    int count(const QString& path) const { return requests().count(path); }
    void clearRequests() const { QFile::remove(logPath()); }

private:
    QString logPath() const { return log_.filePath(QStringLiteral("requests")); }

    QTemporaryDir root_;
    QTemporaryDir log_;
    QProcess process_;
    QString base_;
};
