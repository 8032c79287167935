/*
 * Queues commands from two extra threads on a live connection and checks that none is refused,
 * lost or failed. The threads share the manager and an atomic counter, and are joined before the
 * counter is read.
 */
#include "ComMgrTestUtil.h"

#include <atomic>

namespace {

// Connects, polls, sends commands from two threads at once and disconnects; built also
// under ThreadSanitizer.
TEST(ComMgrThreads, CommandsFromTwoThreadsWhilePolling) {
    ComBench bench;
    ASSERT_TRUE(bench.connectAndWait(Link::Tcp));
    std::atomic<int> accepted{0};
    auto send = [&](bool positions) {
        for (int i = 0; i < 40; ++i) {
            ComCmd* command = positions ? static_cast<ComCmd*>(new ComGetPos)
                                        : static_cast<ComCmd*>(new ComGetExtruderDist);
            if (bench.mgr->addCmd(command, ComMgr::kUserPriority, false))
                ++accepted;
            bench.mgr->isConnected();
            // Comes at i = 0, 10, 20 and 30 in each thread; these cancels must not cost a queued
            // query.
            if (i % 10 == 0)
                bench.mgr->cancel();
            sleepMs(2);
        }
    };
    std::thread first(send, true);
    std::thread second(send, false);
    first.join();
    second.join();
    EXPECT_EQ(accepted.load(), 80);
    // The 1 is the handshake's own record, the 40 are one thread's queries.
    ASSERT_TRUE(bench.log->waitFor("pos", 1 + 40));
    ASSERT_TRUE(bench.log->waitFor("extruderDist", 1 + 40));
    ASSERT_TRUE(bench.log->waitFor("status", 3));
    ASSERT_TRUE(bench.disconnectAndWait());
    ASSERT_TRUE(bench.log->waitFor("connectChanged 0"));
    EXPECT_EQ(bench.mgr->failedCommands(), 0);
}

} // namespace
