// The TCP transport against the emulated printer's loopback listener, and the printer-emu
// program.
#include "ComTestUtil.h"
#include "EmuOptions.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using com::ComError;

// Fixture for tests that start from an open TCP connection. The test framework builds a new
// fixture object for each test, so printer, socket, log directory and planted faults belong to one
// test and don't carry over to the next.
class TcpTest : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the bodies may rely on the
    // connection being open.
    void SetUp() override { ASSERT_EQ(link_.connect(), com::COM_SUCCESS); }
    com::ComWifi& wifi() { return *link_.wifi(); }
    emu::PrinterEmulator& printer() { return link_.printer; }
    // Returns the path of a new file of the given size. For an upload trigger to fire, the size
    // has to exceed the trigger's atBytes.
    std::string upload(size_t size) { return link_.logs.write("job.g", fileBytes(size)); }

    EmulatedPrinter link_{Transport::Tcp};
};

// A plain socket connecting to the loopback port; non-blocking ones do not wait for it.
int rawConnect(uint16_t port, bool blocking) {
    // The caller owns the returned descriptor and has to close it.
    const int fd = socket(AF_INET, SOCK_STREAM | (blocking ? 0 : SOCK_NONBLOCK), 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int result = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // A non-blocking connect normally returns -1 while the handshake is still under way, so its
    // result says nothing here; a blocking one has to succeed.
    EXPECT_TRUE(result == 0 || !blocking);
    return fd;
}

// A port on the loopback address where nothing listens.
uint16_t closedPort() {
    // The server takes a port, and its number is read before the locals are destroyed at the
    // return. This gives a port that was free a moment ago, where a fixed number could belong to
    // another program. Nothing reserves it afterwards, so use it right away.
    emu::PrinterEmulator printer;
    emu::EmuTcpServer server(printer);
    EXPECT_TRUE(server.start());
    return server.port();
}

TEST(TcpConnect, NothingListeningFailsWithATimeoutAtOnce) {
    TestDir logs;
    com::ComWifi wifi("127.0.0.1", closedPort(), logs.path(""), true);
    const auto start = std::chrono::steady_clock::now();
    // A refused connection gives the same code as one that nobody answers. The elapsed time
    // checked next is what shows that connect did not sit out kWaitMs.
    EXPECT_EQ(wifi.connect(kWaitMs, true), com::COM_TIMEOUT);
    EXPECT_LT(elapsedMs(start), kAtOnceMs);
    EXPECT_TRUE(wifi.is_closed());
    // Disconnecting a connection that never opened counts as success, so callers need not check
    // first.
    EXPECT_EQ(wifi.disconnect(), com::COM_SUCCESS);
}

TEST(TcpConnect, AListenerThatNeverAcceptsTimesOutWithinTheTimeout) {
    emu::PrinterEmulator printer;
    emu::EmuTcpServer server(printer);
    // Port 0 leaves the choice to the system. With false the server listens without accepting, so
    // connections stay queued in the backlog.
    ASSERT_TRUE(server.start(0, false));
    // Fill the listener's backlog so that the kernel completes no further connection.
    std::vector<int> fillers;
    // These sockets have to be non-blocking: once the backlog is full, a blocking connect would
    // hang in this loop.
    for (int i = 0; i < 4; ++i)
        fillers.push_back(rawConnect(server.port(), false));
    // Gives the kernel time to queue the fillers, so that the connection under test does not take
    // one of their places.
    sleepMs(20);
    TestDir logs;
    com::ComWifi wifi("127.0.0.1", server.port(), logs.path(""), true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(wifi.connect(200, true), com::COM_TIMEOUT);
    // Not before the timeout; long before the kernel's own, which takes about two minutes.
    EXPECT_GE(elapsedMs(start), 190.0);
    EXPECT_LT(elapsedMs(start), kAtOnceMs);
    // The fillers stay open until the measurement is over, which keeps the backlog full during the
    // connect above.
    for (int fd : fillers)
        close(fd);
}

TEST(TcpConnect, ABadAddressCannotBeConnected) {
    TestDir logs;
    com::ComWifi wifi("printer.local", 8899, logs.path(""), true);
    // A name in place of a numeric address gives its own code, apart from the COM_TIMEOUT of a
    // refused or unanswered connection.
    EXPECT_EQ(wifi.connect(kShortMs, true), com::COM_CONNECT_FAILURE);
}

TEST(TcpConnect, AWrongControlAnswerClosesTheSocket) {
    EmulatedPrinter link(Transport::Tcp);
    // The fault spoils one take-over. The second connect on the same object then succeeds, which
    // shows that a failed attempt leaves nothing behind that blocks the next one.
    link.printer.addFault({"M601", emu::ReplyFault::OtherSecond});
    EXPECT_EQ(link.connect(), com::COM_EXECUTE_FAILURE);
    EXPECT_TRUE(link.com().is_closed());
    EXPECT_EQ(link.connect(), com::COM_SUCCESS);
    EXPECT_TRUE(link.printer.model().inControl);
    EXPECT_EQ(link.com().disconnect(), com::COM_SUCCESS);
    // Disconnecting has to give up control before the socket closes; the printer's own state shows
    // that the release arrived.
    EXPECT_FALSE(link.printer.model().inControl);
    EXPECT_TRUE(link.com().is_closed());

    // A release answered otherwise fails, and the socket is closed all the same.
    ASSERT_EQ(link.connect(), com::COM_SUCCESS);
    link.printer.addFault({"M602", emu::ReplyFault::OtherSecond});
    EXPECT_EQ(link.com().disconnect(), com::COM_EXECUTE_FAILURE);
    EXPECT_TRUE(link.com().is_closed());
}

TEST_F(TcpTest, AClosedPeerFailsTheInfoQueryAtOnceWithoutSpinning) {
    // The acknowledgement arrives and then the connection ends, so the query fails in the middle
    // of a reply. A reader that took the end of the stream for "nothing yet" would loop until
    // kWaitMs ran out, which the time limit below would catch.
    printer().addFault({"M115", emu::ReplyFault::DropAfterAck});
    std::string type, name, firmware, serial;
    float x, y, z;
    int tools;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(wifi().get_info(type, name, firmware, serial, x, y, z, tools, kWaitMs),
              com::COM_EXECUTE_FAILURE);
    EXPECT_LT(elapsedMs(start), kAtOnceMs);
    // The next commands fail the same way; a closed peer must not kill the process with
    // SIGPIPE while they write.
    std::signal(SIGPIPE, SIG_DFL);
    // The first send after a peer has closed can still succeed locally, and later ones fail. The
    // loss may therefore show while writing or while reading, and both codes are accepted.
    for (int i = 0; i < 5; ++i) {
        const ComError result = wifi().set_platform_temp(50, kWaitMs);
        EXPECT_TRUE(result == com::COM_EXECUTE_FAILURE || result == com::COM_UNKNOWN_ERROR)
            << result;
    }
    int t[6];
    EXPECT_NE(wifi().get_temp(t[0], t[1], t[2], t[3], t[4], t[5], kWaitMs), com::COM_SUCCESS);
    const std::string log = link_.logText();
    // Counts the log lines of the read function. Seven commands have run by now, so fewer than 20
    // lines means a few per command at most; a loop that keeps reading a closed socket would log
    // far more.
    size_t lines = 0;
    for (size_t at = log.find(": com_readline: "); at != std::string::npos;
         at = log.find(": com_readline: ", at + 1))
        ++lines;
    EXPECT_LT(lines, 20u) << log;
}

// The user's cancel reaches an upload whose printer takes no data without waiting for the
// send timeout (here longer than any test may wait): the wait repeats the progress report,
// where the owner of the upload looks for the cancel.
TEST_F(TcpTest, ACancelEndsAStalledUploadAtOnce) {
    wifi().set_upload_send_wait(kStuckMs * 10);
    emu::UploadTrigger stall;
    // The printer stops taking data after 65536 of the 16777216 bytes. The rest has to be much
    // more than the socket buffers can hold, or the sender would finish writing without ever
    // having to wait.
    stall.atBytes = 65536;
    stall.event = emu::UploadEvent::Stall;
    printer().setUploadTrigger(stall);
    // Shared by the report callback and the test's main thread while the upload runs on another
    // thread, hence the atomics.
    struct Watch {
        com::ComWifi* wifi;
        std::atomic<bool> wanted{false};
        std::atomic<int> reports{0};
    } watch{&wifi()};
    // The lambda captures nothing, so it can serve as a plain function pointer; its state comes in
    // through the void pointer. It cancels from inside the report, as an owner of an upload would.
    const auto report = [](int, float, void* argument) {
        auto* w = static_cast<Watch*>(argument);
        w->reports.fetch_add(1);
        if (w->wanted.load())
            w->wifi->cancel();
    };
    std::atomic<int> result{-1};
    // send_file blocks until the upload ends, so it needs its own thread while this one watches
    // the stall and asks for the cancel.
    std::thread sender([&] {
        result.store(
            wifi().send_file(upload(16 << 20), "0:/user/job.g", report, &watch, 99, kWaitMs));
    });
    // The cancel must not come before the stall. During normal sending it would end the upload
    // without testing the wait.
    ASSERT_TRUE(waitUntil([&] { return printer().uploadStalled(); }));
    // Reports that go on while the printer takes nothing show the wait is looked at.
    const int before = watch.reports.load();
    // One report may already have been under way when the count was taken, so two more are
    // required: with 7 before, the test waits for 9.
    ASSERT_TRUE(waitUntil([&] { return watch.reports.load() > before + 1; }));
    // From here on the next report cancels the upload. The flag is set just once, after the
    // repeated reports have been seen.
    watch.wanted.store(true);
    sender.join();
    EXPECT_EQ(result.load(), com::COM_CANCELED);
    EXPECT_TRUE(wifi().is_closed());
    printer().clearFaults();
    // A file whose upload was cut short must not show up on the card.
    EXPECT_TRUE(printer().cardPaths().empty());
}

// The upload's send wait ends the stall, not kWaitMs, the wait for the printer's replies.
// bench_abort measures how long after its set time it fires.
TEST_F(TcpTest, AStallDuringTheUploadTimesOutAndDropsTheConnection) {
    wifi().set_upload_send_wait(200);
    emu::UploadTrigger stall;
    stall.atBytes = 65536;
    stall.event = emu::UploadEvent::Stall;
    printer().setUploadTrigger(stall);
    const std::string path = upload(16 << 20);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(wifi().send_file(path, "0:/user/job.g", nullptr, nullptr, 99, kWaitMs),
              com::COM_TIMEOUT);
    EXPECT_LT(elapsedMs(start), kAtOnceMs);
    EXPECT_TRUE(wifi().is_closed());
    printer().clearFaults();
    // Over TCP, dropping the connection takes the place of ending the file, so no M29 is sent. The
    // USB tests expect the opposite: one M29 after a failed upload.
    EXPECT_EQ(countLines(printer(), "~M29\r\n"), 0);
    EXPECT_TRUE(printer().cardPaths().empty());
}

TEST_F(TcpTest, ADroppedConnectionFailsTheUploadWithoutEndingIt) {
    emu::UploadTrigger drop;
    // The break falls well inside the 8388608 bytes of the file, so the sender still has data to
    // write when the peer goes away.
    drop.atBytes = 100000;
    drop.event = emu::UploadEvent::Drop;
    printer().setUploadTrigger(drop);
    // With the default action, a write to the closed socket that raised SIGPIPE would end the
    // whole test program instead of returning an error.
    std::signal(SIGPIPE, SIG_DFL);
    EXPECT_EQ(wifi().start_print(upload(8 << 20), nullptr, nullptr, kWaitMs),
              com::COM_UNKNOWN_ERROR);
    EXPECT_EQ(countLines(printer(), "~M29\r\n"), 0);
    EXPECT_TRUE(printer().cardPaths().empty());
    // The printer can be reached again.
    ASSERT_EQ(link_.connect(), com::COM_SUCCESS);
    EXPECT_EQ(wifi().start_print(upload(5000), nullptr, nullptr, kWaitMs), com::COM_SUCCESS);
}

TEST_F(TcpTest, ClearingAQuietConnectionTimesOutAndKeepsTheBuffer) {
    // Both lines are sent together, so reading the first also brings the second into the
    // connection's own buffer. That buffered line is what the rest of the test is about.
    printer().sendUnsolicited("first\r\nsecond\r\n");
    char line[128];
    int length = 0;
    ASSERT_EQ(wifi().readline(line, sizeof line, length, kWaitMs), com::COM_SUCCESS);
    EXPECT_STREQ(line, "first");
    const auto start = std::chrono::steady_clock::now();
    // The call waits for new bytes from the socket, and none come. It must time out without
    // throwing away what was read earlier.
    EXPECT_EQ(wifi().clear_buffer(100), com::COM_TIMEOUT);
    // The limit is a little under the 100 ms asked for, to allow for rounding in the timers.
    EXPECT_GE(elapsedMs(start), 95.0);
    // Ten milliseconds are enough because the line is already held locally and nothing more has to
    // arrive.
    ASSERT_EQ(wifi().readline(line, sizeof line, length, 10), com::COM_SUCCESS);
    EXPECT_STREQ(line, "second");
}

TEST_F(TcpTest, ALateReplyIsDiscardedBeforeTheNextCommand) {
    // The reply is well formed but comes 300 ms late. The query below waits 50 ms, so the answer
    // turns up about 250 ms after its caller has given up.
    printer().addFault({"M105", emu::ReplyFault::None, 300});
    int t[6];
    EXPECT_EQ(wifi().get_temp(t[0], t[1], t[2], t[3], t[4], t[5], 50), com::COM_TIMEOUT);
    // The late reply has to be there before the next command goes out. Otherwise there would be
    // nothing to discard, and it could be mixed up with the new reply.
    waitSettled(printer());
    // Changing the target makes the two replies differ: the late one carries the old value, so
    // reading 80 proves that the answer belongs to the second query.
    printer().update([](emu::PrinterModel& m) { m.platformTarget = 80; });
    ASSERT_EQ(wifi().get_temp(t[0], t[1], t[2], t[3], t[4], t[5], kWaitMs), com::COM_SUCCESS);
    EXPECT_EQ(t[5], 80);
    EXPECT_NE(link_.logText().find("com_clear_buffer: CMD M105 Received."), std::string::npos);
}

TEST(PrinterEmulatorChecks, EveryMalformedLineIsAViolation) {
    emu::PrinterEmulator printer;
    emu::EmuTcpServer server(printer);
    ASSERT_TRUE(server.start());
    const int fd = rawConnect(server.port(), true);
    // The lines go out in one send, so the emulator has to split the stream itself. The last one
    // is correct and shows that a good line after bad ones adds no violation.
    const std::string lines = "M105\r\n"       // no "~"
                              "~M105\n"        // no "\r"
                              "~M999\r\n"      // unknown code
                              "~G1 X1,500\r\n" // a comma
                              "~M610 " +
                              std::string(130, 'n') +
                              "\r\n"       // over-long
                              "~M105\r\n"; // fine
    ASSERT_EQ(send(fd, lines.data(), lines.size(), 0), ssize_t(lines.size()));
    // The server reads independently of this test, so poll for up to about a second (500 times 2
    // ms). If the time runs out, the count checked below fails.
    for (int i = 0; i < 500 && printer.lines().size() < 5; ++i)
        sleepMs(2);
    close(fd);
    EXPECT_EQ(printer.lines().size(), 5u);
    EXPECT_EQ(printer.violations().size(), 5u);
}

// Runs printer-emu with the arguments, returning its process and the port it printed.
pid_t startProgram(const std::vector<std::string>& arguments, FILE*& output, uint16_t& port) {
    // The pipe carries the program's standard output. The parent keeps the read end, wrapped in
    // output, and the caller hands it to stopProgram, which closes it.
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const std::string program = std::string(ULM_BINARY_DIR) + "/tools/printer-emu/printer-emu";
    // The entries point into program and arguments, which both outlive the fork. execv takes
    // non-const pointers but does not change the strings, hence the casts.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        execv(program.c_str(), argv.data());
        // Reached when execv fails. _exit leaves the parent's exit handlers and copied stdio
        // buffers alone, where exit would run and flush them a second time. The parent then reads
        // end of file and port keeps its value.
        _exit(127);
    }
    // The parent must give up its write end. While it stayed open, the read loop in stopProgram
    // would never see the end of the output.
    close(pipeFds[1]);
    output = fdopen(pipeFds[0], "r");
    unsigned value = 0;
    // Blocks until the program has printed its port. On other output port stays unchanged, so
    // callers start it at 0 and check it.
    if (fscanf(output, "port: %u", &value) == 1)
        port = uint16_t(value);
    return pid;
}

// Stops the program; returns what it printed, and its exit code in status.
std::string stopProgram(pid_t pid, FILE* output, int& status) {
    // The order matters: signal, read to the end, then wait. Waiting first could hang, because a
    // program blocked on a full pipe cannot exit.
    kill(pid, SIGTERM);
    std::string printed;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, output))
        printed += buffer;
    fclose(output);
    // Stays -1 if the program was killed by a signal instead of exiting, so a test that expects 0
    // also proves that SIGTERM led to an orderly exit.
    status = -1;
    int raw = 0;
    if (waitpid(pid, &raw, 0) == pid && WIFEXITED(raw))
        status = WEXITSTATUS(raw);
    return printed;
}

