// Temporary file names and the clean-up of files whose process has ended: a process that
// holds its lock keeps its files, one that has exited (however it ended) loses them.

#include "TestFiles.h"
#include "engine/TempFileMgr.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

TEST(TempFiles, NamesCarryTheProcessId) {
    TestDir dir;
    TempFileMgr& temp = TempFileMgr::instance();
    temp.setDir(qs(dir.path("")).chopped(1));
    const QString pid = QString::number(::getpid());
    EXPECT_EQ(temp.fileName("ZkTemp0"), qs(dir.path("ZkTemp0_")) + pid);
    EXPECT_EQ(temp.fileName("a.b.c"), qs(dir.path("a_")) + pid + ".c");
    EXPECT_TRUE(temp.isAlive(pid));
    EXPECT_TRUE(QFile::exists(qs(dir.path("DV_")) + pid));
}

// A process that exits at once: its id names no live process.
QString endedPid() {
    QProcess shell;
    shell.start("/bin/sh", {"-c", "echo $$"});
    shell.waitForFinished(-1);
    return QString::fromLatin1(shell.readAllStandardOutput()).trimmed();
}

TEST(TempFiles, CleanupKeepsFilesOfLiveProcessesOnly) {
    TestDir dir;
    const QString folder = qs(dir.path("")).chopped(1);
    TempFileMgr& temp = TempFileMgr::instance();
    temp.setDir(folder);
    const QString own = QString::number(::getpid());
    temp.markAlive();

    // Another process holding its lock in the folder; its waiting child ends when our end of
    // its input closes.
    QProcess holder;
    holder.start("/bin/sh", {"-c", "exec flock -o \"$0/DV_$$\" sh -c 'read x'", folder});
    ASSERT_TRUE(holder.waitForStarted());
    const QString live = QString::number(holder.processId());
    for (int i = 0; i < 250 && !temp.isAlive(live); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(temp.isAlive(live));

    const QString dead = endedPid();
    ASSERT_FALSE(temp.isAlive(dead));
    dir.write(("DV_" + dead).toStdString(), "");
    const QStringList files = {"ZkTemp0_" + own + ".stl",
                               "ZkTempConf_" + own + ".conf",
                               "ZkTemp0_" + live + ".stl",
                               "ZkTemp_" + live + ".gcode",
                               "ZkTemp0_" + dead + ".stl",
                               "ZkTempSup1_" + dead + ".stl",
                               "ZkTemp0.stl",
                               "ZkTemp_x.gcode",
                               "Other_" + dead + ".stl"};
    for (const QString& name : files)
        dir.write(name.toStdString(), "x");

    temp.cleanup("ZkTemp");
    const QStringList kept = QDir(folder).entryList(QDir::Files, QDir::Name);
    const QStringList expected = [&] {
        QStringList names = {"DV_" + live,
                             "DV_" + own,
                             "Other_" + dead + ".stl",
                             "ZkTemp0_" + live + ".stl",
                             "ZkTemp0_" + own + ".stl",
                             "ZkTempConf_" + own + ".conf",
                             "ZkTemp_" + live + ".gcode"};
        names.sort();
        return names;
    }();
    EXPECT_EQ(kept, expected) << kept.join(' ').toStdString();

    // Killed: the lock dies with it, and so do its files at the next clean-up.
    holder.kill();
    holder.waitForFinished(-1);
    holder.closeWriteChannel();
    EXPECT_FALSE(temp.isAlive(live));
    temp.cleanup("ZkTemp");
    EXPECT_FALSE(QFile::exists(folder + "/ZkTemp0_" + live + ".stl"));
    EXPECT_FALSE(QFile::exists(folder + "/DV_" + live));
    EXPECT_TRUE(QFile::exists(folder + "/ZkTemp0_" + own + ".stl"));
}

} // namespace
