/*
 * Runs the printer commands one at a time over a real TCP connection to an emulated printer in the
 * same process. A command's exec sends its lines and fills its record from the reply; the tests
 * compare the lines the emulator logged, the returned code and the state of the emulator's model.
 * To test a query they first change the model and then read the record. The model lives as long as
 * the link, so what one command or update sets is still there for the next.
 */
#include "ComMgrTestUtil.h"

#include "com/ComWifi.h"

#include <QColor>

namespace {

// One command run directly on a TCP connection to the emulated printer.
class CmdLink {
public:
    // The server has to run before its port can be asked for. The log is cleared last, so lines
    // sent while connecting don't count as those of the first command. The checks are EXPECT
    // because gtest's ASSERT macros can't be used in a constructor.
    CmdLink() {
        EXPECT_TRUE(server.start());
        com = std::make_unique<com::ComWifi>("127.0.0.1", server.port(), logs.path(""), true);
        EXPECT_EQ(com->connect(3000, true), com::COM_SUCCESS);
        printer.clearLog();
    }
    // The client goes first, while the server can still answer it, and the violations are read
    // only after both have ended, so those raised during the disconnect are reported too.
    ~CmdLink() {
        com.reset();
        server.stop();
        for (const std::string& violation : printer.violations())
            ADD_FAILURE() << violation;
    }
    // The lines the printer received since the last call, without their line ends.
    std::vector<std::string> takeLines() {
        // Copies the log and then empties it, so each call must follow a finished command. A line
        // is cut at its first CR or LF; one without either stays whole, as substr accepts npos as
        // a length.
        std::vector<std::string> lines = printer.lines();
        printer.clearLog();
        for (std::string& line : lines)
            line = line.substr(0, line.find_first_of("\r\n"));
        return lines;
    }

