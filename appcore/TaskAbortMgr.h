#pragma once

#include "appcore/Singleton.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QMessageBox;
class TaskBase;

// The user interface's guard for actions that would cut a running job short: closing the
// main window, disconnecting the printer, the status bar's abort button. It follows the job
// between TaskMgr's taskStarted and taskStoped (queued, so it lags behind TaskMgr) and, by the
// job's class, lets the action go on, asks whether to abort the job, or refuses.
class TaskAbortMgr : public QObject, public Singleton<TaskAbortMgr> {
    Q_OBJECT

public:
    // Follows TaskMgr's jobs from now on; a job already running stays outside its view.
    TaskAbortMgr();

    // The job TaskMgr reported as started and not yet stopped, or null.
    TaskBase* running() const { return running_; }

public slots:
    // Whether the window may close. A running save is never cut short: after Ok it is
    // waited for, so no file is left half written.
    bool abortAll();
    // Whether the printer may be disconnected; a firmware upload can only be waited out.
    bool abortCom();
    void onTaskStarted(TaskBase* task);
    void onTaskStoped();

private:
    // Asks question; Ok aborts the remembered job when it still runs and can be aborted, and
    // waits until the job thread is idle. True unless the answer was not Ok; a job that stops
    // while the question is open closes it as Cancel.
    bool confirmAbort(const QString& question);

    TaskBase* running_ = nullptr;
    // The abort question while it is open; closed when the job stops meanwhile.
    QPointer<QMessageBox> question_;
};
