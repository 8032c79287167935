#include "JobTestUtil.h"

#include "appcore/MessageCatalog.h"
#include "appcore/TaskStartPrint.h"

#include <QCoreApplication>
#include <chrono>
#include <thread>

namespace {

// A long-lived job made during static initialisation, as the application's are.
TaskStartPrint printJob;

// A test's printer bench with the print job pointed at its manager.
struct PrintBench : ComBench {
    PrintBench() {
        startedTaskMgr();
        printJob.setComMgr(mgr.get());
    }
    ~PrintBench() { printJob.setComMgr(nullptr); }

    TaskSignalLog tasks{startedTaskMgr()};
};

std::string gcode(size_t size) {
    std::string bytes(size, 'g');
    for (size_t i = 0; i < bytes.size(); i += 37)
        bytes[i] = '\n';
    return bytes;
}

TEST(TaskStartPrint, ProgressTextShowsTheSpeedWithOneDecimal) {
    startedTaskMgr();
    const QString title = MessageCatalog::text(130);
    ASSERT_EQ(title, "Sending gcode...");
    EXPECT_EQ(printJob.title(), title);
    EXPECT_TRUE(printJob.canAbort());
    const struct {
        int percent;
        float speed;
        QString text;
    } cases[] = {
        {0, -1.0f, title + " "},
        {5, 0.0f, title + " "},
        {40, 12.34f, title + " (12.3KB/S)"},
        {41, 12.5f, title + " (12.5KB/S)"},
        {100, 2048.06f, title + " (2048.1KB/S)"},
    };
    for (const auto& c : cases) {
        const TaskStatus seen = reportedStatus(
            printJob, [&] { TaskStartPrint::reportProgress(c.percent, c.speed, &printJob); });
        EXPECT_EQ(seen.progress, c.percent) << c.speed;
        EXPECT_EQ(seen.text, c.text) << c.speed;
    }
}

// Without a printer the job says so instead of finishing quietly.
TEST(TaskStartPrint, FailsWithoutAPrinter) {
    PrintBench bench;
    printJob.setFile(QString::fromStdString(bench.files.write("none.g", gcode(100))));
    const std::vector<TaskEvent> events = runJob(&printJob, bench.tasks);
    const std::vector<TaskEvent> expected = {
        {TaskEvent::Started, &printJob},
        {TaskEvent::Updated, &printJob, 0, "Sending gcode... "},
        {TaskEvent::Errored, &printJob, TaskError::ExecFailed, "No machine available."},
        {TaskEvent::Stoped, &printJob}};
    EXPECT_EQ(events, expected);
}

class PrintLink : public testing::TestWithParam<Link> {};

// Upload with progress, then the printer starts the file.
TEST_P(PrintLink, UploadsAndFinishes) {
    PrintBench bench;
    ASSERT_TRUE(bench.connectAndWait(GetParam()));
    const std::string bytes = gcode(300000);
    printJob.setFile(QString::fromStdString(bench.files.write("part.g", bytes)));
    const std::vector<TaskEvent> events = runJob(&printJob, bench.tasks);
    EXPECT_EQ(outcomeOf(events).kind, TaskEvent::Finished) << outcomeOf(events);
    const std::vector<TaskEvent> updates = updatesOf(events);
    ASSERT_GE(updates.size(), 2u);
    EXPECT_EQ(updates.front().value, 0);
    EXPECT_EQ(updates.back().value, 100);
    std::string card;
    ASSERT_TRUE(bench.printer.cardFile("0:/user/part.g", &card));
    EXPECT_TRUE(card == bytes);
    EXPECT_EQ(bench.printer.model().printFile, "0:/user/part.g");
}

// A cancel from the job manager during the upload ends the job aborted, not errored.
TEST_P(PrintLink, CancelDuringTheUploadAborts) {
    PrintBench bench;
    ASSERT_TRUE(bench.connectAndWait(GetParam()));
    printJob.setFile(QString::fromStdString(bench.files.write("big.g", gcode(8 << 20))));
    emu::UploadTrigger trigger;
    trigger.atBytes = 64 << 10;
    trigger.event = emu::UploadEvent::Call;
    // The upload looks at the cancel flag when it reports progress, at most every 500 ms;
    // the printer dawdles long enough for one report.
    trigger.call = [] {
        startedTaskMgr()->abortTask();
        sleepMs(700);
    };
    bench.printer.setUploadTrigger(trigger);
    const std::vector<TaskEvent> events = runJob(&printJob, bench.tasks);
    EXPECT_EQ(outcomeOf(events).kind, TaskEvent::Aborted) << outcomeOf(events);
    EXPECT_FALSE(bench.printer.cardFile("0:/user/big.g"));
    EXPECT_EQ(bench.printer.model().printFile, "");
}

// A cancel while the printer takes no data at all ends the job aborted, quietly, instead of
// failing when the send times out.
TEST(TaskStartPrint, ACancelEndsAStalledUploadAborted) {
    PrintBench bench;
    ASSERT_TRUE(bench.connectAndWait(Link::Tcp));
    printJob.setFile(QString::fromStdString(bench.files.write("big.g", gcode(16 << 20))));
    emu::UploadTrigger stall;
    stall.atBytes = 64 << 10;
    stall.event = emu::UploadEvent::Stall;
    bench.printer.setUploadTrigger(stall);
    // Off the test thread, which runs the job's events meanwhile.
    std::thread canceller([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStuckMs);
        while (!bench.printer.uploadStalled() && std::chrono::steady_clock::now() < end)
            sleepMs(2);
        startedTaskMgr()->abortTask();
    });
    const std::vector<TaskEvent> events = runJob(&printJob, bench.tasks);
    canceller.join();
    EXPECT_EQ(outcomeOf(events).kind, TaskEvent::Aborted) << outcomeOf(events);
    bench.printer.clearFaults();
    EXPECT_FALSE(bench.printer.cardFile("0:/user/big.g"));
}

