#pragma once

#include "TemporaryHome.h"
#include "WaitLimits.h"
#include "appcore/TaskBase.h"
#include "appcore/TaskMgr.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

// A QCoreApplication for the process, so that queued signals reach the test thread.
inline void ensureCoreApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "ulm-task-test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

// The singleton job thread, started once without an OpenGL context.
inline TaskMgr* startedTaskMgr() {
    static TaskMgr* mgr = [] {
        useTemporaryHome();
        ensureCoreApplication();
        TaskMgr* m = TaskMgr::instance();
        m->start(nullptr);
        return m;
    }();
    return mgr;
}

// The status that report makes job emit, on the calling thread; progress -1 when it emits
// none.
inline TaskStatus reportedStatus(TaskBase& job, const std::function<void()>& report) {
    TaskStatus seen{-1, {}};
    const QMetaObject::Connection connection = QObject::connect(
        &job, &TaskBase::updated, &job, [&](TaskStatus s) { seen = s; }, Qt::DirectConnection);
    report();
    QObject::disconnect(connection);
    return seen;
}

// A job whose body is a function given by the test.
class ScriptJob : public TaskBase {
public:
    explicit ScriptJob(std::function<void(ScriptJob&)> body = {}, bool abortable = false)
        : body_(std::move(body)), abortable_(abortable) {}

    void setBody(std::function<void(ScriptJob&)> body) { body_ = std::move(body); }
    QString title() const override { return QStringLiteral("Script"); }
    bool canAbort() const override { return abortable_; }
    // Whether the job counts as one that uses the scene (as loads, saves and slices do).
    void setUsesScene(bool uses) { usesScene_ = uses; }
    bool usesScene() const override { return usesScene_; }
    void abort() override { abortCalls_.fetchAndAddOrdered(1); }
    void run() override {
        runs_.fetchAndAddOrdered(1);
        if (body_)
            body_(*this);
    }

    int runs() const { return runs_.loadAcquire(); }
    int abortCalls() const { return abortCalls_.loadAcquire(); }
    void progress(int percent) { emit updated(TaskStatus{percent, QStringLiteral("Script")}); }
    void fail(int code, const QString& message) { emit errored(TaskError{code, message}); }
    void stopped() { emit aborted(); }

private:
    std::function<void(ScriptJob&)> body_;
    bool abortable_;
    bool usesScene_ = false;
    QAtomicInt runs_{0};
    QAtomicInt abortCalls_{0};
};

// One signal of TaskMgr as a receiver saw it.
struct TaskEvent {
    enum Kind { Started, Updated, Finished, Aborted, Errored, Stoped };
    TaskEvent(Kind kind, TaskBase* task, int value = 0, const QString& text = QString())
        : kind(kind), task(task), value(value), text(text) {}

    Kind kind;
    TaskBase* task;
    int value;    // progress or error code
    QString text; // status text or error message

    bool operator==(const TaskEvent& o) const {
        return kind == o.kind && task == o.task && value == o.value && text == o.text;
    }
};

inline std::ostream& operator<<(std::ostream& out, const TaskEvent& e) {
    static const char* names[] = {"started", "updated", "finished", "aborted", "errored", "stoped"};
    return out << names[e.kind] << "(" << e.task << ", " << e.value << ", " << e.text.toStdString()
               << ")";
}

// Records every signal of a TaskMgr in the order of arrival. Directly (the default) the log
// is written on the job thread in emission order; queued it is written on the test thread,
// as the user interface receives the signals.
class TaskSignalLog : public QObject {
public:
    explicit TaskSignalLog(TaskMgr* mgr, Qt::ConnectionType type = Qt::DirectConnection) {
        connect(
            mgr, &TaskMgr::taskStarted, this,
            [this](TaskBase* t) {
                add({TaskEvent::Started, t});
            },
            type);
        connect(
            mgr, &TaskMgr::taskUpdated, this,
            [this](TaskBase* t, TaskStatus s) {
                add({TaskEvent::Updated, t, s.progress, s.text});
            },
            type);
        connect(
            mgr, &TaskMgr::taskFinished, this,
            [this](TaskBase* t) {
                add({TaskEvent::Finished, t});
            },
            type);
        connect(
            mgr, &TaskMgr::taskAborted, this,
            [this](TaskBase* t) {
                add({TaskEvent::Aborted, t});
            },
            type);
        connect(
            mgr, &TaskMgr::taskErrored, this,
            [this](TaskBase* t, TaskError e) {
                add({TaskEvent::Errored, t, e.code, e.message});
            },
            type);
        connect(
            mgr, &TaskMgr::taskStoped, this,
            [this](TaskBase* t) {
                add({TaskEvent::Stoped, t});
            },
            type);
    }

