#include "ComMgrTestUtil.h"

#include "appcore/ComCmdQueue.h"
#include "appcore/MessageCatalog.h"

#include <QElapsedTimer>
#include <atomic>
#include <stdexcept>

namespace {

using Events = std::vector<std::string>;

class ComMgrLink : public testing::TestWithParam<Link> {};

// Connect, handshake, polling and disconnect over both transports.
TEST_P(ComMgrLink, ConnectsPollsAndDisconnects) {
    ComBench bench;
    ComMgr& mgr = *bench.mgr;
    EXPECT_FALSE(mgr.isConnected());
    // A receiver of the good news may queue commands at once.
    std::atomic<int> acceptedAtDone{-1};
    QObject::connect(
        &mgr, &ComMgr::connectDone, &mgr,
        [&](bool ok) {
            if (ok)
                acceptedAtDone = mgr.addCmd(new ComGetPos, ComMgr::kUserPriority, false);
        },
        Qt::DirectConnection);
    ASSERT_TRUE(bench.connectAndWait(GetParam()));
    // The receiver runs on the printer thread, and the log may hear of the outcome first.
    EXPECT_TRUE(waitUntil([&] { return acceptedAtDone.load() != -1; }));
    EXPECT_EQ(acceptedAtDone.load(), 1);
    // The handshake's six records, then the connection.
    ASSERT_TRUE(bench.log->waitFor("connectChanged 1"));
    const Events expected = {"extruderDist", "info", "pos",           "printInfo",
                             "status",       "temp", "connectDone 1", "connectChanged 1"};
    const Events events = bench.log->events();
    ASSERT_GE(events.size(), expected.size());
    EXPECT_EQ(Events(events.begin(), events.begin() + long(expected.size())), expected);

    // Polls come in the order status, temperature, progress.
    ASSERT_TRUE(bench.log->waitFor("status", 4));
    ASSERT_TRUE(bench.log->waitFor("printInfo", 4));
    const std::vector<std::string> lines = bench.printer.lines();
    std::vector<std::string> codes;
    for (const std::string& line : lines)
        codes.push_back(line.substr(0, line.find_first_of(" \r")));
    const std::vector<std::string> polls = {"~M119", "~M105", "~M27"};
    EXPECT_NE(std::search(codes.begin() + 7, codes.end(), polls.begin(), polls.end()), codes.end());

    // A second connect request is refused at once and keeps the connection.
    bench.log->clear();
    bench.connect(GetParam());
    EXPECT_EQ(bench.log->count("connectDone 0"), 1);
    EXPECT_TRUE(mgr.isConnected());

    bench.log->clear();
    ASSERT_TRUE(bench.disconnectAndWait());
    ASSERT_TRUE(bench.log->waitFor("connectChanged 0"));
    EXPECT_EQ(bench.linesWith("~M602"), 1);
    EXPECT_FALSE(bench.printer.model().inControl);
    // A command is refused without a connection; a disconnect answers at once.
    EXPECT_FALSE(mgr.addCmd(new ComGetPos, ComMgr::kUserPriority, false));
    bench.log->clear();
    mgr.disconnect();
    EXPECT_EQ(bench.log->events(), Events{"disconnectDone"});
    for (const std::string& violation : bench.printer.violations())
        ADD_FAILURE() << violation;
}

// A print upload with progress, over both transports.
TEST_P(ComMgrLink, UploadsAndStartsAPrint) {
    ComBench bench;
    ASSERT_TRUE(bench.connectAndWait(GetParam()));
    std::string bytes(300000, 'g');
    for (size_t i = 0; i < bytes.size(); i += 37)
        bytes[i] = '\n';
    const std::string path = bench.files.write("part.g", bytes);
    static std::atomic<int> lastPercent;
    lastPercent = -1;
    auto* print = new ComStartPrint(QString::fromStdString(path), &bench,
                                    [](int percent, float, void*) { lastPercent = percent; });
    PrintWatch watch(print);
    ASSERT_TRUE(bench.mgr->addCmd(print, ComMgr::kUserPriority, false));
    ASSERT_TRUE(watch.waitStopped());
    EXPECT_EQ(watch.events(), Events{"stoped"});
    EXPECT_EQ(lastPercent.load(), 100);
    std::string card;
    ASSERT_TRUE(bench.printer.cardFile("0:/user/part.g", &card));
    EXPECT_TRUE(card == bytes);
    EXPECT_EQ(bench.printer.model().printFile, "0:/user/part.g");
    // Polling goes on.
    const int before = bench.log->count("status");
    EXPECT_TRUE(bench.log->waitFor("status", before + 2));
    EXPECT_EQ(bench.mgr->failedCommands(), 0);
}

// Four failed commands over USB end the connection with "Network error!".
TEST(ComMgr, GivesUpOnAnUnpluggedUsbPrinter) {
    ComBench bench;
    ASSERT_TRUE(bench.connectAndWait(Link::Usb));
    bench.log->clear();
    bench.usb.unplug(0);
    ASSERT_TRUE(bench.log->waitFor("connectChanged 0"));
    const Events events = bench.log->events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "connectErrored Network error!"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "disconnectDone"), 0);
    EXPECT_EQ(bench.mgr->failedCommands(), 4);
    EXPECT_FALSE(bench.mgr->isConnected());
    EXPECT_EQ(bench.usb.openHandles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Links, ComMgrLink, testing::Values(Link::Tcp, Link::Usb), linkName);

