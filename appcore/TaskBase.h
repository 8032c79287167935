#pragma once

#include "appcore/TaskError.h"
#include "appcore/TaskStatus.h"

#include <QObject>
#include <QString>
#include <atomic>

// A long operation run on the job thread by TaskMgr. Job objects are long-lived: the user
// interface fills one through its setter, posts it with TaskMgr::addTask and may post it again
// after taskStoped. Whatever thread makes a job, the job belongs to the job thread.
class TaskBase : public QObject {
    Q_OBJECT

public:
    // Makes the object without a parent and moves it into the TaskMgr thread.
    TaskBase();
    ~TaskBase() override;

    // Asks the running job to stop; the job's run returns by itself. The base does nothing.
    virtual void abort();
    // Whether abort has an effect; the base returns false.
    virtual bool canAbort() const;
    // Whether the job reads or changes the scene, so that the scene front refuses the user's
    // edits while it is posted or running; the base returns false.
    virtual bool usesScene() const;
    // The job's name for the status bar, a catalog text.
    virtual QString title() const = 0;
    // The job's body, run on the job thread. It emits updated for progress, errored for each
    // failure (the last one counts) and aborted when it stopped on request; a run that emits
    // neither has finished. An exception it throws becomes a failure as well.
    virtual void run() = 0;

    // Whether TaskMgr::abortTask reached this job since it was last posted. Set before abort
    // is called and never cleared while the job runs, so a run that starts its own stoppable
    // work (a process, a transfer) and then looks here cannot miss a request that arrived in
    // between. A request that arrives before the run starts makes TaskMgr skip the run.
    bool isAbortRequested() const { return abortRequested_.load(); }

signals:
    void aborted();
    void errored(TaskError error);
    void updated(TaskStatus status);

private:
    friend class TaskMgr;
    std::atomic<bool> abortRequested_{false};
};
