// The protocol commands, queries, uploads and reply faults against the emulated printer,
// over TCP and over the USB seam alike.
#include "ComTestUtil.h"
#include "DecimalCommaLocale.h"

#include <functional>
#include <sys/stat.h>

namespace {

using com::Com;
using com::ComError;
using emu::PrinterModel;
using emu::PrinterState;

// The fixture gives each test an emulated printer and connection of its own, and the instantiation
// below runs every test once per transport. State set through printer() therefore never carries
// over to another test, only between the steps within one.
class ProtocolTest : public testing::TestWithParam<Transport> {
protected:
    // The exchange made by connect() lands in the printer's log too, so the log is cleared last.
    // Tests that look at lines().front() or expect an empty log rely on this. A failed connect
    // ends SetUp with a fatal failure, and the test body is then not run.
    void SetUp() override {
        link_ = std::make_unique<EmulatedPrinter>(GetParam());
        ASSERT_EQ(link_->connect(), com::COM_SUCCESS);
        printer().clearLog();
    }
    emu::PrinterEmulator& printer() { return link_->printer; }
    Com& com() { return link_->com(); }
    // Counts the transfers on the endpoint that carries file data. Nothing uses it over TCP, so a
    // check for zero may run on both transports.
    int usbFileTransfers() const { return link_->usb.transfers(0x03); }
    // A file of the given size whose upload the printer holds up for 260 ms at each mark.
    std::string slowFile(size_t size, std::initializer_list<int64_t> pauses) {
        // One trigger is registered per mark, so three marks add up to 780 ms of waiting.
        for (int64_t at : pauses) {
            emu::UploadTrigger pause;
            pause.atBytes = at;
            pause.event = emu::UploadEvent::Call;
            // A single pause is shorter than the half second between progress reports, but two
            // together make 520 ms. A file needs at least two marks before a report falls due.
            pause.call = [] { sleepMs(260); };
            printer().setUploadTrigger(pause);
        }
        return link_->logs.write("slow.g", fileBytes(size));
    }

