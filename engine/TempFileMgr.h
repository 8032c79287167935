#pragma once

#include <QString>
#include <map>
#include <mutex>

// Names the slicing back-ends' temporary files after the process that makes them and removes
// the leftovers of processes that no longer run. A process is alive while it holds the lock
// on "DV_<pid>" in the folder, which it takes with its first name there; the lock dies with
// the process however it ends, so a crash leaves nothing that keeps its files alive.
class TempFileMgr {
public:
    static TempFileMgr& instance();

    // The folder of the temporary files; each request sets its work folder.
    QString dir() const;
    void setDir(const QString& dir);

    // dir/base_pid[.suffix] for name (base: before its first ".", suffix: after its last);
    // marks the process alive in dir.
    QString fileName(const QString& name);
    // Deletes the entries of dir starting with prefix whose process (the text after the last
    // "_" of the name before its first ".") is not alive, and the lock files of ended
    // processes. Failures are ignored.
    void cleanup(const QString& prefix);
    // Takes this process's lock in dir; false when it cannot (the folder is not writable).
    bool markAlive();
    // Whether the process named by pidText holds its lock in dir.
    bool isAlive(const QString& pidText) const;

private:
    TempFileMgr() = default;
    ~TempFileMgr();

    mutable std::mutex mutex_;
    QString dir_ = ".";
    std::map<QString, int> locks_; // folder -> descriptor holding this process's lock there
};
