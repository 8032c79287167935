// The support job: generation on the job thread whose command reaches the history on the user
// interface thread before the job's end does, and an abort that changes nothing.

#include "SceneTestUtil.h"
#include "appcore/TaskAbortMgr.h"
#include "appcore/TaskGenSupport.h"

#include <QThread>
#include <atomic>

#include <gtest/gtest.h>

namespace {

struct JobRun {
    std::vector<TaskEvent> outcome; // finished, aborted or errored, as the UI receives it
    int supportsAtOutcome = -1;     // supports in the scene when the outcome arrived
    bool undoAtOutcome = false;
};

// Posts the job, optionally asking TaskMgr to abort it at the generator's first progress past
// the start, and records what the user interface thread sees when the outcome arrives.
JobRun runSupportJob(GraphMgr* g, TaskGenSupport& job, bool abortMidway) {
    JobRun run;
    QObject receiver;
    bool stopped = false;
    const auto outcome = [&](TaskEvent::Kind kind) {
        return [&, kind](TaskBase* task) {
            run.outcome.emplace_back(kind, task);
            run.supportsAtOutcome = g->supportCount();
            run.undoAtOutcome = g->canUndo();
        };
    };
    TaskMgr* mgr = TaskMgr::instance();
    QObject::connect(mgr, &TaskMgr::taskFinished, &receiver, outcome(TaskEvent::Finished));
    QObject::connect(mgr, &TaskMgr::taskAborted, &receiver, outcome(TaskEvent::Aborted));
    QObject::connect(mgr, &TaskMgr::taskErrored, &receiver, [&](TaskBase* task, TaskError) {
        run.outcome.emplace_back(TaskEvent::Errored, task);
    });
    QObject::connect(mgr, &TaskMgr::taskStoped, &receiver, [&] { stopped = true; });
    if (abortMidway) {
        // On the job thread, inside the generator's progress report: the abort lands while
        // the generation runs.
        QObject::connect(
            mgr, &TaskMgr::taskUpdated, &receiver,
            [mgr](TaskBase*, TaskStatus status) {
                if (status.progress > 0)
                    mgr->abortTask();
            },
            Qt::DirectConnection);
    }
    EXPECT_TRUE(mgr->addTask(&job));
    EXPECT_TRUE(scenetest::processUntil([&] { return stopped; }));
    return run;
}

TEST(SupportJob, GeneratesOnceAndAnAbortChangesNothing) {
    GraphMgr* g = scenetest::freshScene();
    TestDir dir;
    ASSERT_NE(scenetest::loadNow(g, dir.write("table.stl", scenetest::tableStl())), nullptr);
    TaskGenSupport job;
    EXPECT_TRUE(job.canAbort());

    // Outside support editing nothing happens and the job still finishes.
    JobRun outside = runSupportJob(g, job, false);
    EXPECT_EQ(outside.outcome, std::vector<TaskEvent>{TaskEvent(TaskEvent::Finished, &job)});
    EXPECT_EQ(g->supportCount(), 0);

    UiStateMgr::instance()->setUiMode(UiStateMgr::SupportEdit, nullptr);
    ASSERT_FALSE(g->canUndo());
    JobRun aborted = runSupportJob(g, job, true);
    EXPECT_EQ(aborted.outcome, std::vector<TaskEvent>{TaskEvent(TaskEvent::Aborted, &job)});
    QCoreApplication::processEvents();
    EXPECT_EQ(g->supportCount(), 0);
    EXPECT_FALSE(g->canUndo());

    JobRun generated = runSupportJob(g, job, false);
    EXPECT_EQ(generated.outcome, std::vector<TaskEvent>{TaskEvent(TaskEvent::Finished, &job)});
    EXPECT_GT(generated.supportsAtOutcome, 0);
    EXPECT_TRUE(generated.undoAtOutcome);
    g->undoEdit();
    EXPECT_EQ(g->supportCount(), 0);
    EXPECT_FALSE(g->canUndo());
}

// The status bar's Abort (and closing the window) go through the abort manager: it stops a
// support run at once, and nothing reaches the scene.
TEST(SupportJob, TheAbortManagerStopsARun) {
    GraphMgr* g = scenetest::freshScene();
    TestDir dir;
    ASSERT_NE(scenetest::loadNow(g, dir.write("table.stl", scenetest::tableStl())), nullptr);
    UiStateMgr::instance()->setUiMode(UiStateMgr::SupportEdit, nullptr);
    TaskGenSupport job;
    TaskMgr* mgr = TaskMgr::instance();
    // Made before the job starts, as at the program's start, so that it hears of the job.
    TaskAbortMgr* abortMgr = TaskAbortMgr::instance();
    QObject receiver;
    std::vector<TaskEvent> outcome;
    bool stopped = false;
    QObject::connect(mgr, &TaskMgr::taskFinished, &receiver,
                     [&](TaskBase* task) { outcome.emplace_back(TaskEvent::Finished, task); });
    QObject::connect(mgr, &TaskMgr::taskAborted, &receiver,
                     [&](TaskBase* task) { outcome.emplace_back(TaskEvent::Aborted, task); });
    QObject::connect(mgr, &TaskMgr::taskStoped, &receiver, [&] { stopped = true; });
    // The abort manager hears of the start through the event loop, just before this does.
    bool started = false;
    QObject::connect(mgr, &TaskMgr::taskStarted, &receiver, [&] { started = true; });
    // The generator holds inside its first progress report until the abort is asked for,
    // or the manager has returned without asking.
    std::atomic<bool> reached{false}, released{false};
    QObject::connect(
        mgr, &TaskMgr::taskUpdated, &receiver,
        [&](TaskBase*, TaskStatus status) {
            if (status.progress <= 0 || reached.exchange(true))
                return;
            while (!job.isAbortRequested() && !released.load())
                QThread::msleep(1);
        },
        Qt::DirectConnection);
    ASSERT_TRUE(mgr->addTask(&job));
    ASSERT_TRUE(scenetest::processUntil([&] { return reached.load() && started; }));
    EXPECT_TRUE(abortMgr->abortAll());
    released.store(true);
    ASSERT_TRUE(scenetest::processUntil([&] { return stopped; }));
    EXPECT_EQ(outcome, std::vector<TaskEvent>{TaskEvent(TaskEvent::Aborted, &job)});
    QCoreApplication::processEvents();
    EXPECT_EQ(g->supportCount(), 0);
    EXPECT_FALSE(g->canUndo());
    UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, nullptr);
}

} // namespace