TEST(PrinterEmuProgram, ServesAConnectionOnThePortItPrints) {
    FILE* output = nullptr;
    uint16_t port = 0;
    const pid_t pid = startProgram({"--port", "0"}, output, port);
    ASSERT_GT(pid, 0);
    ASSERT_NE(port, 0);
    {
        // The inner block destroys the connection while the program is still running, so that the
        // closing exchange reaches it.
        TestDir logs;
        com::ComWifi wifi("127.0.0.1", port, logs.path(""), true);
        ASSERT_EQ(wifi.connect(kWaitMs, true), com::COM_SUCCESS);
        std::string type, name, firmware, serial;
        float x, y, z;
        int tools;
        ASSERT_EQ(wifi.get_info(type, name, firmware, serial, x, y, z, tools, kWaitMs),
                  com::COM_SUCCESS);
        EXPECT_EQ(type, "Cindovane Vexar 3DPrinter");
    }
    // Leaves the program time to handle what the closing connection sent before SIGTERM arrives.
    sleepMs(50);
    int status = -1;
    const std::string printed = stopProgram(pid, output, status);
    EXPECT_EQ(status, 0) << printed;
    // In the program's output "<" marks a line it received and ">" one it sent.
    EXPECT_NE(printed.find("< ~M115"), std::string::npos) << printed;
    EXPECT_NE(printed.find("> Machine Type: Cindovane Vexar 3DPrinter"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("violations: 0"), std::string::npos) << printed;
}

TEST(PrinterEmuProgram, FaultsAndStateGivenOnItsCommandLineShowOnTheWire) {
    TestDir logs;
    const std::string wireLog = logs.path("wire.log");
    FILE* output = nullptr;
    uint16_t port = 0;
    const pid_t pid =
        startProgram({"--port", "0", "--fault", "wrong-final:M140", "--fault", "malformed:M114:1",
                      "--state", "building-onboard", "--log", wireLog},
                     output, port);
    ASSERT_GT(pid, 0);
    ASSERT_NE(port, 0);
    {
        com::ComWifi wifi("127.0.0.1", port, logs.path(""), false);
        ASSERT_EQ(wifi.connect(kWaitMs, true), com::COM_SUCCESS);
        // Every reply to M140 ends in "error"; only the first to M114 is malformed.
        EXPECT_EQ(wifi.set_platform_temp(50, kWaitMs), com::COM_EXECUTE_FAILURE);
        EXPECT_EQ(wifi.set_platform_temp(50, kWaitMs), com::COM_EXECUTE_FAILURE);
        float p[5];
        EXPECT_EQ(wifi.get_pos(p[0], p[1], p[2], p[3], p[4], kWaitMs), com::COM_EXECUTE_FAILURE);
        EXPECT_EQ(wifi.get_pos(p[0], p[1], p[2], p[3], p[4], kWaitMs), com::COM_SUCCESS);
        int xMax, yMax, zMin;
        std::string machine, move;
        ASSERT_EQ(wifi.get_status(xMax, yMax, zMin, machine, move, kWaitMs), com::COM_SUCCESS);
        EXPECT_EQ(machine + " " + move, "BUILDING_ONBOARD READY");
    }
    sleepMs(50);
    int status = -1;
    const std::string printed = stopProgram(pid, output, status);
    EXPECT_EQ(status, 0) << printed;

    // The wire log: every line received and answered, behind its UTC time.
    const std::string log = readBytes(wireLog);
    const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )";
    const char* const expected[] = {"< ~M601 S1", "> CMD M601 Received.", "< ~M140 S50", "> error",
                                    "< ~M114",    "> MoveMode: READY",    "< ~M602"};
    for (const char* line : expected) {
        // Each line is searched for on its own, so their order is not checked. The text goes into
        // the pattern unescaped: the dot in "Received." matches itself, but an entry with brackets
        // or a plus sign would need escaping.
        EXPECT_TRUE(std::regex_search(log, std::regex("(^|\n)" + stamp + std::string(line) + "\n")))
            << line << " in\n"
            << log;
    }
}

