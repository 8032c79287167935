/*
 * Exercises the firmware job in two ways: progress reports fed straight to its static callback,
 * and whole uploads run through the task manager against a simulated printer and USB bus. One job
 * object serves both tests, so each upload case attaches its own bench, runs the job, detaches it,
 * and only then checks the events, the card and the USB handles.
 */
#include "JobTestUtil.h"

#include "appcore/BuiltinTables.h"
#include "appcore/MessageCatalog.h"
#include "appcore/TaskFirmware.h"

namespace {

// The application's one firmware job, made during static initialisation.
TaskFirmware firmwareJob;

TEST(TaskFirmware, ProgressTextFollowsTheTitleDirectly) {
    startedTaskMgr();
    const QString title = MessageCatalog::text(131);
    ASSERT_EQ(title, "Sending firmware...");
    EXPECT_EQ(firmwareJob.title(), title);
    EXPECT_FALSE(firmwareJob.canAbort());
    // A speed of zero or below leaves the bare title. Otherwise the speed is appended with one
    // decimal and no space: 12.34 gives "(12.3KB/S)" and 0.05 rounds up to "(0.1KB/S)".
    const struct {
        int percent;
        float speed;
        QString text;
    } cases[] = {
        {0, -1.0f, title},
        {3, 0.0f, title},
        {50, 12.34f, title + "(12.3KB/S)"},
        {100, 0.05f, title + "(0.1KB/S)"},
    };
    for (const auto& c : cases) {
        const TaskStatus seen = reportedStatus(
            firmwareJob, [&] { TaskFirmware::reportProgress(c.percent, c.speed, &firmwareJob); });
        EXPECT_EQ(seen.progress, c.percent) << c.speed;
        EXPECT_EQ(seen.text, c.text) << c.speed;
    }
}

// The upload goes over the job's own USB connection (the fake bus here); every failure is the
// firmware job's, with the card's own text when the card is full.
TEST(TaskFirmware, UploadsOrFailsWithTheFirmwareCode) {
    startedTaskMgr();
    const QString machine = BuiltinTables::machineTypes()[0].name;
    const std::string image(20000, '\x5a');
    const QString failed = MessageCatalog::text(251);
    const struct {
        const char* what;
        QString machine;
        std::function<void(ComBench&)> setup;
        TaskEvent::Kind outcome;
        QString message;
    } cases[] = {
        {"idle printer", machine, [](ComBench&) {}, TaskEvent::Finished, ""},
        {"another machine type", "Another Printer", [](ComBench&) {}, TaskEvent::Errored, failed},
        {"printer connected as usual", machine,
         [](ComBench& b) { ASSERT_TRUE(b.connectAndWait(Link::Tcp)); }, TaskEvent::Errored, failed},
        {"no printer on the bus", machine, [](ComBench& b) { b.usb.unplug(0); }, TaskEvent::Errored,
         failed},
        {"full card", machine, [](ComBench& b) { b.printer.setCardCapacity(100); },
         TaskEvent::Errored, "Printer's TF card is out of space."},
    };
    for (const auto& c : cases) {
        ComBench bench;
        TaskSignalLog log(startedTaskMgr());
        firmwareJob.setComMgr(bench.mgr.get());
        c.setup(bench);
        const QString path = QString::fromStdString(bench.files.write("fw.bin", image));
        firmwareJob.setFirmware(c.machine, path);
        const std::vector<TaskEvent> events = runJob(&firmwareJob, log);
        // The job outlives the bench, which is destroyed at the end of each pass, so it must not
        // keep a pointer to the bench's manager.
        firmwareJob.setComMgr(nullptr);
        // Guards the index below, so a run that ends early fails here instead of reading past the
        // vector.
        ASSERT_GE(events.size(), 3u) << c.what;
        // Even the failing cases report the bare title at progress 0 before their error.
        EXPECT_EQ(events[1], TaskEvent(TaskEvent::Updated, &firmwareJob, 0, "Sending firmware..."))
            << c.what;
        const int code = c.outcome == TaskEvent::Errored ? int(TaskError::FirmwareFailed) : 0;
        EXPECT_EQ(outcomeOf(events), TaskEvent(c.outcome, &firmwareJob, code, c.message)) << c.what;
        std::string flashed;
        const bool onCard = bench.printer.cardFile("0:/sys/lumbrit.bin", &flashed);
        EXPECT_EQ(onCard, c.outcome == TaskEvent::Finished) << c.what;
        if (c.outcome == TaskEvent::Finished) {
            // Compared as a bool so that a mismatch does not print 20000 bytes.
            EXPECT_TRUE(flashed == image);
            EXPECT_EQ(updatesOf(events).back().value, 100);
        }
        EXPECT_EQ(bench.usb.openHandles(), 0) << c.what;
    }
}

} // namespace