// Each reconnection is one take-control exchange; failing ones are refused by the printer.
void refuseTakingControl(emu::PrinterEmulator& printer, int times) {
    emu::Fault fault;
    fault.code = "M601";
    fault.reply = emu::ReplyFault::WrongAck;
    fault.times = times;
    printer.addFault(fault);
}

// A printer that drops the link: five reconnections, three sleep steps apart, then the end.
TEST(ComMgr, GivesUpAfterFiveReconnections) {
    ComBench bench;
    ASSERT_TRUE(bench.connectAndWait(Link::Tcp));
    bench.printer.clearLog();
    bench.log->clear();
    refuseTakingControl(bench.printer, -1);
    bench.server.dropConnections();
    ASSERT_TRUE(bench.log->waitFor("connectChanged 0"));
    EXPECT_EQ(bench.linesWith("~M601"), ComMgr::kMaxReconnections);
    const Events events = bench.log->events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "connectErrored Network error!"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "disconnectDone"), 0);
}

// The printer comes back while the manager still tries: the link recovers, and the counters
// start again from zero, so a later loss again gets all five reconnections.
TEST(ComMgr, RecoversWhenThePrinterRestartsInTime) {
    ComBench bench;
    ASSERT_TRUE(bench.connectAndWait(Link::Tcp));
    const uint16_t port = bench.server.port();
    bench.server.stop();
    // Wait until the first reconnection has failed (the printer is gone).
    ASSERT_TRUE(waitUntil([&] { return bench.mgr->failedCommands() >= 5; }));
    ASSERT_TRUE(bench.server.start(port));
    bench.log->clear();
    ASSERT_TRUE(bench.log->waitFor("status", 2));
    EXPECT_TRUE(bench.mgr->isConnected());
    EXPECT_EQ(bench.log->count("connectChanged 0"), 0);

    bench.printer.clearLog();
    refuseTakingControl(bench.printer, -1);
    bench.server.dropConnections();
    ASSERT_TRUE(bench.log->waitFor("connectChanged 0"));
    EXPECT_EQ(bench.linesWith("~M601"), ComMgr::kMaxReconnections);
    EXPECT_EQ(bench.log->count("connectErrored Network error!"), 1);
}

// A disconnect asked for while the last reconnection fails is answered when the loop gives
// up, and does not end the next connection.
TEST(ComMgr, ClearsADisconnectRequestLeftWhenGivingUp) {
    ComBench bench;
    ASSERT_TRUE(bench.connectAndWait(Link::Tcp));
    bench.printer.clearLog();
    bench.log->clear();
    std::atomic<int> takes{0};
    ComMgr* mgr = bench.mgr.get();
    bench.printer.setObserver([&](const std::string& what) {
        // The last reconnection's request: the loop gives up right after it fails.
        if (what.compare(0, 7, "< ~M601") == 0 && ++takes == ComMgr::kMaxReconnections)
            mgr->disconnect();
    });
    refuseTakingControl(bench.printer, -1);
    bench.server.dropConnections();
    ASSERT_TRUE(bench.log->waitFor("connectChanged 0"));
    bench.printer.setObserver(nullptr);
    EXPECT_EQ(bench.log->count("connectErrored Network error!"), 1);
    EXPECT_EQ(bench.log->count("disconnectDone"), 1);

    bench.printer.clearFaults();
    bench.log->clear();
    ASSERT_TRUE(bench.connectAndWait(Link::Tcp));
    ASSERT_TRUE(bench.log->waitFor("status", 8));
    EXPECT_TRUE(bench.mgr->isConnected());
    EXPECT_EQ(bench.log->count("connectChanged 0"), 0);
}