    // The server works on this printer, so the printer is declared first and outlives it.
    emu::PrinterEmulator printer;
    emu::EmuTcpServer server{printer};
    TestDir logs;
    std::unique_ptr<com::ComWifi> com;
};

// Every command: the lines it sends, its code, and what the printer made of it.
TEST(ComCmd, EveryCommandSendsItsLinesAndFillsItsRecord) {
    CmdLink link;
    // Marks a parameter as not given; its letter is then left out of the line, as in "~G1 X1.000
    // Z-2.500" for a jog without Y.
    const float u = COM_VALUE_UNSET;
    struct Case {
        // Commands are made by a function so that each is created only when its turn comes. The
        // effect looks at the printer's model after the command has run.
        const char* what;
        std::function<ComCmd*()> make;
        std::vector<std::string> lines;
        std::function<bool(const emu::PrinterModel&)> effect;
    };
    // For commands whose effect on the model is not checked; their lines and code still are.
    auto any = [](const emu::PrinterModel&) { return true; };
    // The order matters for some effects: motors and fan are switched one way and then back, so
    // the second case proves a real change. A move to a position switches to absolute coordinates
    // and back to relative, hence its three lines.
    const Case cases[] = {
        {"pause", [] { return new ComPausePrint; }, {"~M25"}, any},
        {"continue", [] { return new ComContinuePrint; }, {"~M24"}, any},
        {"abort", [] { return new ComAbortPrint; }, {"~M26"}, any},
        {"stop jog", [] { return new ComStopJog; }, {"~M112"}, any},
        {"relative",
         [] { return new ComSetCoordMode; },
         {"~G91"},
         [](const emu::PrinterModel& m) { return !m.absolute; }},
        {"extruder distance x only",
         [u] { return new ComSetExtruderDist(33.5f, u); },
         {"~M612 X33.500"},
         [](const emu::PrinterModel& m) { return m.extruderDistX == 33.5; }},
        {"name",
         [] { return new ComSetName(QStringLiteral("Bücherwurm")); },
         {"~M610 Bücherwurm"},
         [](const emu::PrinterModel& m) { return m.name == "Bücherwurm"; }},
        {"jog feed only", [u] { return new ComJog(u, u, u, u, 1200); }, {"~G1 F1200.000"}, any},
        {"jog", [u] { return new ComJog(1, u, -2.5f, u, u); }, {"~G1 X1.000 Z-2.500"}, any},
        {"jog to",
         [u] { return new ComJogTo(10, 20, u, 600); },
         {"~G90", "~G1 X10.000 Y20.000 F600.000", "~G91"},
         any},
        {"homing", [] { return new ComHoming(true, false, true); }, {"~G28 X Z"}, any},
        {"motors off",
         [] { return new ComEnableMotor(false); },
         {"~M18"},
         [](const emu::PrinterModel& m) { return !m.motorsOn; }},
        {"motors on",
         [] { return new ComEnableMotor(true); },
         {"~M17"},
         [](const emu::PrinterModel& m) { return m.motorsOn; }},
        {"set coordinates", [u] { return new ComSetCoord(u, 5, u); }, {"~G92 Y5.000"}, any},
        {"second extruder",
         [] { return new ComSetExtruder(false); },
         {"~M108 T1"},
         [](const emu::PrinterModel& m) { return m.extruder == 1; }},
        {"led",
         [] { return new ComSetLedColor(QColor(10, 20, 30)); },
         {"~M146 r10 g20 b30 F0"},
         [](const emu::PrinterModel& m) { return m.ledRed == 10 && m.ledBlue == 30; }},
        {"fan on",
         [] { return new ComTurnFan(true); },
         {"~M106"},
         [](const emu::PrinterModel& m) { return m.fanOn; }},
        {"fan off",
         [] { return new ComTurnFan(false); },
         {"~M107"},
         [](const emu::PrinterModel& m) { return !m.fanOn; }},
        {"first extruder temperature",
         [] { return new ComSetTemp(0, 200); },
         {"~M104 S200 T0"},
         [](const emu::PrinterModel& m) { return m.t0Target == 200; }},
        {"second extruder temperature",
         [] { return new ComSetTemp(1, 215); },
         {"~M104 S215 T1"},
         [](const emu::PrinterModel& m) { return m.t1Target == 215; }},
        {"platform temperature",
         [] { return new ComSetTemp(2, 60); },
         {"~M140 S60"},
         [](const emu::PrinterModel& m) { return m.platformTarget == 60; }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ComCmd> command(c.make());
        // The result is read only while the command lives, since it may be part of it.
        const ComRet* ret = command->exec(link.com.get());
        EXPECT_EQ(ret->code, com::COM_SUCCESS) << c.what;
        EXPECT_EQ(link.takeLines(), c.lines) << c.what;
        EXPECT_TRUE(c.effect(link.printer.model())) << c.what;
    }
}

// The queries' records, with the state mapping, the rounding of the progress and the model
// check.
TEST(ComCmd, QueriesFillTheirRecords) {
    CmdLink link;
    // The values differ from one another so that swapped fields would show. The endstops set here
    // are not read until the loop over the states further down.
    link.printer.update([](emu::PrinterModel& m) {
        m.x = 1.5;
        m.b = -2;
        m.extruderDistX = 33;
        m.t1 = 190;
        m.platformTarget = 70;
        m.endstopX = 1;
        m.endstopZ = 2;
    });
    ComGetPos pos;
    ASSERT_EQ(pos.exec(link.com.get())->code, 0);
    EXPECT_EQ(pos.ret.x, 1.5f);
    EXPECT_EQ(pos.ret.b, -2.0f);
    ComGetExtruderDist dist;
    ASSERT_EQ(dist.exec(link.com.get())->code, 0);
    EXPECT_EQ(dist.ret.x, 33.0f);
    ComGetTemp temp;
    ASSERT_EQ(temp.exec(link.com.get())->code, 0);
    EXPECT_EQ(temp.ret.t1, 190);
    EXPECT_EQ(temp.ret.platformTarget, 70);

    ComGetInfo info;
    ASSERT_EQ(info.exec(link.com.get())->code, 0);
    EXPECT_EQ(info.ret.machineType, 0);
    EXPECT_EQ(info.ret.serial, "EMU0000001");
    EXPECT_EQ(info.ret.toolCount, 2);
    // An unknown machine type makes the query fail, yet type and name must still be in the record
    // so that a caller can tell what answered. The name also checks that the reply is read as
    // UTF-8.
    link.printer.update([](emu::PrinterModel& m) {
        m.type = "Other 3DPrinter";
        m.name = "Drucker äö";
    });
    ComGetInfo other;
    EXPECT_EQ(other.exec(link.com.get())->code, com::COM_UNKNOWN_ERROR);
    EXPECT_EQ(other.ret.type, "Other 3DPrinter");
    EXPECT_EQ(other.ret.name, QStringLiteral("Drucker äö"));

    // Several printer states share one status: waiting for the platform or for a tool both count
    // as preheating, and homing from the onboard menu is the same as plain homing. Building
    // onboard is reported as busy, not as printing.
    const struct {
        emu::PrinterState printer;
        int state;
    } states[] = {
        {emu::PrinterState::Ready, ComStatus::Ready},
        {emu::PrinterState::Homing, ComStatus::Homing},
        {emu::PrinterState::Error, ComStatus::Error},
        {emu::PrinterState::WaitingOnPlatform, ComStatus::Preheat},
        {emu::PrinterState::WaitingOnTool, ComStatus::Preheat},
        {emu::PrinterState::Printing, ComStatus::Printing},
        {emu::PrinterState::Paused, ComStatus::Paused},
        {emu::PrinterState::BuildingOnboard, ComStatus::Busy},
        {emu::PrinterState::HomingOnboard, ComStatus::Homing},
    };
    for (const auto& s : states) {
        link.printer.update([&](emu::PrinterModel& m) { m.state = s.printer; });
        // A new command for each state, so nothing left from the previous reply can satisfy the
        // checks.
        ComGetStatus status;
        ASSERT_EQ(status.exec(link.com.get())->code, 0) << emu::stateName(s.printer);
        EXPECT_EQ(status.ret.state, s.state) << emu::stateName(s.printer);
        EXPECT_TRUE(status.ret.xMax);
        EXPECT_FALSE(status.ret.yMax);
        EXPECT_FALSE(status.ret.zMin); // 2 is not 1
    }

    // The percentage is rounded to the nearest number with halves going up: 2 of 3 is 66.7 and
    // gives 67, 199 of 200 is 99.5 and gives 100, 1 of 200 is 0.5 and gives 1. A total of 0 gives
    // 0 whatever has been done, so there is no division by zero.
    const struct {
        int64_t done, total;
        int percent;
    } progress[] = {{1, 3, 33}, {2, 3, 67}, {0, 0, 0}, {5, 0, 0}, {199, 200, 100}, {1, 200, 1}};
    for (const auto& p : progress) {
        link.printer.update([&](emu::PrinterModel& m) {
            m.state = emu::PrinterState::Ready; // keeps the printer from advancing
            m.printDone = p.done;
            m.printTotal = p.total;
        });
        ComGetPrintInfo info;
        ASSERT_EQ(info.exec(link.com.get())->code, 0);
        EXPECT_EQ(info.ret.percent, p.percent) << p.done << "/" << p.total;
    }
}

// The comparison looks at the class alone: two temperature commands for different heaters and
// targets are of the same type, while a query and a setter of temperatures are not related by it.
TEST(ComCmd, SameTypeIsTheDynamicType) {
    ComGetStatus a, b;
    ComGetTemp c;
    ComSetTemp d(0, 1), e(1, 2);
    EXPECT_TRUE(a.isSameType(&b));
    EXPECT_FALSE(a.isSameType(&c));
    EXPECT_TRUE(d.isSameType(&e));
    EXPECT_FALSE(d.isSameType(&a));
}

} // namespace