    std::unique_ptr<EmulatedPrinter> link_;
};

INSTANTIATE_TEST_SUITE_P(Transports, ProtocolTest, testing::Values(Transport::Tcp, Transport::Usb),
                         transportName);

// One row of the command table: the call, the exact lines the printer must log in that order, and
// a check on the printer's state afterwards. A null holds means that only the result and the lines
// are checked.
struct CommandCase {
    const char* name;
    std::function<ComError(Com&)> call;
    std::vector<std::string> lines;
    std::function<bool(const PrinterModel&)> holds;
};

// The rows run in order against one printer, so some depend on their place. jog_z expects x to be
// still 0 and must come before jog_all, which moves it to 1; turn_fan_off and disable_motor follow
// the rows that switch those things on, otherwise their checks would prove little.
const std::vector<CommandCase>& commandCases() {
    // The lambdas take this by value because the static table outlives the call that builds it.
    const int t = kWaitMs;
    static const std::vector<CommandCase> cases = {
        {"set_name",
         [=](Com& c) { return c.set_name("Workshop A", t); },
         {"~M610 Workshop A\r\n"},
         [](const PrinterModel& m) { return m.name == "Workshop A"; }},
        {"set_extruder_dist",
         [=](Com& c) { return c.set_extruder_dist(true, true, 35.5f, -0.25f, t); },
         {"~M612 X35.500 Y-0.250\r\n"},
         [](const PrinterModel& m) { return m.extruderDistX == 35.5 && m.extruderDistY == -0.25; }},
        {"set_extruder_dist_none",
         [=](Com& c) { return c.set_extruder_dist(false, false, 1, 2, t); },
         {"~M612\r\n"},
         nullptr},
        {"set_led_color",
         [=](Com& c) { return c.set_led_color(10, 20, 255, 0, t); },
         {"~M146 r10 g20 b255 F0\r\n"},
         [](const PrinterModel& m) {
             // The fourth argument shows up only as F0 in the sent line; the model check covers
             // just the three colours.
             return m.ledRed == 10 && m.ledGreen == 20 && m.ledBlue == 255;
         }},
        {"set_extruder_temp_first",
         [=](Com& c) { return c.set_extruder_temp(true, 215, t); },
         {"~M104 S215 T0\r\n"},
         [](const PrinterModel& m) { return m.t0Target == 215; }},
        {"set_extruder_temp_second",
         [=](Com& c) { return c.set_extruder_temp(false, 200, t); },
         {"~M104 S200 T1\r\n"},
         [](const PrinterModel& m) { return m.t1Target == 200; }},
        {"set_platform_temp",
         [=](Com& c) { return c.set_platform_temp(60, t); },
         {"~M140 S60\r\n"},
         [](const PrinterModel& m) { return m.platformTarget == 60; }},
        {"homing_all",
         [=](Com& c) { return c.homing(true, true, true, t); },
         {"~G28 X Y Z\r\n"},
         [](const PrinterModel& m) { return m.state == PrinterState::Homing; }},
        {"homing_none",
         [=](Com& c) { return c.homing(false, false, false, t); },
         {"~G28\r\n"},
         [](const PrinterModel& m) { return m.state == PrinterState::Homing; }},
        {"jog_z",
         [=](Com& c) { return c.jog(false, false, true, false, false, 0, 0, 3, 0, 0, t); },
         {"~G1 Z3.000\r\n"},
         [](const PrinterModel& m) { return m.z == 3.0 && m.x == 0; }},
        {"jog_all",
         [=](Com& c) { return c.jog(true, true, true, true, true, 1, -2.5f, 0.1f, 5, 1200, t); },
         {"~G1 X1.000 Y-2.500 Z0.100 E5.000 F1200.000\r\n"},
         [](const PrinterModel& m) { return m.x == 1.0 && m.y == -2.5 && m.a == 5.0; }},
        {"jog_feed_only",
         [=](Com& c) { return c.jog(false, false, false, false, true, 0, 0, 0, 0, 300, t); },
         {"~G1 F300.000\r\n"},
         nullptr},
        {"jog_to",
         [=](Com& c) { return c.jog_to(true, false, false, false, true, 5, 0, 0, 0, 600, t); },
         {"~G90\r\n", "~G1 X5.000 F600.000\r\n", "~G91\r\n"},
         [](const PrinterModel& m) { return m.x == 5.0 && !m.absolute; }},
        {"stop_jog", [=](Com& c) { return c.stop_jog(t); }, {"~M112\r\n"}, nullptr},
        {"set_coord_mode_absolute",
         [=](Com& c) { return c.set_coord_mode(true, t); },
         {"~G90\r\n"},
         [](const PrinterModel& m) { return m.absolute; }},
        {"set_coord_mode_relative",
         [=](Com& c) { return c.set_coord_mode(false, t); },
         {"~G91\r\n"},
         [](const PrinterModel& m) { return !m.absolute; }},
        {"set_extruder_second",
         [=](Com& c) { return c.set_extruder(false, t); },
         {"~M108 T1\r\n"},
         [](const PrinterModel& m) { return m.extruder == 1; }},
        {"set_extruder_first",
         [=](Com& c) { return c.set_extruder(true, t); },
         {"~M108 T0\r\n"},
         [](const PrinterModel& m) { return m.extruder == 0; }},
        {"turn_fan_on",
         [=](Com& c) { return c.turn_fan_on(t); },
         {"~M106\r\n"},
         [](const PrinterModel& m) { return m.fanOn; }},
        {"turn_fan_off",
         [=](Com& c) { return c.turn_fan_off(t); },
         {"~M107\r\n"},
         [](const PrinterModel& m) { return !m.fanOn; }},
        {"set_coord",
         [=](Com& c) { return c.set_coord(true, false, true, false, 10, 0, 0, 0, t); },
         {"~G92 X10.000 Z0.000\r\n"},
         [](const PrinterModel& m) { return m.x == 10.0; }},
        {"enable_motor",
         [=](Com& c) { return c.enable_motor(t); },
         {"~M17\r\n"},
         [](const PrinterModel& m) { return m.motorsOn; }},
        {"disable_motor",
         [=](Com& c) { return c.disable_motor(t); },
         {"~M18\r\n"},
         [](const PrinterModel& m) { return !m.motorsOn; }},
        {"pause_print", [=](Com& c) { return c.pause_print(t); }, {"~M25\r\n"}, nullptr},
        {"continue_print", [=](Com& c) { return c.continue_print(t); }, {"~M24\r\n"}, nullptr},
        {"abort_print",
         [=](Com& c) { return c.abort_print(t); },
         {"~M26\r\n"},
         [](const PrinterModel& m) { return m.state == PrinterState::Ready; }},
        {"send_m611",
         [=](Com& c) { return c.send_m611(7, t); },
         {"~M611 S7\r\n"},
         [](const PrinterModel& m) { return m.m611 == 7; }},
    };
    return cases;
}

TEST_P(ProtocolTest, EveryCommandSendsItsLineAndTheStandardReplyCompletesIt) {
    for (const CommandCase& c : commandCases()) {
        SCOPED_TRACE(c.name);
        // Without clearing per row, the comparison below would also see the lines of the rows
        // before it.
        printer().clearLog();
        EXPECT_EQ(c.call(com()), com::COM_SUCCESS);
        // Comparing the whole list also catches extra or reordered lines. jog_to must give exactly
        // three: absolute mode on, the move, then back to relative.
        EXPECT_EQ(printer().lines(), c.lines);
        // Calling an empty std::function throws, so rows with a null check have to be passed over.
        if (c.holds) {
            EXPECT_TRUE(c.holds(printer().model()));
        }
    }
}

// Locale-aware formatting would write 10.5 as "10,500" here, and locale-aware parsing would stop
// at the point in "33.75". The test goes through both directions while the locale is in force.
TEST_P(ProtocolTest, NumbersGoOutAndComeInWithAPointUnderACommaLocale) {
    const DecimalCommaLocale comma;
    // If the locale could not be set, the rest would pass under a decimal point and show nothing,
    // so the test must stop here.
    ASSERT_TRUE(comma.ok());
    printer().update([](PrinterModel& m) { m.extruderDistX = 33.75; });
    EXPECT_EQ(com().jog(true, false, false, false, false, 10.5f, 0, 0, 0, 0, kWaitMs),
              com::COM_SUCCESS);
    // Only Y is sent. X has to keep the 33.75 put into the model above, which the query below then
    // reads back.
    EXPECT_EQ(com().set_extruder_dist(false, true, 0, 0.125f, kWaitMs), com::COM_SUCCESS);
    float x = 0, y = 0, z = 0, a = 0, b = 0;
    EXPECT_EQ(com().get_pos(x, y, z, a, b, kWaitMs), com::COM_SUCCESS);
    EXPECT_FLOAT_EQ(x, 10.5f);
    float dx = 0, dy = 0;
    EXPECT_EQ(com().get_extruder_dist(dx, dy, kWaitMs), com::COM_SUCCESS);
    EXPECT_FLOAT_EQ(dx, 33.75f);
    EXPECT_FLOAT_EQ(dy, 0.125f);
    // Several commands have gone out by now; the jog was the first, so its line is at index 0.
    EXPECT_EQ(printer().lines()[0], "~G1 X10.500\r\n");
}

TEST_P(ProtocolTest, RefusesControlBytesAndOverLongLinesBeforeSending) {
    // Sent as it stands, this name would end the M610 line early and make the rest a second
    // command, the one that turns the motors off.
    EXPECT_EQ(com().set_name("evil\r\n~M18", kWaitMs), com::COM_INVALID_ARGUMENTS);
    EXPECT_EQ(com().set_name(std::string("tab\there"), kWaitMs), com::COM_INVALID_ARGUMENTS);
    EXPECT_EQ(com().set_name(std::string(122, 'n'), kWaitMs), com::COM_INVALID_ARGUMENTS);
    // This is still a finite float, but with three decimals it takes 39 digits, a point and 3
    // more, 43 characters. Five such axes come to over 200 characters, far more than a command
    // line may hold.
    const float huge = 3.0e38f;
    EXPECT_EQ(com().jog(true, true, true, true, true, huge, huge, huge, huge, huge, kWaitMs),
              com::COM_INVALID_ARGUMENTS);
    // jog_to normally sends "~G90" before the move. The empty log below shows that the length is
    // checked before that first line, so a refused move does not leave the printer in absolute
    // mode.
    EXPECT_EQ(com().jog_to(true, true, true, true, true, huge, huge, huge, huge, huge, kWaitMs),
              com::COM_INVALID_ARGUMENTS);
    EXPECT_TRUE(printer().lines().empty());
    // The longest name that fits, in UTF-8, goes out whole.
    const std::string longest = std::string(117, 'n') + "\xc3\xa9";
    // The limit counts bytes, not characters: 117 letters plus a two-byte character make 119
    // bytes, and with "~M610 " and the line end the line is 127 bytes long. The refused name of
    // 122 bytes would have made 130.
    EXPECT_EQ(com().set_name(longest, kWaitMs), com::COM_SUCCESS);
    EXPECT_EQ(printer().model().name, longest);
}

TEST_P(ProtocolTest, QueriesReturnThePrinterState) {
    // Nearly every field gets a different value, so outputs in the wrong order would show. The
    // second tool's target and the a axis are left alone and must read as 0.
    printer().update([](PrinterModel& m) {
        m.name = "Bench 2";
        m.t0 = 200;
        m.t0Target = 215;
        m.t1 = 30;
        m.platform = 55;
        m.platformTarget = 70;
        m.x = 10.5;
        m.y = -20;
        m.z = 0.3;
        m.b = 1.25;
        m.printDone = 500;
        m.printTotal = 2000;
        m.endstopX = 1;
        m.endstopZ = 1;
    });
    std::string type, name, firmware, serial;
    float sx = 0, sy = 0, sz = 0;
    int tools = 0;
    ASSERT_EQ(com().get_info(type, name, firmware, serial, sx, sy, sz, tools, kWaitMs),
              com::COM_SUCCESS);
    EXPECT_EQ(type, "Cindovane Vexar 3DPrinter");
    EXPECT_EQ(name, "Bench 2");
    EXPECT_EQ(firmware, "V2.3.1 20150303");
    EXPECT_EQ(serial, "EMU0000001");
    EXPECT_FLOAT_EQ(sx, 227);
    EXPECT_FLOAT_EQ(sy, 148);
    EXPECT_FLOAT_EQ(sz, 150);
    EXPECT_EQ(tools, 2);

    int t[6] = {};
    ASSERT_EQ(com().get_temp(t[0], t[1], t[2], t[3], t[4], t[5], kWaitMs), com::COM_SUCCESS);
    // The order is current then target, for the first tool, the second tool and the platform.
    EXPECT_EQ(std::vector<int>(t, t + 6), (std::vector<int>{200, 215, 30, 0, 55, 70}));

    float p[5] = {};
    ASSERT_EQ(com().get_pos(p[0], p[1], p[2], p[3], p[4], kWaitMs), com::COM_SUCCESS);
    // These floats are compared exactly, so the text of each coordinate must parse to the same
    // float as the literal, 0.3 included.
    EXPECT_EQ(std::vector<float>(p, p + 5), (std::vector<float>{10.5f, -20, 0.3f, 0, 1.25f}));

    int done = 0, total = 0;
    ASSERT_EQ(com().get_print_info(done, total, kWaitMs), com::COM_SUCCESS);
    EXPECT_EQ(done, 500);
    EXPECT_EQ(total, 2000);

    int xMax = 0, yMax = 0, zMin = 0;
    std::string status, move;
    ASSERT_EQ(com().get_status(xMax, yMax, zMin, status, move, kWaitMs), com::COM_SUCCESS);
    // endstopX comes back as xMax and endstopZ as zMin; the middle one was not set and stays 0.
    EXPECT_EQ(std::vector<int>({xMax, yMax, zMin}), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(status, "READY");
    EXPECT_EQ(move, "READY");
}

// A reply can be complete and still lack its key lines. That counts as success, so the outputs
// must be reset, or a caller would take values from an earlier call for fresh ones.
TEST_P(ProtocolTest, KeyQueriesWithoutPayloadLinesResetTheirOutputs) {
    printer().addFault({"M115", emu::ReplyFault::NoPayload});
    printer().addFault({"M119", emu::ReplyFault::NoPayload});
    // Every output starts with a value that the reset must replace; starting from empty strings
    // and zeros would hide an output that was never written.
    std::string type = "old", name = "old", firmware = "old", serial = "old";
    float sx = 1, sy = 1, sz = 1;
    int tools = 1;
    ASSERT_EQ(com().get_info(type, name, firmware, serial, sx, sy, sz, tools, kWaitMs),
              com::COM_SUCCESS);
    EXPECT_EQ(type + name + firmware + serial, "");
    EXPECT_EQ(std::vector<float>({sx, sy, sz}), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(tools, 0);

    int xMax = 1, yMax = 1, zMin = 1;
    std::string status = "old", move = "old";
    ASSERT_EQ(com().get_status(xMax, yMax, zMin, status, move, kWaitMs), com::COM_SUCCESS);
    // 0 and 1 are real endstop readings, so an endstop that was not reported reads as -1.
    EXPECT_EQ(std::vector<int>({xMax, yMax, zMin}), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(status + move, "");
}

// One state is reported as two words, the machine status and the move mode. Neither is enough
// alone: four states share BUILDING_FROM_SD and differ only in the move mode, while READY with
// HOMING is homing outside a job.
TEST_P(ProtocolTest, EveryMachineStateOfTheProtocolReadsAsThatState) {
    struct Case {
        PrinterState state;
        const char* machineStatus;
        const char* moveMode;
    };
    const Case cases[] = {
        {PrinterState::Ready, "READY", "READY"},
        {PrinterState::Homing, "READY", "HOMING"},
        {PrinterState::Error, "ERROR", "READY"},
        {PrinterState::WaitingOnPlatform, "BUILDING_FROM_SD", "WAIT_ON_PLATFORM"},
        {PrinterState::WaitingOnTool, "BUILDING_FROM_SD", "WAIT_ON_TOOL"},
        {PrinterState::Printing, "BUILDING_FROM_SD", "READY"},
        {PrinterState::Paused, "BUILDING_FROM_SD", "PAUSED"},
        {PrinterState::BuildingOnboard, "BUILDING_ONBOARD", "READY"},
        {PrinterState::HomingOnboard, "BUILDING_ONBOARD", "HOMING"},
    };
    // The build stops when the number of rows and the number of emulator states differ, so a new
    // state needs a row here.
    static_assert(sizeof cases / sizeof cases[0] == emu::kPrinterStateCount, "a state untried");
    for (const Case& c : cases) {
        SCOPED_TRACE(emu::stateName(c.state));
        emu::PrinterState named = PrinterState::Error;
        // Also checks that a state's name leads back to the same state.
        ASSERT_TRUE(emu::stateByName(emu::stateName(c.state), named));
        EXPECT_EQ(named, c.state);
        // The state is set afresh for every row because reading the status can itself move the
        // printer on, as it does for homing.
        printer().update([&](PrinterModel& m) { m.state = c.state; });
        int xMax = 0, yMax = 0, zMin = 0;
        std::string status, move;
        ASSERT_EQ(com().get_status(xMax, yMax, zMin, status, move, kWaitMs), com::COM_SUCCESS);
        EXPECT_EQ(status, c.machineStatus);
        EXPECT_EQ(move, c.moveMode);
    }
    // Homing is over once it has been seen, on board too.
    printer().update([](PrinterModel& m) { m.state = PrinterState::HomingOnboard; });
    int xMax = 0, yMax = 0, zMin = 0;
    std::string status, move;
    ASSERT_EQ(com().get_status(xMax, yMax, zMin, status, move, kWaitMs), com::COM_SUCCESS);
    // The first call sees the homing and ends it; only what this second call returns is checked
    // below.
    ASSERT_EQ(com().get_status(xMax, yMax, zMin, status, move, kWaitMs), com::COM_SUCCESS);
    EXPECT_EQ(status + " " + move, "BUILDING_ONBOARD READY");
}

TEST_P(ProtocolTest, StartPrintUploadsTheFileAndStartsIt) {
    const std::string bytes = fileBytes(10000);
    const std::string path = link_->logs.write("part.g", bytes);
    std::vector<int> percents;
    // The callback is a plain function pointer, so the lambda cannot capture anything and reaches
    // its vector through the void pointer handed to start_print.
    auto progress = [](int percent, float, void* argument) {
        static_cast<std::vector<int>*>(argument)->push_back(percent);
    };
    ASSERT_EQ(com().start_print(path, progress, &percents, kWaitMs), com::COM_SUCCESS);
    std::string stored;
    ASSERT_TRUE(printer().cardFile("0:/user/part.g", &stored));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing all 10000 bytes.
    EXPECT_TRUE(stored == bytes);
    // A quick upload reports nothing until the printer has taken the file.
    EXPECT_EQ(percents, std::vector<int>{100});
    EXPECT_EQ(printer().model().state, PrinterState::WaitingOnPlatform);
    // The upload is announced with its size in bytes and its path on the card, built from the
    // local file's own name. The print start comes last, after the file has been stored.
    EXPECT_EQ(printer().lines().front(), "~M28 10000 0:/user/part.g\r\n");
    EXPECT_EQ(printer().lines().back(), "~M23 0:/user/part.g\r\n");
}

TEST_P(ProtocolTest, AnEmptyFileIsAnnouncedWithSizeZeroAndEndedAtOnce) {
    const std::string path = link_->logs.write("empty.g", "");
    int calls = 0;
    auto progress = [](int, float, void* argument) { ++*static_cast<int*>(argument); };
    ASSERT_EQ(com().send_file(path, "0:/user/empty.g", progress, &calls, 99, kWaitMs),
              com::COM_SUCCESS);
    // No data goes between the two lines, but the end must still be sent, or the printer would not
    // close the empty file.
    EXPECT_EQ(printer().lines(),
              (std::vector<std::string>{"~M28 0 0:/user/empty.g\r\n", "~M29\r\n"}));
    EXPECT_TRUE(printer().cardFile("0:/user/empty.g"));
    // send_file makes no closing report of its own, and with no data there is nothing to report on
    // the way, so the callback stays silent. The final 100 seen with start_print is added by that
    // call.
    EXPECT_EQ(calls, 0);
}

TEST_P(ProtocolTest, FirmwareGoesToTheSystemFolderAndIsFlashed) {
    const std::string image = fileBytes(9000);
    const std::string path = link_->logs.write("fw.bin", image);
    // Starting at -1 tells a callback that never ran from one that reported 0.
    int last = -1;
    auto progress = [](int percent, float, void* argument) {
        *static_cast<int*>(argument) = percent;
    };
    ASSERT_EQ(com().update_firmware(path, progress, &last, kWaitMs), com::COM_SUCCESS);
    std::string stored;
    // The name on the card is fixed: the local file is fw.bin, yet it is stored under this path.
    ASSERT_TRUE(printer().cardFile("0:/sys/lumbrit.bin", &stored));
    EXPECT_TRUE(stored == image);
    EXPECT_EQ(printer().model().flashes, 1);
    EXPECT_EQ(last, 100);
}

TEST_P(ProtocolTest, AFullCardRefusesTheUploadBeforeAnyData) {
    // The file needs 6000 bytes and the card holds 5000, so the printer turns it down in its reply
    // to M28.
    printer().setCardCapacity(5000);
    const std::string path = link_->logs.write("big.g", fileBytes(6000));
    EXPECT_EQ(com().start_print(path, nullptr, nullptr, kWaitMs), com::COM_DISK_FULL);
    EXPECT_TRUE(printer().cardPaths().empty());
    // The refused upload must not keep any space reserved.
    EXPECT_EQ(printer().freeSpace(), 5000);
    // The single line is the M28. After the refusal neither the end of the file nor the print
    // start may follow, and since no data is under way the connection stays usable.
    EXPECT_EQ(printer().lines().size(), 1u);
    // The connection goes on.
    EXPECT_EQ(com().turn_fan_on(kWaitMs), com::COM_SUCCESS);
}

TEST_P(ProtocolTest, AMissingFileOrAnOverLongNameFailsBeforeAnythingIsSent) {
    EXPECT_EQ(com().start_print(link_->logs.path("absent.g"), nullptr, nullptr, kWaitMs),
              com::COM_FILE_FAILURE);
    // On POSIX systems a folder exists and may even open for reading, so a check for existence
    // alone would not turn it away.
    ASSERT_EQ(mkdir(link_->logs.path("folder.g").c_str(), 0700), 0);
    EXPECT_EQ(com().start_print(link_->logs.path("folder.g"), nullptr, nullptr, kWaitMs),
              com::COM_FILE_FAILURE);
    // This file does exist, so the result shows that the name is at fault. "~M28 3 0:/user/" takes
    // 15 bytes, and with 122 for the name and 2 for the line end the line would be 139 bytes.
    const std::string longName = link_->logs.write(std::string(120, 'p') + ".g", "G1\n");
    EXPECT_EQ(com().start_print(longName, nullptr, nullptr, kWaitMs), com::COM_INVALID_ARGUMENTS);
    // send_file takes the card path directly and has to check its length as well: 15 + 120 + 2
    // makes 137 bytes.
    EXPECT_EQ(com().send_file(longName, "0:/user/" + std::string(120, 'p'), nullptr, nullptr, 99,
                              kWaitMs),
              com::COM_INVALID_ARGUMENTS);
    // POSIX allows a line end in a file name. Put into the M28 line unchecked, the part after it
    // would reach the printer as an abort command.
    const std::string crlf = link_->logs.write("a\r\n~M26.g", "G1\n");
    EXPECT_EQ(com().start_print(crlf, nullptr, nullptr, kWaitMs), com::COM_INVALID_ARGUMENTS);
    EXPECT_TRUE(printer().lines().empty());
}

TEST_P(ProtocolTest, ACancelStopsThatUploadOnlyAndKeepsNoPartialFile) {
    const std::string path = link_->logs.write("job.g", fileBytes(200000));
    // The trigger runs from inside the emulator while start_print is still busy with the same
    // object, so cancel() is called in the middle of the upload.
    Com* connection = &com();
    emu::UploadTrigger trigger;
    trigger.atBytes = 4097; // while the second chunk comes in
    trigger.event = emu::UploadEvent::Call;
    trigger.call = [connection] { connection->cancel(); };
    printer().setUploadTrigger(trigger);

    EXPECT_EQ(com().start_print(path, nullptr, nullptr, kWaitMs), com::COM_CANCELED);
    EXPECT_TRUE(printer().cardPaths().empty());
    if (GetParam() == Transport::Usb) {
        // Over USB the data has its own endpoint: the file is ended in band.
        EXPECT_EQ(countLines(printer(), "~M29\r\n"), 1);
        // The file would take 49 chunks of 4096 bytes. The first one and the one during which the
        // cancel came have gone out, and no third may follow.
        EXPECT_EQ(usbFileTransfers(), 2);
        EXPECT_FALSE(com().is_closed());
    } else {
        // Over TCP "~M29" would land inside the file: the connection is dropped instead.
        EXPECT_EQ(countLines(printer(), "~M29\r\n"), 0);
        EXPECT_TRUE(com().is_closed());
        // Opens the connection again on the same object, so that both transports go on to the
        // second upload below.
        ASSERT_EQ(link_->connect(), com::COM_SUCCESS);
    }
    // Over TCP the printer learns of the abort only when it notices the dropped connection, which
    // may be after start_print has returned. The check that follows also catches a wait that ran
    // out.
    waitUntil([&] { return printer().model().abortedUploads != 0; });
    EXPECT_EQ(printer().model().abortedUploads, 1);
    // The cancel does not stop the next upload on the same connection object.
    EXPECT_EQ(com().start_print(path, nullptr, nullptr, kWaitMs), com::COM_SUCCESS);
    EXPECT_TRUE(printer().cardFile("0:/user/job.g"));
}

// The cancel comes while the reply to M28 is still due: the upload has begun for the printer, but
// no data has been sent. It must take effect there and must be used up by it.
TEST_P(ProtocolTest, ACancelDuringTheBeginExchangeStopsTheUploadBeforeItsFirstByteOnce) {
    const std::string path = link_->logs.write("job.g", fileBytes(5000));
    Com* connection = &com();
    printer().setCommandTrigger("M28", [connection] { connection->cancel(); });
    EXPECT_EQ(com().start_print(path, nullptr, nullptr, kWaitMs), com::COM_CANCELED);
    EXPECT_EQ(usbFileTransfers(), 0);
    EXPECT_TRUE(printer().cardPaths().empty());
    // Both outcomes are accepted here, a connection kept and a connection dropped; only a dropped
    // one needs a new connect.
    if (com().is_closed()) {
        ASSERT_EQ(link_->connect(), com::COM_SUCCESS);
    }
    // This sends M28 again, so it can succeed only if the trigger fired a single time and the
    // first cancel was cleared.
    EXPECT_EQ(com().start_print(path, nullptr, nullptr, kWaitMs), com::COM_SUCCESS);
}

// A cancel that finds no data being sent must be forgotten. If it were kept, it would stop the
// next upload, which nobody asked to cancel.
TEST_P(ProtocolTest, ACancelOutsideAnUploadReachesNoLaterUpload) {
    struct Case {
        const char* when;
        // The first two commands come after the file data within a longer call, the third belongs
        // to a plain query.
        const char* code; // the command during whose exchange the cancel comes
        std::function<ComError(Com&, const std::string& path)> call;
    } const cases[] = {
        {"during the print start", "M23",
         [](Com& c, const std::string& path) {
             return c.start_print(path, nullptr, nullptr, kWaitMs);
         }},
        {"during the flash", "M600",
         [](Com& c, const std::string& path) {
             return c.update_firmware(path, nullptr, nullptr, kWaitMs);
         }},
        {"between two commands", "M105",
         [](Com& c, const std::string&) {
             int t[6];
             return c.get_temp(t[0], t[1], t[2], t[3], t[4], t[5], kWaitMs);
         }},
    };
    const std::string first = link_->logs.write("first.g", fileBytes(9000));
    const std::string next = link_->logs.write("next.g", fileBytes(9000));
    Com* connection = &com();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        printer().setCommandTrigger(c.code, [connection] { connection->cancel(); });
        // The exchange was past its data: it goes through.
        ASSERT_EQ(c.call(com(), first), com::COM_SUCCESS);
        ASSERT_FALSE(com().is_closed());
        // And the next upload is not stopped by it.
        EXPECT_EQ(com().start_print(next, nullptr, nullptr, kWaitMs), com::COM_SUCCESS);
        std::string stored;
        EXPECT_TRUE(printer().cardFile("0:/user/next.g", &stored));
        EXPECT_EQ(stored.size(), 9000u);
        // The count runs over all the rows, so it must still be 0 after the last one.
        EXPECT_EQ(printer().model().abortedUploads, 0);
        // A closed connection would make the remaining rows fail as well, so it is reported once
        // and then opened again.
        if (com().is_closed()) {
            ADD_FAILURE() << "the next upload was cut off";
            ASSERT_EQ(link_->connect(), com::COM_SUCCESS);
        }
    }
}

TEST_P(ProtocolTest, ProgressComesAtMostTwiceASecondAndStopsShortOfTheEnd) {
    // Over TCP the socket buffers can take in the data while the printer pauses. The sender would
    // then finish early and no report would fall due.
    if (GetParam() == Transport::Tcp)
        GTEST_SKIP() << "the USB seam makes the printer's pauses the sender's own";
    // The second pause brings the upload past half a second at 16384 of 40000 bytes, about 40
    // percent, so at least one report must come well before the end.
    const std::string path = slowFile(40000, {8192, 16384, 24576});
    struct Report {
        int percent;
        float speed;
    };
    std::vector<Report> reports;
    auto progress = [](int percent, float speed, void* argument) {
        static_cast<std::vector<Report>*>(argument)->push_back({percent, speed});
    };
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(com().send_file(path, "0:/user/slow.g", progress, &reports, 99, kWaitMs),
              com::COM_SUCCESS);
    const double seconds = elapsedMs(start) / 1000;
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(reports.empty());
    // Two reports a second, plus one for the part interval at the edge: an upload of 1.2 seconds
    // may give at most 3.
    EXPECT_LE(double(reports.size()), seconds * 2 + 1);
    for (const Report& r : reports) {
        EXPECT_GT(r.percent, 0);
        // 100 is kept for the moment the printer has accepted the whole file, so reports made
        // while sending stop at 99.
        EXPECT_LE(r.percent, 99);
        EXPECT_GT(r.speed, 0.0f);
    }
}

TEST_P(ProtocolTest, ACallbackWithoutArgumentHearsOnlyTheFinalHundred) {
    if (GetParam() == Transport::Tcp)
        GTEST_SKIP() << "the USB seam makes the printer's pauses the sender's own";
    // The pauses are long enough for a report on the way, so its absence is due to the null
    // argument and not to a quick upload.
    const std::string path = slowFile(20000, {4096, 8192, 12288});
    // With a null argument the lambda has no pointer to work through, so the list is static. It
    // outlives the test and has to be cleared before use.
    static std::vector<int> percents;
    percents.clear();
    auto progress = [](int percent, float, void*) { percents.push_back(percent); };
    ASSERT_EQ(com().start_print(path, progress, nullptr, kWaitMs), com::COM_SUCCESS);
    EXPECT_EQ(percents, std::vector<int>{100});
}

// A reply fault and the result it must give.
struct FaultCase {
    // Each row pairs a fault on one command's reply with a call that sends this command; a
    // mismatch would leave the fault waiting for a later exchange.
    const char* name;
    emu::Fault fault;
    std::function<ComError(Com&, int timeoutMs)> call;
    // Rows that must run into the timeout use the short one to keep the test quick. The others use
    // the long one, so that an early failure can be told from a timeout.
    int timeoutMs;
    ComError expected;
};

// This and the helpers after it bring the calls to the one signature FaultCase needs. They drop
// the values read, since only the result code matters there.
ComError getTemp(Com& c, int timeoutMs) {
    int t[6];
    return c.get_temp(t[0], t[1], t[2], t[3], t[4], t[5], timeoutMs);
}

ComError getPos(Com& c, int timeoutMs) {
    float p[5];
    return c.get_pos(p[0], p[1], p[2], p[3], p[4], timeoutMs);
}

ComError getDistance(Com& c, int timeoutMs) {
    float x, y;
    return c.get_extruder_dist(x, y, timeoutMs);
}

ComError getProgress(Com& c, int timeoutMs) {
    int done, total;
    return c.get_print_info(done, total, timeoutMs);
}

ComError getInfo(Com& c, int timeoutMs) {
    std::string type, name, firmware, serial;
    float x, y, z;
    int tools;
    return c.get_info(type, name, firmware, serial, x, y, z, tools, timeoutMs);
}

ComError setPlatform(Com& c, int timeoutMs) {
    return c.set_platform_temp(50, timeoutMs);
}

// Follows a print by its status alone. The loops never sleep, so the print has to advance through
// the queries themselves, and the order of the status and temperature calls is part of the test.
TEST_P(ProtocolTest, APrintRunsFromHeatingThroughAPauseToReady) {
    const std::string path = link_->logs.write("part.g", fileBytes(4000));
    ASSERT_EQ(com().start_print(path, nullptr, nullptr, kWaitMs), com::COM_SUCCESS);
    // The status check is an EXPECT because the fatal ASSERT form cannot be used in a lambda that
    // returns a value.
    auto status = [this] {
        int xMax = 0, yMax = 0, zMin = 0;
        std::string machine, move;
        EXPECT_EQ(com().get_status(xMax, yMax, zMin, machine, move, kWaitMs), com::COM_SUCCESS);
        return machine + " " + move;
    };
    // The platform heats first; the extruder waits for it.
    EXPECT_EQ(status(), "BUILDING_FROM_SD WAIT_ON_PLATFORM");
    int t[6] = {};
    ASSERT_EQ(com().get_temp(t[0], t[1], t[2], t[3], t[4], t[5], kWaitMs), com::COM_SUCCESS);
    // The first temperature query finds the tool still at 25, and by the status after it the wait
    // has passed from the platform to the tool.
    EXPECT_EQ(t[0], 25);
    EXPECT_EQ(status(), "BUILDING_FROM_SD WAIT_ON_TOOL");
    // Ten queries are the limit, so a tool that never heats fails the check below instead of
    // hanging the test.
    for (int i = 0; i < 10 && t[0] < 210; ++i)
        ASSERT_EQ(com().get_temp(t[0], t[1], t[2], t[3], t[4], t[5], kWaitMs), com::COM_SUCCESS);
    EXPECT_EQ(std::vector<int>({t[0], t[1], t[4], t[5]}), (std::vector<int>{210, 210, 60, 60}));
    EXPECT_EQ(status(), "BUILDING_FROM_SD READY");
    ASSERT_EQ(com().pause_print(kWaitMs), com::COM_SUCCESS);
    EXPECT_EQ(status(), "BUILDING_FROM_SD PAUSED");
    ASSERT_EQ(com().continue_print(kWaitMs), com::COM_SUCCESS);
    int done = 0, total = 0;
    // Both counters start at 0, so done < total alone would be false at once and the loop would
    // never ask.
    for (int i = 0; i < 10 && (total == 0 || done < total); ++i)
        ASSERT_EQ(com().get_print_info(done, total, kWaitMs), com::COM_SUCCESS);
    // Progress is counted in bytes of the file, hence the 4000 written above.
    EXPECT_EQ(total, 4000);
    EXPECT_EQ(done, 4000);
    EXPECT_EQ(status(), "READY READY");
}

using emu::ReplyFault;

// Something wrong in a reply fails at once, something absent at its end can only time out. A
// missing acknowledgement belongs to the first kind, because another line arrives in its place.
// With Flood, key lines keep coming, so the deadline must cover the whole exchange and not start
// again with every line.
const std::vector<FaultCase>& faultCases() {
    static const std::vector<FaultCase> cases = {
        {"slow_reply", {"M105", ReplyFault::None, 60}, getTemp, kWaitMs, com::COM_SUCCESS},
        {"late_reply", {"M105", ReplyFault::None, 400}, getTemp, kShortMs, com::COM_TIMEOUT},
        {"silent", {"M140", ReplyFault::Silent}, setPlatform, kShortMs, com::COM_TIMEOUT},
        {"reply_to_another_command",
         {"M140", ReplyFault::WrongAck},
         setPlatform,
         kWaitMs,
         com::COM_EXECUTE_FAILURE},
        {"missing_ack",
         {"M105", ReplyFault::MissingAck},
         getTemp,
         kWaitMs,
         com::COM_EXECUTE_FAILURE},
        {"wrong_final",
         {"M140", ReplyFault::WrongFinal},
         setPlatform,
         kWaitMs,
         com::COM_EXECUTE_FAILURE},
        {"missing_final",
         {"M140", ReplyFault::MissingFinal},
         setPlatform,
         kShortMs,
         com::COM_TIMEOUT},
        {"malformed_temperature",
         {"M105", ReplyFault::Malformed},
         getTemp,
         kWaitMs,
         com::COM_EXECUTE_FAILURE},
        {"malformed_position",
         {"M114", ReplyFault::Malformed},
         getPos,
         kWaitMs,
         com::COM_EXECUTE_FAILURE},
        {"malformed_distance",
         {"M650", ReplyFault::Malformed},
         getDistance,
         kWaitMs,
         com::COM_EXECUTE_FAILURE},
        {"malformed_progress",
         {"M27", ReplyFault::Malformed},
         getProgress,
         kWaitMs,
         com::COM_EXECUTE_FAILURE},
        {"line_without_end", {"M105", ReplyFault::NoLineEnd}, getTemp, kShortMs, com::COM_TIMEOUT},
        {"over_long_line", {"M105", ReplyFault::OverLong}, getTemp, kWaitMs, com::COM_OVERFLOW},
        {"garbage", {"M140", ReplyFault::Garbage}, setPlatform, kWaitMs, com::COM_EXECUTE_FAILURE},
        {"key_lines_past_the_deadline",
         {"M115", ReplyFault::Flood},
         getInfo,
         kShortMs,
         com::COM_TIMEOUT},
        {"bare_line_feeds", {"M105", ReplyFault::BareLineFeed}, getTemp, kWaitMs, com::COM_SUCCESS},
    };
    return cases;
}

// All rows share one connection, so a fault must not close it or leave it out of step for the row
// after it.
TEST_P(ProtocolTest, ReplyFaultsGiveTheirCodeInTimeAndTheNextExchangeWorks) {
    for (const FaultCase& c : faultCases()) {
        SCOPED_TRACE(c.name);
        printer().addFault(c.fault);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(c.call(com(), c.timeoutMs), c.expected);
        // A fault with a long timeout fails at once rather than waiting it out.
        EXPECT_LT(elapsedMs(start), kAtOnceMs);
        // The next command comes once the printer has said everything.
        waitSettled(printer());
        // One query and one plain command must both work. Bytes left over from the faulty reply
        // would be read as the start of these replies and make them fail.
        EXPECT_EQ(getTemp(com(), kWaitMs), com::COM_SUCCESS);
        EXPECT_EQ(setPlatform(com(), kWaitMs), com::COM_SUCCESS);
    }
}

// The fixture is empty because the way of delivery has to be set before connecting, so the test
// builds its own link. Two transports and three deliveries give six runs.
class DeliveryTest : public testing::TestWithParam<std::tuple<Transport, emu::Delivery>> {};

std::string deliveryName(const testing::TestParamInfo<DeliveryTest::ParamType>& info) {
    // Indexed by the value of the Delivery enum, so the order here must follow the enum. The
    // second entry with Transport::Tcp gives "TcpWhole"; names must be unique and hold no spaces
    // or signs.
    static const char* const kDeliveries[] = {"PerLine", "Whole", "PerByte"};
    return std::string(std::get<0>(info.param) == Transport::Tcp ? "Tcp" : "Usb") +
           kDeliveries[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Deliveries, DeliveryTest,
                         testing::Combine(testing::Values(Transport::Tcp, Transport::Usb),
                                          testing::Values(emu::Delivery::PerLine,
                                                          emu::Delivery::Whole,
                                                          emu::Delivery::PerByte)),
                         deliveryName);

TEST_P(DeliveryTest, RepliesSplitAtEveryByteOrMergedReadTheSame) {
    EmulatedPrinter link(std::get<0>(GetParam()));
    // Set before connect(), so the replies to the opening exchange are split or merged in the same
    // way.
    link.printer.setDelivery(std::get<1>(GetParam()));
    ASSERT_EQ(link.connect(), com::COM_SUCCESS);
    link.printer.update([](PrinterModel& m) {
        m.t0 = 190;
        m.x = 12.25;
        m.name = "Split";
    });
    std::string type, name, firmware, serial;
    float sx = 0, sy = 0, sz = 0;
    int tools = 0;
    ASSERT_EQ(link.com().get_info(type, name, firmware, serial, sx, sy, sz, tools, kWaitMs),
              com::COM_SUCCESS);
    EXPECT_EQ(name, "Split");
    EXPECT_FLOAT_EQ(sz, 150);
    int t[6] = {};
    ASSERT_EQ(link.com().get_temp(t[0], t[1], t[2], t[3], t[4], t[5], kWaitMs), com::COM_SUCCESS);
    EXPECT_EQ(t[0], 190);
    float p[5] = {};
    ASSERT_EQ(link.com().get_pos(p[0], p[1], p[2], p[3], p[4], kWaitMs), com::COM_SUCCESS);
    EXPECT_FLOAT_EQ(p[0], 12.25f);
    // A plain command after three queries shows that a reply without values also reads correctly,
    // and that nothing of the earlier replies was left unread.
    EXPECT_EQ(link.com().homing(true, false, false, kWaitMs), com::COM_SUCCESS);
}

} // namespace