// Commands run by priority, equal priorities in arrival order; unique ones do not pile up.
TEST(ComCmdQueue, OrdersByPriorityAndDropsUniqueDuplicates) {
    ComCmdQueue queue;
    auto* pollStatus = new ComGetStatus;
    auto* pollTemp = new ComGetTemp;
    auto* userFirst = new ComGetPos;
    auto* userSecond = new ComGetStatus;
    auto* reconnect = new ComReconnect;
    EXPECT_TRUE(queue.put(pollStatus, 5, true));
    EXPECT_TRUE(queue.put(pollTemp, 5, true));
    EXPECT_FALSE(queue.put(new ComGetStatus, 5, true)); // dropped while the first waits
    EXPECT_TRUE(queue.put(userFirst, 3, false));
    EXPECT_TRUE(queue.put(userSecond, 3, false));
    EXPECT_TRUE(queue.put(reconnect, 0, false));
    EXPECT_EQ(queue.size(), 5);
    const ComCmd* expected[] = {reconnect, userFirst, userSecond, pollStatus, pollTemp};
    for (const ComCmd* command : expected)
        EXPECT_EQ(queue.take(0).data(), command);
    EXPECT_TRUE(queue.take(0).isNull());
}

// Taking returns at once when something waits, and as soon as something is put: long before
// its wait runs out.
TEST(ComCmdQueue, TakeReturnsAsSoonAsACommandWaits) {
    ComCmdQueue queue;
    queue.put(new ComGetPos, 3, false);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(queue.take(kStuckMs).isNull());
    EXPECT_LT(timer.elapsed(), kStuckMs / 4);

    std::thread putter([&] {
        sleepMs(50);
        queue.put(new ComGetTemp, 3, false);
    });
    timer.restart();
    EXPECT_FALSE(queue.take(kStuckMs).isNull());
    EXPECT_LT(timer.elapsed(), kStuckMs / 4);
    putter.join();
    // Nothing put: the wait runs out.
    EXPECT_TRUE(queue.take(20).isNull());
}

// User commands queued while a poll runs go before the rest of that poll.
TEST(ComMgr, UserCommandsOvertakePolls) {
    ComBench bench;
    ASSERT_TRUE(bench.connectAndWait(Link::Tcp));
    ASSERT_TRUE(bench.log->waitFor("status", 2));
    std::atomic<bool> inPoll{false};
    std::atomic<bool> queued{false};
    // Holds the thread in the next status query until the user commands are queued.
    bench.printer.setCommandTrigger("M119", [&] {
        inPoll = true;
        waitUntil([&] { return queued.load(); });
    });
    ASSERT_TRUE(waitUntil([&] { return inPoll.load(); }));
    bench.printer.clearLog();
    // On a busy machine the held query may be the last of a late poll, with nothing of it left
    // waiting: make sure a temperature poll waits (refused when one does already).
    bench.mgr->addCmd(new ComGetTemp, ComMgr::kPollPriority, true);
    const bool added = bench.mgr->addCmd(new ComGetPos, ComMgr::kUserPriority, false) &&
                       bench.mgr->addCmd(new ComGetExtruderDist, ComMgr::kUserPriority, false);
    queued = true;
    ASSERT_TRUE(added);
    ASSERT_TRUE(waitUntil([&] { return bench.linesWith("~M105") >= 1; }));
    std::vector<std::string> codes;
    for (const std::string& line : bench.printer.lines())
        codes.push_back(line.substr(0, line.find_first_of(" \r")));
    // The held query is logged once it is answered, after the trigger. A poll that falls due
    // when it ends is put after the waiting temperature poll.
    ASSERT_GE(codes.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(codes.begin(), codes.begin() + 4),
              (std::vector<std::string>{"~M119", "~M114", "~M650", "~M105"}));
}

