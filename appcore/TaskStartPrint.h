#pragma once

#include "appcore/TaskBase.h"

#include <QString>
#include <atomic>

class ComMgr;
class QEventLoop;

// Uploads a G-code or printer file to the connected printer and starts printing it: queues
// one print command on the printer thread and waits, in an event loop of its own, until the
// command has ended, relaying the upload's progress and outcome. Without a connected printer
// the job fails with "No machine available.".
class TaskStartPrint : public TaskBase {
    Q_OBJECT

public:
    void setFile(const QString& file) { file_ = file; }
    const QString& file() const { return file_; }
    // Test seam: the printer manager to use; the singleton when null (the default).
    void setComMgr(ComMgr* mgr) { comMgr_.store(mgr); }

    // Cancels the running transfer and drops the queued print; safe without a connection.
    void abort() override;
    bool canAbort() const override;
    QString title() const override;
    void run() override;

    // The upload's progress function; job is the TaskStartPrint. Runs on the printer thread.
    static void reportProgress(int percent, float speed, void* job);

public slots:
    void onAborted();
    void onErrored(QString message);

private:
    ComMgr* comMgr() const;

    QString file_;
    std::atomic<ComMgr*> comMgr_{nullptr};
    // The wait of the running run() and its number: a command may go on the printer thread
    // after the wait has ended, and its news of that must reach a receiver that lives on.
    QEventLoop* loop_ = nullptr;
    int wait_ = 0;
};
