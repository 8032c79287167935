#include "TaskTestUtil.h"

#include <QThread>
#include <atomic>
#include <map>
#include <random>
#include <stdexcept>
#include <thread>

namespace {

// Several threads post a few job objects as fast as they can while another asks to abort;
// every accepted post must run exactly once, and the signals must come in whole blocks.
TEST(TaskMgrStress, PostsFromSeveralThreadsKeepTheSignalOrder) {
    useTemporaryHome();
    ensureCoreApplication();
    TaskMgr* mgr = TaskMgr::instance();
    mgr->start(nullptr);

    ScriptJob quiet;
    ScriptJob chatty([](ScriptJob& j) {
        for (int p = 0; p <= 100; p += 25)
            j.progress(p);
    });
    ScriptJob throwing([](ScriptJob&) { throw std::runtime_error("thrown"); }, true);
    ScriptJob stopping(
        [](ScriptJob& j) {
            QThread::usleep(50);
            if (j.isAbortRequested())
                j.stopped();
        },
        true);
    ScriptJob* const jobs[] = {&quiet, &chatty, &throwing, &stopping};
    TaskSignalLog log(mgr);

    constexpr int kPosters = 4;
    constexpr int kPostsEach = 5000;
    std::atomic<int> accepted[4] = {};
    std::atomic<bool> posting{true};
    std::vector<std::thread> threads;
    for (int t = 0; t < kPosters; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random(t);
            for (int i = 0; i < kPostsEach; ++i) {
                const int which = random() % 4;
                if (mgr->addTask(jobs[which]))
                    ++accepted[which];
                if (i % 8 == 0)
                    std::this_thread::yield();
            }
        });
    }
    std::thread aborter([&] {
        while (posting) {
            if (mgr->canAbortTask())
                mgr->abortTask();
            std::this_thread::yield();
        }
    });
    for (std::thread& t : threads)
        t.join();
    posting = false;
    aborter.join();
    mgr->waitIdle();

    int total = 0;
    for (const auto& a : accepted)
        total += a;
    ASSERT_GT(total, 0);
    ASSERT_TRUE(log.waitForStops(total));
    const std::vector<TaskEvent> events = log.events();
    const std::vector<TaskBase*> ran = expectWholeBlocks(events);
    EXPECT_EQ(static_cast<int>(ran.size()), total);
    std::map<TaskBase*, int> runs;
    for (TaskBase* job : ran)
        ++runs[job];
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(runs[jobs[i]], accepted[i]) << "job " << i;
        // An abortable job aborted between posting and start ends without a run.
        if (jobs[i]->canAbort()) {
            EXPECT_LE(jobs[i]->runs(), accepted[i]) << "job " << i;
        } else {
            EXPECT_EQ(jobs[i]->runs(), accepted[i]) << "job " << i;
        }
    }
    // Each job's outcome is one of its own possible ones.
    for (size_t i = 0; i + 1 < events.size(); ++i) {
        const TaskEvent& e = events[i];
        if (e.kind == TaskEvent::Errored) {
            EXPECT_EQ(e.task, &throwing) << "event " << i;
        }
        if (e.kind == TaskEvent::Aborted) {
            EXPECT_TRUE(e.task == &throwing || e.task == &stopping) << "event " << i;
        }
    }
}

} // namespace