// A print command that is dropped from the queue still ends, with its stopped signal.
TEST(ComMgr, DroppedPrintCommandsEndWithStopped) {
    ComBench bench;
    const std::string path = bench.files.write("drop.g", std::string(1000, 'x'));
    const QString message = MessageCatalog::text(252);

    // Refused without a connection: an error, no stop.
    auto* refused = new ComStartPrint(QString::fromStdString(path), nullptr);
    {
        PrintWatch watch(refused);
        EXPECT_FALSE(bench.mgr->addCmd(refused, ComMgr::kUserPriority, false));
        EXPECT_EQ(watch.events(), Events{"errored " + message.toStdString()});
    }

    ASSERT_TRUE(bench.connectAndWait(Link::Tcp));
    bench.printer.clearLog();
    // Cancelled while queued behind a slow command: aborted without uploading.
    ASSERT_TRUE(bench.holdQueue(1000));
    auto* cancelled = new ComStartPrint(QString::fromStdString(path), nullptr);
    PrintWatch cancelWatch(cancelled);
    ASSERT_TRUE(bench.mgr->addCmd(cancelled, ComMgr::kUserPriority, false));
    bench.mgr->cancel();
    ASSERT_TRUE(cancelWatch.waitStopped());
    EXPECT_EQ(cancelWatch.events(), (Events{"aborted", "stoped"}));

    // Queued when the connection ends: an error, then the stop.
    ASSERT_TRUE(bench.holdQueue(1000));
    auto* dropped = new ComStartPrint(QString::fromStdString(path), nullptr);
    PrintWatch dropWatch(dropped);
    ASSERT_TRUE(bench.mgr->addCmd(dropped, ComMgr::kUserPriority, false));
    ASSERT_TRUE(bench.disconnectAndWait());
    ASSERT_TRUE(dropWatch.waitStopped());
    EXPECT_EQ(dropWatch.events(), (Events{"errored " + message.toStdString(), "stoped"}));
    EXPECT_EQ(bench.linesWith("~M28"), 0);
}

// A cancelled TCP upload closes the link; the next commands run on a new one.
TEST(ComMgr, ReconnectsAfterACancelledTcpUpload) {
    ComBench bench;
    ASSERT_TRUE(bench.connectAndWait(Link::Tcp));
    const std::string path = bench.files.write("big.g", std::string(16 << 20, 'x'));
    ComMgr* mgr = bench.mgr.get();
    emu::UploadTrigger trigger;
    trigger.atBytes = 64 << 10;
    trigger.event = emu::UploadEvent::Call;
    // The printer dawdles while the cancel comes, long enough for a progress report.
    trigger.call = [mgr] {
        mgr->cancel();
        sleepMs(700);
    };
    bench.printer.setUploadTrigger(trigger);
    auto* print = new ComStartPrint(QString::fromStdString(path), nullptr);
    PrintWatch watch(print);
    ASSERT_TRUE(mgr->addCmd(print, ComMgr::kUserPriority, false));
    ASSERT_TRUE(watch.waitStopped());
    EXPECT_EQ(watch.events(), (Events{"aborted", "stoped"}));
    EXPECT_FALSE(bench.printer.cardFile("0:/user/big.g"));

    const int failedBefore = mgr->failedCommands();
    const int positions = bench.log->count("pos");
    ASSERT_TRUE(mgr->addCmd(new ComGetPos, ComMgr::kUserPriority, false));
    ASSERT_TRUE(bench.log->waitFor("pos", positions + 1));
    EXPECT_EQ(mgr->failedCommands(), failedBefore);
    EXPECT_GE(bench.server.accepted(), 2);
    EXPECT_TRUE(mgr->isConnected());
}

// While the connection opens (a slow handshake), the request functions answer at once.
TEST(ComMgr, AnswersAtOnceWhileAConnectionOpens) {
    ComBench bench;
    std::atomic<bool> inHandshake{false};
    std::atomic<bool> answered{false};
    std::atomic<bool> released{false};
    // The printer holds its answer to the handshake's query until the requests are answered,
    // or for the stuck limit, which a request that waited for the handshake would see.
    bench.printer.setCommandTrigger("M650", [&] {
        inHandshake = true;
        waitUntil([&] { return answered.load(); });
        released = true;
    });
    bench.connect(Link::Tcp);
    ASSERT_TRUE(waitUntil([&] { return inHandshake.load(); }));
    EXPECT_FALSE(bench.mgr->isConnected());
    EXPECT_FALSE(bench.mgr->addCmd(new ComGetPos, ComMgr::kUserPriority, false));
    EXPECT_EQ(bench.mgr->updateFirmware("Cindovane Vexar 3D Printer", "x.bin", nullptr), 1);
    EXPECT_FALSE(released.load());
    EXPECT_EQ(bench.log->count("connectDone 1"), 0);
    answered = true;
    ASSERT_TRUE(bench.log->waitFor("connectDone 1"));
}

