/*
 * Runs scripted jobs through the job manager and compares the signals it sends with the expected
 * sequence. A test opens a signal log, posts a job with addTask, waits until the log has seen the
 * wanted number of taskStoped signals, and only then reads the events. The log has to exist before
 * the job is posted, or the first signals could be missed. A run shows up as a block: started,
 * possible updates, one outcome, stopped. Most tests share one started manager and so must leave
 * it idle; those that stop it or delay its start make their own.
 */
#include "TaskTestUtil.h"

#include "appcore/MessageCatalog.h"

#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <new>
#include <stdexcept>
#include <thread>

namespace {

// Made during static initialisation, as the application's job objects are, before any
// QCoreApplication exists.
ScriptJob staticJob;

// Its own what() text differs from the catalog's, so the test can tell that a derived class is
// still reported as out of memory and not by its what().
struct BadAllocChild : std::bad_alloc {
    const char* what() const noexcept override { return "child of bad_alloc"; }
};

TEST(TaskMgr, IsOneObjectThatStaticJobsAlreadyBelongTo) {
    TaskMgr* mgr = startedTaskMgr();
    EXPECT_EQ(TaskMgr::instance(), mgr);
    // The manager is itself the QThread that the job belongs to, even though the job was
    // constructed before main began.
    EXPECT_EQ(staticJob.thread(), mgr);
    // The second base is known to Qt's cast by its written name.
    EXPECT_EQ(mgr->qt_metacast("Singleton<TaskMgr>"), static_cast<Singleton<TaskMgr>*>(mgr));

    TaskSignalLog log(mgr);
    staticJob.setBody([](ScriptJob& job) { job.progress(50); });
    ASSERT_TRUE(mgr->addTask(&staticJob));
    ASSERT_TRUE(log.waitForStops(1));
    const std::vector<TaskEvent> expected = {{TaskEvent::Started, &staticJob},
                                             {TaskEvent::Updated, &staticJob, 50, "Script"},
                                             {TaskEvent::Finished, &staticJob},
                                             {TaskEvent::Stoped, &staticJob}};
    EXPECT_EQ(log.events(), expected);
}

// Every way a run can end, each followed by a plain job that must run normally.
TEST(TaskMgr, ReportsOneOutcomePerRun) {
    TaskMgr* mgr = startedTaskMgr();
    const QString outOfMemory = MessageCatalog::text(245);
    const QString unknown = MessageCatalog::text(260);
    // Pins the catalog's wording first, so that the cases below cannot pass by comparing two
    // equally wrong lookups.
    ASSERT_EQ(outOfMemory, "Out of memory!");
    ASSERT_EQ(unknown, "Unknown error!");

    // The expected code and message follow from how the body ends. Running out of memory gives 3
    // with the catalog text, another standard exception gives 2 with its what() read as UTF-8, and
    // anything else thrown gives 1. An abort wins over a failure in either order, and a later
    // failure replaces an earlier one: fail(4) then fail(5) reports 5.
    struct Case {
        const char* what;
        std::function<void(ScriptJob&)> body;
        TaskEvent::Kind outcome;
        int code;
        QString message;
    } cases[] = {
        {"updates then returns", [](ScriptJob& j) { j.progress(10), j.progress(90); },
         TaskEvent::Finished, 0, ""},
        {"bad_alloc", [](ScriptJob&) { throw std::bad_alloc(); }, TaskEvent::Errored, 3,
         outOfMemory},
        {"bad_array_new_length", [](ScriptJob&) { throw std::bad_array_new_length(); },
         TaskEvent::Errored, 3, outOfMemory},
        {"class derived from bad_alloc", [](ScriptJob&) { throw BadAllocChild(); },
         TaskEvent::Errored, 3, outOfMemory},
        {"runtime_error", [](ScriptJob&) { throw std::runtime_error("disk on fire \xc3\xa9"); },
         TaskEvent::Errored, 2, QString::fromUtf8("disk on fire \xc3\xa9")},
        {"int", [](ScriptJob&) { throw 42; }, TaskEvent::Errored, 1, unknown},
        {"aborted then errored", [](ScriptJob& j) { j.stopped(), j.fail(6, "late"); },
         TaskEvent::Aborted, 0, ""},
        {"errored then aborted", [](ScriptJob& j) { j.fail(6, "early"), j.stopped(); },
         TaskEvent::Aborted, 0, ""},
        {"aborted then throws", [](ScriptJob& j) { j.stopped(), throw std::runtime_error("x"); },
         TaskEvent::Aborted, 0, ""},
        {"errored twice", [](ScriptJob& j) { j.fail(4, "first"), j.fail(5, "second"); },
         TaskEvent::Errored, 5, "second"},
        {"errored then throws", [](ScriptJob& j) { j.fail(4, "first"), throw std::bad_alloc(); },
         TaskEvent::Errored, 3, outOfMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptJob job(c.body);
        ScriptJob next;
        TaskSignalLog log(mgr);
        ASSERT_TRUE(mgr->addTask(&job));
        ASSERT_TRUE(log.waitForStops(1));
        ASSERT_TRUE(mgr->addTask(&next));
        // The log keeps counting across both jobs, so the second stop is the one that belongs to
        // next.
        ASSERT_TRUE(log.waitForStops(2));

        const std::vector<TaskEvent> events = log.events();
        EXPECT_EQ(expectWholeBlocks(events), (std::vector<TaskBase*>{&job, &next}));
        ASSERT_GE(events.size(), 5u);
        // Counted from the end because the number of updates varies. The last three events are
        // next's started, finished and stopped, and before them comes job's stopped, so job's
        // outcome is fifth from the end. With two updates there are eight events, and index 3 is
        // the outcome.
        const TaskEvent& outcome = events[events.size() - 5];
        EXPECT_EQ(outcome.kind, c.outcome);
        EXPECT_EQ(outcome.value, c.code);
        EXPECT_EQ(outcome.text, c.message);
        EXPECT_EQ(events[events.size() - 2].kind, TaskEvent::Finished);
        EXPECT_EQ(job.runs(), 1);
    }
}

TEST(TaskMgr, RefusesAJobWhileOneIsPostedOrRunning) {
    TaskMgr* mgr = startedTaskMgr();
    // The two semaphores hold the first job inside its body: entered tells the test that it runs,
    // release lets it go. Without them the job could end before the second addTask is tried.
    QSemaphore entered, release;
    ScriptJob first([&](ScriptJob&) {
        entered.release();
        release.acquire();
    });
    ScriptJob second;
    TaskSignalLog log(mgr);

    EXPECT_FALSE(mgr->isBusy());
    EXPECT_FALSE(mgr->addTask(nullptr));
    ASSERT_TRUE(mgr->addTask(&first));
    EXPECT_TRUE(mgr->isBusy());
    EXPECT_FALSE(mgr->addTask(&second)); // posted, perhaps not yet started
    EXPECT_FALSE(mgr->addTask(&first));
    entered.acquire();
    EXPECT_TRUE(mgr->isBusy());
    EXPECT_FALSE(mgr->addTask(&second)); // running
    release.release();
    ASSERT_TRUE(log.waitForStops(1));
    // By the time taskStoped is logged the manager must already be free for another job.
    EXPECT_FALSE(mgr->isBusy());
    EXPECT_EQ(first.runs(), 1);
    EXPECT_EQ(second.runs(), 0);
    EXPECT_EQ(expectWholeBlocks(log.events()), std::vector<TaskBase*>{&first});
}

// The program stops the job thread before its static jobs are destroyed: a running job (a
// save, say) ends whole first, and the thread is gone afterwards.
TEST(TaskMgr, StopLetsTheRunningJobEnd) {
    // A separate manager, because stop ends its thread and the other tests still need the shared
    // one.
    TaskMgr own;
    own.start(nullptr);
    QSemaphore entered;
    std::atomic<bool> ended{false};
    ScriptJob save([&](ScriptJob&) {
        entered.release();
        // Keeps the job running well after stop is called; a stop that did not wait would return
        // while ended is still false.
        QThread::msleep(200);
        ended = true;
    });
    ASSERT_TRUE(own.addTask(&save));
    // Ensures that stop meets a job already running, not one that is merely posted.
    entered.acquire();
    own.stop();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(own.isRunning());
    EXPECT_EQ(save.runs(), 1);
}

// The user interface receives the signals queued on its own thread, typed payloads included,
// and may post the next job from its taskFinished receiver.
TEST(TaskMgr, QueuedReceiverOfFinishedPostsTheNextJob) {
    TaskMgr* mgr = startedTaskMgr();
    ScriptJob load([](ScriptJob& j) { j.progress(30); });
    ScriptJob print([](ScriptJob& j) { j.fail(6, "printer said no"); });
    TaskSignalLog log(mgr, Qt::QueuedConnection);
    // Starts as true so that the check below also fails if the receiver is never called.
    bool busyInFinished = true;
    bool posted = false;
    QObject receiver;
    // The receiver lives on the test's thread while the signal is sent from the job thread, so Qt
    // queues the call and it runs during waitForStops. The manager must accept a new job from
    // there.
    QObject::connect(mgr, &TaskMgr::taskFinished, &receiver, [&](TaskBase* t) {
        if (t != &load)
            return;
        busyInFinished = mgr->isBusy();
        posted = mgr->addTask(&print);
    });

    ASSERT_TRUE(mgr->addTask(&load));
    ASSERT_TRUE(log.waitForStops(2));
    EXPECT_FALSE(busyInFinished);
    EXPECT_TRUE(posted);
    const std::vector<TaskEvent> expected = {
        {TaskEvent::Started, &load},  {TaskEvent::Updated, &load, 30, "Script"},
        {TaskEvent::Finished, &load}, {TaskEvent::Stoped, &load},
        {TaskEvent::Started, &print}, {TaskEvent::Errored, &print, 6, "printer said no"},
        {TaskEvent::Stoped, &print},
    };
    EXPECT_EQ(log.events(), expected);
}

// A job posted from a receiver on the job thread, between the outcome and taskStoped of the
// job that ran, must not take that job's name in taskStoped.
TEST(TaskMgr, StopNamesTheJobThatRanWhenAnotherIsPostedMeanwhile) {
    TaskMgr* mgr = startedTaskMgr();
    // Both jobs have empty bodies, since only the order of the signals matters here.
    ScriptJob first;
    ScriptJob second;
    TaskSignalLog log(mgr);
    QObject receiver;
    QObject::connect(
        mgr, &TaskMgr::taskFinished, &receiver,
        [&](TaskBase* t) {
            // The direct connection runs this inside the sending of taskFinished, before first's
            // taskStoped. The check on t matters because second finishes through the same receiver
            // and would otherwise post itself again.
            if (t == &first) {
                EXPECT_TRUE(mgr->addTask(&second));
            }
        },
        Qt::DirectConnection);

    ASSERT_TRUE(mgr->addTask(&first));
    ASSERT_TRUE(log.waitForStops(2));
    EXPECT_EQ(expectWholeBlocks(log.events()), (std::vector<TaskBase*>{&first, &second}));
}

// Progress and failures that a job sends from another thread count for that job, even when
// they arrive just before its run returns.
TEST(TaskMgr, SignalsFromAnotherThreadOfTheJobCount) {
    TaskMgr* mgr = startedTaskMgr();
    ScriptJob job([](ScriptJob& j) {
        // The join guarantees that both signals are sent before the body returns, and that the
        // reference to j does not outlive the run.
        std::thread([&j] {
            j.progress(40);
            j.fail(6, "from the printer thread");
        }).join();
    });
    ScriptJob next;
    TaskSignalLog log(mgr);
    ASSERT_TRUE(mgr->addTask(&job));
    ASSERT_TRUE(log.waitForStops(1));
    ASSERT_TRUE(mgr->addTask(&next));
    ASSERT_TRUE(log.waitForStops(2));
    // The body returns normally, yet the failure sent from the other thread decides the outcome.
    // Nothing of it may spill into next, which has no update and simply finishes.
    const std::vector<TaskEvent> expected = {
        {TaskEvent::Started, &job},
        {TaskEvent::Updated, &job, 40, "Script"},
        {TaskEvent::Errored, &job, 6, "from the printer thread"},
        {TaskEvent::Stoped, &job},
        {TaskEvent::Started, &next},
        {TaskEvent::Finished, &next},
        {TaskEvent::Stoped, &next},
    };
    EXPECT_EQ(log.events(), expected);
}

TEST(TaskMgr, AbortReachesOnlyAJobThatCanStop) {
    TaskMgr* mgr = startedTaskMgr();
    EXPECT_FALSE(mgr->canAbortTask());
    mgr->abortTask(); // nothing posted: nothing happens

    for (const bool abortable : {false, true}) {
        SCOPED_TRACE(abortable ? "abortable" : "not abortable");
        QSemaphore entered;
        ScriptJob job(
            [&](ScriptJob& j) {
                entered.release();
                // An abortable job waits for the request, with kStuckMs as a limit so that a lost
                // abort fails the test instead of hanging it. The other job stays 50 ms, leaving
                // time for the abort that must be ignored, and then finishes normally.
                QDeadlineTimer deadline(abortable ? kStuckMs : 50);
                while (!j.isAbortRequested() && !deadline.hasExpired())
                    QThread::msleep(1);
                if (j.isAbortRequested())
                    j.stopped();
            },
            abortable);
        TaskSignalLog log(mgr);
        ASSERT_TRUE(mgr->addTask(&job));
        // The abort has to arrive during the run; one that came before the start would end the job
        // without running it, which is a different case.
        entered.acquire();
        EXPECT_EQ(mgr->canAbortTask(), abortable);
        mgr->abortTask();
        ASSERT_TRUE(log.waitForStops(1));
        // For a job that cannot stop, the manager must neither call its abort nor set its request
        // flag.
        EXPECT_EQ(job.abortCalls(), abortable ? 1 : 0);
        EXPECT_EQ(job.isAbortRequested(), abortable);
        const std::vector<TaskEvent> events = log.events();
        // No progress is reported, so the block is exactly started, outcome, stopped, and the
        // outcome sits at index 1.
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[1].kind, abortable ? TaskEvent::Aborted : TaskEvent::Finished);
    }
}

// An abort that arrives after posting but before the job starts ends the job without a run;
// posting the job again clears the request.
TEST(TaskMgr, AbortBeforeTheJobStartsIsKept) {
    useTemporaryHome();
    ensureCoreApplication();
    TaskMgr mgr; // its thread starts only when the test says so
    ScriptJob job([](ScriptJob&) {}, true);
    TaskSignalLog log(&mgr);

    // Posting is accepted although the thread is not running yet; the job waits, which makes the
    // abort below certain to come before the start.
    ASSERT_TRUE(mgr.addTask(&job));
    mgr.abortTask();
    mgr.start(nullptr);
    ASSERT_TRUE(log.waitForStops(1));
    // The body never ran, but the job did receive the abort call, and receivers still get a whole
    // block from started to stopped.
    EXPECT_EQ(job.runs(), 0);
    EXPECT_EQ(job.abortCalls(), 1);
    const std::vector<TaskEvent> aborted = {
        {TaskEvent::Started, &job}, {TaskEvent::Aborted, &job}, {TaskEvent::Stoped, &job}};
    EXPECT_EQ(log.events(), aborted);

    // Drops the first block, so that the next wait and the event count concern only the second
    // posting.
    log.clear();
    ASSERT_TRUE(mgr.addTask(&job));
    ASSERT_TRUE(log.waitForStops(1));
    EXPECT_EQ(job.runs(), 1);
    EXPECT_FALSE(job.isAbortRequested());
    ASSERT_EQ(log.events().size(), 3u);
    EXPECT_EQ(log.events()[1].kind, TaskEvent::Finished);
}

TEST(TaskMgr, WaitIdleReturnsOnceTheRunHasReturned) {
    TaskMgr* mgr = startedTaskMgr();
    mgr->waitIdle(); // no job: returns at once

    std::atomic<bool> returned{false};
    ScriptJob job([&](ScriptJob&) {
        QThread::msleep(30);
        // Set as the body's last step, so a waitIdle that returned too early would find it still
        // false.
        returned = true;
    });
    TaskSignalLog log(mgr);
    ASSERT_TRUE(mgr->addTask(&job));
    mgr->waitIdle();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(mgr->isBusy());
    // The job and the log are locals that taskStoped still concerns, so the test waits for that
    // signal before they go out of scope.
    ASSERT_TRUE(log.waitForStops(1));
}

TEST(TaskMgr, StartingTwiceIsRefused) {
    TaskMgr* mgr = startedTaskMgr();
    // QThread's own start quietly does nothing on a running thread; the manager's start reports
    // the second call as a logic error instead.
    EXPECT_THROW(mgr->start(nullptr), std::logic_error);
}

} // namespace