    std::vector<TaskEvent> events() const {
        QMutexLocker locker(&mutex_);
        return events_;
    }
    void clear() {
        QMutexLocker locker(&mutex_);
        events_.clear();
        stops_ = 0;
    }
    // Waits until the log holds the given number of taskStoped signals, processing the test
    // thread's events meanwhile; false after the time limit.
    bool waitForStops(int count, int timeoutMs = kStuckMs) {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QMutexLocker locker(&mutex_);
            if (stops_ >= count)
                return true;
            if (deadline.hasExpired())
                return false;
            changed_.wait(&mutex_, 5);
        }
    }

private:
    void add(const TaskEvent& e) {
        QMutexLocker locker(&mutex_);
        events_.push_back(e);
        if (e.kind == TaskEvent::Stoped)
            ++stops_;
        changed_.wakeAll();
    }

    mutable QMutex mutex_;
    QWaitCondition changed_;
    std::vector<TaskEvent> events_;
    int stops_ = 0;
};

// A job that holds the job thread until released (at the latest when the blocker goes).
class Blocker {
public:
    Blocker()
        : job_([this](ScriptJob&) {
              while (!released_.load())
                  QThread::msleep(2);
          }) {}
    ~Blocker() { release(); }

    void post() { ASSERT_TRUE(tryPost()); }
    // Posts the job from any thread; false when the job thread refused it.
    bool tryPost() {
        const bool posted = TaskMgr::instance()->addTask(&job_);
        posted_ = posted;
        return posted;
    }
    // Lets the job end and returns once its last signal has reached this thread: the job's
    // signals come after the busy flag clears, and one still on its way when the job is gone
    // would reach its receivers with a dangling job.
    void release() {
        if (!posted_.exchange(false)) {
            released_ = true;
            return;
        }
        QObject receiver;
        bool stopped = false;
        QObject::connect(TaskMgr::instance(), &TaskMgr::taskStoped, &receiver,
                         [&](TaskBase* task) { stopped = stopped || task == &job_; });
        released_ = true;
        QDeadlineTimer deadline(kStuckMs);
        while (!stopped && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(stopped) << "the blocking job did not stop";
    }
    TaskBase* job() { return &job_; }

private:
    std::atomic<bool> released_{false};
    std::atomic<bool> posted_{false};
    ScriptJob job_;
};

// The jobs that started since the log was made.
inline std::vector<TaskBase*> startedJobs(const TaskSignalLog& log) {
    std::vector<TaskBase*> jobs;
    for (const TaskEvent& e : log.events()) {
        if (e.kind == TaskEvent::Started)
            jobs.push_back(e.task);
    }
    return jobs;
}

// Checks that a log is a run of whole blocks, one per job that ran: started, any updates,
// exactly one of finished, aborted or errored, then stopped, all naming one job. Returns the
// jobs in the order they ran.
inline std::vector<TaskBase*> expectWholeBlocks(const std::vector<TaskEvent>& log) {
    std::vector<TaskBase*> ran;
    size_t i = 0;
    while (i < log.size()) {
        const size_t start = i;
        EXPECT_EQ(log[i].kind, TaskEvent::Started) << "event " << i << ": " << log[i];
        TaskBase* job = log[i].task;
        ++i;
        while (i < log.size() && log[i].kind == TaskEvent::Updated) {
            EXPECT_EQ(log[i].task, job) << "event " << i;
            ++i;
        }
        if (i >= log.size()) {
            ADD_FAILURE() << "job started at event " << start << " has no outcome";
            break;
        }
        const bool outcome = log[i].kind == TaskEvent::Finished ||
                             log[i].kind == TaskEvent::Aborted || log[i].kind == TaskEvent::Errored;
        EXPECT_TRUE(outcome) << "event " << i << ": " << log[i];
        EXPECT_EQ(log[i].task, job) << "event " << i << ": " << log[i];
        ++i;
        if (i >= log.size()) {
            ADD_FAILURE() << "job started at event " << start << " is never stopped";
            break;
        }
        EXPECT_EQ(log[i].kind, TaskEvent::Stoped) << "event " << i << ": " << log[i];
        EXPECT_EQ(log[i].task, job) << "event " << i << ": " << log[i];
        ++i;
        ran.push_back(job);
    }
    return ran;
}
