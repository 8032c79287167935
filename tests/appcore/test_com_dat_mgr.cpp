/*
 * Drives a cache of printer records through a connection to an emulated printer, then by calling
 * its status slot directly. In the first test the records come in through the test thread's event
 * loop, and the signal handlers read the cached values. In the second, hand-made states follow one
 * another and the printer's log shows which queries went out. Each cache is declared after its
 * bench, so it is destroyed before the manager it was given.
 */
#include "ComMgrTestUtil.h"

#include "appcore/ComDatMgr.h"

namespace {

ComStatus statusOf(int state) {
    ComStatus status;
    status.state = state;
    return status;
}

// The records arrive queued from the command thread; each signal comes after its record is
// stored.
TEST(ComDatMgr, KeepsTheLatestRecordsAndSignalsAfterStoring) {
    ComBench bench;
    ComDatMgr cache(bench.mgr.get());
    bench.printer.update([](emu::PrinterModel& m) {
        m.extruderDistX = 31;
        m.name = "Cached";
        m.y = 7;
        m.platform = 44;
    });
    // Each handler sets its own bit: 1 + 2 + 4 + 8 + 16 + 32 = 63 means that all six signals came,
    // and repeats from polling change nothing.
    int seen = 0;
    QObject::connect(&cache, &ComDatMgr::extruderDistUpdated, [&] {
        EXPECT_EQ(cache.extruderDist.x, 31.0f);
        seen |= 1;
    });
    QObject::connect(&cache, &ComDatMgr::infoUpdated, [&] {
        EXPECT_EQ(cache.info.name, "Cached");
        seen |= 2;
    });
    QObject::connect(&cache, &ComDatMgr::posUpdated, [&] {
        EXPECT_EQ(cache.pos.y, 7.0f);
        seen |= 4;
    });
    QObject::connect(&cache, &ComDatMgr::printInfoUpdated, [&] { seen |= 8; });
    QObject::connect(&cache, &ComDatMgr::statusUpdated, [&] {
        EXPECT_EQ(cache.status.state, ComStatus::Ready);
        seen |= 16;
    });
    QObject::connect(&cache, &ComDatMgr::tempUpdated, [&] {
        EXPECT_GE(cache.temp.platform, 25);
        seen |= 32;
    });
    ASSERT_TRUE(bench.connectAndWait(Link::Tcp));
    EXPECT_TRUE(waitUntil([&] { return seen == 63; }));
    EXPECT_EQ(cache.thread(), QThread::currentThread());
    ASSERT_TRUE(bench.disconnectAndWait());
    // Nothing is cleared on disconnect.
    QCoreApplication::processEvents();
    EXPECT_EQ(cache.info.name, "Cached");
}

// Ready, Homing, Homing, Ready queues exactly one position query, at the end of homing; while
// disconnected the query is refused.
TEST(ComDatMgr, QueriesThePositionOnceWhenHomingEnds) {
    ComBench bench;
    ComDatMgr cache(bench.mgr.get());
    ASSERT_TRUE(bench.connectAndWait(Link::Tcp));
    // Delivers what the handshake queued, so that those records do not mix with the hand-made
    // states below.
    QCoreApplication::processEvents();
    bench.printer.clearLog();
    // The handshake has already logged a position, so the wait below is for one more than this
    // count.
    const int positions = bench.log->count("pos");
    for (int state : {ComStatus::Ready, ComStatus::Homing, ComStatus::Homing, ComStatus::Ready})
        cache.onStatusUpdated(statusOf(state));
    EXPECT_TRUE(bench.log->waitFor("pos", positions + 1));
    // Gives a wrongly queued second query time to reach the printer; counting at once could miss
    // it.
    sleepMs(100);
    EXPECT_EQ(bench.linesWith("~M114"), 1);

    ASSERT_TRUE(bench.disconnectAndWait());
    QCoreApplication::processEvents();
    // The same step from Homing to Ready, now without a connection: the state is still stored,
    // while the count stays at the 1 from above.
    cache.onStatusUpdated(statusOf(ComStatus::Homing));
    cache.onStatusUpdated(statusOf(ComStatus::Ready));
    EXPECT_EQ(cache.status.state, ComStatus::Ready);
    EXPECT_EQ(bench.linesWith("~M114"), 1);
}

} // namespace