TEST(PrinterEmuOptions, NameEveryFaultAndStateInTheHelpAndRefuseBadOnes) {
    // Covers the plain names and the forms with parameters: "late:M105:2" has a command and a
    // count, "silent::3" leaves the command empty, and the upload faults take a number.
    const char* const faults[] = {
        "silent",         "wrong-ack",        "missing-ack",    "wrong-final", "missing-final",
        "malformed",      "no-line-end",      "over-long",      "garbage",     "flood",
        "bare-line-feed", "drop-after-ack",   "other-second",   "no-payload",  "slow",
        "late",           "upload-drop:4096", "upload-stall:1", "card-full",   "late:M105:2",
        "silent::3",
    };
    const std::string help = emu::usageText("printer-emu");
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        // parseOptions gets the arguments alone, without the program name in front.
        const char* argv[] = {"--port", "0", "--fault", fault};
        emu::EmuOptions options;
        std::string error;
        EXPECT_TRUE(emu::parseOptions(4, argv, options, error)) << error;
        // Cuts the parameters off: "late:M105:2" gives "late". Without a colon, find returns npos
        // and substr keeps the whole text.
        const std::string name = std::string(fault).substr(0, std::string(fault).find(':'));
        const size_t at = help.find("\n  " + name);
        ASSERT_NE(at, std::string::npos);
        // Skips the line feed, the two spaces and the name. What follows must be a space or a
        // colon, so a longer name that merely starts the same way does not count.
        EXPECT_TRUE(std::strchr(" :", help[at + 3 + name.size()])) << help;
    }
    // Goes through the states by number, so a state added to the enumeration and its count fails
    // here until the help names it.
    for (int i = 0; i < emu::kPrinterStateCount; ++i)
        EXPECT_NE(help.find(emu::stateName(emu::PrinterState(i))), std::string::npos);

    // The last element of each row is what the message has to mention. 65536 is one past the
    // largest port, "silent:M105:0" has a count of zero, and the lone "--port" lacks its value.
    const std::vector<std::vector<const char*>> bad = {
        {"--fault", "nosuch"},        {"--fault", "silent:X1"},
        {"--fault", "silent:M105:0"}, {"--fault", "upload-drop"},
        {"--fault", "card-full:M28"}, {"--state", "flying"},
        {"--port", "65536"},          {"--port"},
        {"--delivery", "sometimes"},  {"--frobnicate"},
    };
    for (const auto& arguments : bad) {
        // A valid port comes first, so that a refusal is due to the argument under test and not to
        // a missing port.
        std::vector<const char*> argv{"--port", "0"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        emu::EmuOptions options;
        std::string error;
        EXPECT_FALSE(emu::parseOptions(int(argv.size()), argv.data(), options, error))
            << arguments[0];
        // The message names the argument at fault.
        EXPECT_NE(error.find(arguments.back()), std::string::npos) << error;
    }
    // The port is mandatory: otherwise valid arguments are refused without it, and the message
    // names the option that is absent.
    const char* noPort[] = {"--state", "ready"};
    emu::EmuOptions options;
    std::string error;
    EXPECT_FALSE(emu::parseOptions(2, noPort, options, error));
    EXPECT_NE(error.find("--port"), std::string::npos);
}

} // namespace
