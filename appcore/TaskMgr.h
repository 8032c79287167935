#pragma once

#include "appcore/Singleton.h"
#include "appcore/TaskError.h"
#include "appcore/TaskStatus.h"

#include <QReadWriteLock>
#include <QString>
#include <QThread>
#include <QWaitCondition>
#include <memory>

class QGLContext;
class QOffscreenSurface;
class QOpenGLContext;
class TaskBase;

// Runs the posted jobs on its thread, one at a time. For each job it emits, from the job
// thread: taskStarted, any number of taskUpdated, exactly one of taskAborted, taskErrored or
// taskFinished, then taskStoped, always naming the job that ran. The busy flag is already
// clear when the last two arrive, so a receiver of taskFinished can post the next job.
//
// The object is made during static initialisation (every job's constructor asks for it), its
// thread is started by the 3D view, and it lives until the process ends.
class TaskMgr : public QThread, public Singleton<TaskMgr> {
    Q_OBJECT

public:
    TaskMgr();
    // Stops the thread (a running job is let finish) and drops the context. Only a TaskMgr
    // made outside the singleton is ever destroyed.
    ~TaskMgr() override;

    // Prepares the job thread and starts it. With a view context, the thread gets a context
    // of its own that shares display lists with it, current on an offscreen surface for the
    // thread's life; throws std::runtime_error "Create opengl share context failed!" when
    // that context cannot be made, before the thread starts. With a null context the jobs run
    // with no context at all. Call on the user interface thread; a second start throws
    // std::logic_error.
    void start(const QGLContext* viewContext);
    // Posts a job and returns true; returns false and does nothing else while a job is
    // posted or running.
    bool addTask(TaskBase* task);
    // Asks the posted or running job to stop when it can; otherwise does nothing. A request
    // made before the job starts is kept: the job then ends aborted without running.
    void abortTask();
    // Whether a job is posted or running and can be asked to stop.
    bool canAbortTask();
    // Whether a job is posted or running.
    bool isBusy();
    // Whether a job that uses the scene (TaskBase::usesScene) is posted or running.
    bool isSceneBusy();
    // Returns once no job is posted or running. Never call it from a job.
    void waitIdle();
    // Lets a running job end, then ends the thread; a job not yet started is never run.
    // The program calls it before static destruction, which would destroy the long-lived
    // job objects under a running job. Never call it from a job.
    void stop();

signals:
    void taskAborted(TaskBase* task);
    void taskErrored(TaskBase* task, TaskError error);
    void taskFinished(TaskBase* task);
    void taskStarted(TaskBase* task);
    void taskStoped(TaskBase* task);
    void taskUpdated(TaskBase* task, TaskStatus status);

public slots:
    // Connected to the running job's signals; a signal from any other job (one queued from
    // a run that has ended) is ignored.
    void onTaskAborted();
    void onTaskErrored(TaskError error);
    void onTaskUpdated(TaskStatus status);

protected:
    void run() override;

private:
    void runOne(TaskBase* job);
    bool fromRunningJob() const;

    // A job is posted or running; the only state shared between threads apart from the
    // posted job and stopping_, all three guarded by lock_.
    bool busy_ = false;
    QReadWriteLock lock_;
    QWaitCondition posted_;
    QWaitCondition idle_;
    TaskBase* current_ = nullptr;
    bool stopping_ = false;

    // Job thread only.
    TaskBase* running_ = nullptr;
    bool aborted_ = false;
    int errorCode_ = 0;
    QString errorText_;

    // Made on the user interface thread by start; the context then belongs to the job thread.
    std::unique_ptr<QOffscreenSurface> glSurface_;
    std::unique_ptr<QOpenGLContext> glContext_;
};