// A fake USB library that throws from a transfer once armed, as a failing log write would.
class ThrowingUsbApi : public emu::FakeUsbApi {
public:
    std::atomic<int> throwAfter{-1}; // transfers still allowed; below 0 never throws
    bool failInit = false;

    int init() override {
        if (failInit)
            return -99;
        return emu::FakeUsbApi::init();
    }
    int bulk_transfer(com::UsbHandleRef* handle, unsigned char endpoint, unsigned char* data,
                      int length, int* transferred, unsigned int timeoutMs) override {
        if (throwAfter.load() == 0)
            throw std::runtime_error("It's not enough disk space");
        if (throwAfter.load() > 0)
            --throwAfter;
        return emu::FakeUsbApi::bulk_transfer(handle, endpoint, data, length, transferred,
                                              timeoutMs);
    }
};

// An exception once the transport exists closes it, reports, and ends the waits.
TEST(ComMgr, AnExceptionClosesTheTransportAndEndsTheWait) {
    ComBench bench;
    ThrowingUsbApi api;
    api.addDevice(fakePrinter(&bench.printer));
    bench.mgr->setUsbApi(&api);

    // During the handshake.
    api.throwAfter = 6;
    bench.connect(Link::Usb);
    ASSERT_TRUE(bench.log->waitFor("connectDone 0"));
    EXPECT_EQ(bench.log->count("comErrored It's not enough disk space"), 1);
    EXPECT_FALSE(bench.mgr->isConnected());
    EXPECT_EQ(api.openHandles(), 0);

    // During the command loop.
    api.throwAfter = -1;
    bench.log->clear();
    ASSERT_TRUE(bench.connectAndWait(Link::Usb));
    api.throwAfter = 0;
    ASSERT_TRUE(bench.log->waitFor("connectChanged 0"));
    EXPECT_EQ(bench.log->count("comErrored It's not enough disk space"), 1);
    EXPECT_FALSE(bench.mgr->isConnected());
    EXPECT_EQ(api.openHandles(), 0);

    // While the transport is made: reported, and the connect wait ends too.
    api.throwAfter = -1;
    api.failInit = true;
    bench.log->clear();
    bench.connect(Link::Usb);
    ASSERT_TRUE(bench.log->waitFor("connectDone 0"));
    EXPECT_EQ(bench.log->events(), (Events{"comErrored init libusb failed", "connectDone 0"}));

    // And the next connection works.
    api.failInit = false;
    bench.log->clear();
    ASSERT_TRUE(bench.connectAndWait(Link::Usb));
    ASSERT_TRUE(bench.disconnectAndWait());
}

// The firmware goes over a USB connection of its own, never the open one.
TEST(ComMgr, UpdatesFirmwareThroughUsb) {
    ComBench bench;
    const std::string image(20000, '\x5a');
    const QString path = QString::fromStdString(bench.files.write("fw.bin", image));
    const QString machine = QStringLiteral("Cindovane Vexar 3D Printer");
    EXPECT_EQ(bench.mgr->updateFirmware(QStringLiteral("Another Printer"), path, nullptr), 1);
    std::vector<com::UsbDevice> devices;
    EXPECT_EQ(bench.mgr->listUsbDevices(devices), com::COM_SUCCESS);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_STREQ(devices[0].serial, "EMU0000001");

    ASSERT_TRUE(bench.connectAndWait(Link::Tcp));
    bench.printer.clearLog();
    EXPECT_EQ(bench.mgr->updateFirmware(machine, path, nullptr), 1);
    EXPECT_EQ(bench.linesWith("~M28"), 0);
    ASSERT_TRUE(bench.disconnectAndWait());
    ASSERT_TRUE(bench.log->waitFor("connectChanged 0"));

    static std::atomic<int> lastPercent;
    lastPercent = -1;
    EXPECT_EQ(bench.mgr->updateFirmware(machine, path, &bench,
                                        [](int percent, float, void*) { lastPercent = percent; }),
              0);
    EXPECT_EQ(lastPercent.load(), 100);
    std::string flashed;
    EXPECT_TRUE(bench.printer.cardFile("0:/sys/lumbrit.bin", &flashed));
    EXPECT_TRUE(flashed == image);
    EXPECT_EQ(bench.printer.model().flashes, 1);
    EXPECT_EQ(bench.usb.openHandles(), 0);
    EXPECT_EQ(comTimeout.load(), 1000);
}

} // namespace
