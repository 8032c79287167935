#pragma once

#include "appcore/TaskBase.h"

#include <QString>
#include <atomic>

class ComMgr;

// Sends a firmware file to a printer that is not connected through the normal connection:
// the printer manager opens a USB connection of its own on the job thread. Cannot be aborted.
class TaskFirmware : public TaskBase {
    Q_OBJECT

public:
    void setFirmware(const QString& machineName, const QString& file) {
        machineName_ = machineName;
        file_ = file;
    }
    const QString& machineName() const { return machineName_; }
    const QString& file() const { return file_; }
    // Test seam: the printer manager to use; the singleton when null (the default).
    void setComMgr(ComMgr* mgr) { comMgr_.store(mgr); }

    QString title() const override;
    void run() override;

    // The firmware upload's progress function; job is the TaskFirmware.
    static void reportProgress(int percent, float speed, void* job);

private:
    QString machineName_;
    QString file_;
    std::atomic<ComMgr*> comMgr_{nullptr};
};