// The printer's refusal of a file larger than its free space.
TEST_P(PrintLink, AFullCardFailsWithItsOwnText) {
    PrintBench bench;
    ASSERT_TRUE(bench.connectAndWait(GetParam()));
    bench.printer.setCardCapacity(1000);
    printJob.setFile(QString::fromStdString(bench.files.write("wide.g", gcode(5000))));
    const std::vector<TaskEvent> events = runJob(&printJob, bench.tasks);
    EXPECT_EQ(outcomeOf(events), TaskEvent(TaskEvent::Errored, &printJob, TaskError::ExecFailed,
                                           "Printer's TF card is out of space."));
}

INSTANTIATE_TEST_SUITE_P(Links, PrintLink, testing::Values(Link::Tcp, Link::Usb), linkName);

// The connection ends while the print command still waits in the queue: the job ends with
// the upload's failure instead of waiting forever. A cancel without a connection afterwards
// does nothing harmful, and the next print runs normally.
TEST(TaskStartPrint, EndsWhenItsQueuedCommandIsDropped) {
    PrintBench bench;
    ASSERT_TRUE(bench.connectAndWait(Link::Tcp));
    bench.printer.clearLog();
    ASSERT_TRUE(bench.holdQueue(1500));

    printJob.setFile(QString::fromStdString(bench.files.write("late.g", gcode(2000))));
    bench.tasks.clear();
    ASSERT_TRUE(startedTaskMgr()->addTask(&printJob));
    // The job has queued its command once its first progress is out and a moment passed.
    ASSERT_TRUE(waitUntil([&] { return bench.tasks.events().size() >= 2; }));
    sleepMs(100);
    ASSERT_TRUE(bench.disconnectAndWait());
    ASSERT_TRUE(bench.tasks.waitForStops(1));
    const std::vector<TaskEvent> events = bench.tasks.events();
    expectWholeBlocks(events);
    EXPECT_EQ(outcomeOf(events), TaskEvent(TaskEvent::Errored, &printJob, TaskError::ExecFailed,
                                           "Something went wrong during sending gcode!"));
    EXPECT_EQ(bench.linesWith("~M28"), 0);

    printJob.abort();
    startedTaskMgr()->abortTask();
    ASSERT_TRUE(bench.connectAndWait(Link::Tcp));
    printJob.setFile(QString::fromStdString(bench.files.write("next.g", gcode(2000))));
    EXPECT_EQ(outcomeOf(runJob(&printJob, bench.tasks)).kind, TaskEvent::Finished);
    EXPECT_TRUE(bench.printer.cardFile("0:/user/next.g"));
}

} // namespace
