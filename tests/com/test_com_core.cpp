// The connection core: error texts, command lines, numbers, reply parsing, line reading,
// files and log files.
#include "ComTestUtil.h"
#include "DecimalCommaLocale.h"
#include "FileLimitTestUtil.h"

#include "com/ComLog.h"
#include "com/CommandLine.h"
#include "com/File.h"
#include "com/NumberText.h"
#include "com/Platform.h"
#include "com/ReplyParser.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <regex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

using com::ComError;

TEST(ComError, EveryCodeHasItsTextAndNoOtherHasOne) {
    EXPECT_STREQ(com::error_message(com::COM_SUCCESS), "success");
    EXPECT_STREQ(com::error_message(com::COM_TIMEOUT), "access printer timeout");
    EXPECT_STREQ(com::error_message(com::COM_EXECUTE_FAILURE), "printer execute command failure");
    EXPECT_STREQ(com::error_message(com::COM_DISK_FULL), "disk out of space");
    // The codes run without a gap from 0 to 16. The two numbers just outside, 17 and -1, give a
    // null pointer instead of a text, so a caller has to check before printing it.
    for (int code = 0; code <= 16; ++code)
        EXPECT_NE(com::error_message(code), nullptr) << code;
    EXPECT_EQ(com::error_message(17), nullptr);
    EXPECT_EQ(com::error_message(-1), nullptr);
}

TEST(CommandLine, FramesTheCodeAndArgumentsWithAPointWhateverTheLocale) {
    // While this object lives the locale writes a decimal comma, so number formatting that follows
    // the locale would put 10,500 on the wire.
    const DecimalCommaLocale comma;
    ASSERT_TRUE(comma.ok());
    com::CommandLine line("G1");
    line.fixed('X', 10.5).fixed('Y', -0.0625).integer('S', -3).word("T0");
    // -0.0625 is exact in binary and lies halfway between two results of three decimals; the tie
    // goes to the even digit, hence -0.062 and not -0.063.
    EXPECT_EQ(line.bytes(), "~G1 X10.500 Y-0.062 S-3 T0\r\n");
    EXPECT_EQ(line.ack(), "CMD G1 Received.");
    EXPECT_TRUE(line.valid());
}

TEST(CommandLine, RefusesControlBytesAndLinesLongerThanThePrinterTakes) {
    struct Case {
        std::string name;
        bool valid;
    };
    // The limit counts the whole frame: 6 bytes of "~M610 ", the word and 2 bytes of line end, so
    // 120 letters make 128 bytes and are refused. A line end inside a word would start a second
    // command. Bytes above 0x7f, as in UTF-8 text, pass, while 0x7f itself does not.
    const Case cases[] = {
        {std::string(119, 'a'), true}, // "~M610 " + 119 + "\r\n" = 127 bytes
        {std::string(120, 'a'), false},        {"two\r\n~M18", false},
        {"nul" + std::string(1, '\0'), false}, {"del\x7f", false},
        {"Caf\xc3\xa9 printer", true},
    };
    for (const Case& c : cases) {
        com::CommandLine line("M610");
        line.word(c.name);
        // The size names the failing case because the word itself may hold control bytes.
        EXPECT_EQ(line.valid(), c.valid) << c.name.size();
    }
}

TEST(NumberText, ReadsLikeTheCLocaleWhateverTheLocaleIs) {
    const DecimalCommaLocale comma;
    ASSERT_TRUE(comma.ok());
    EXPECT_EQ(com::c_atoi("  42abc"), 42);
    EXPECT_EQ(com::c_atoi("-7/"), -7);
    EXPECT_EQ(com::c_atoi("+5"), 5);
    EXPECT_EQ(com::c_atoi("x1"), 0);
    EXPECT_EQ(com::c_atoi(""), 0);
    // A number too large for int stops at the largest int instead of wrapping round.
    EXPECT_EQ(com::c_atoi("99999999999"), 2147483647);
    EXPECT_DOUBLE_EQ(com::c_atof(" 10.5 "), 10.5);
    EXPECT_DOUBLE_EQ(com::c_atof("-0.25Y"), -0.25);
    // The comma ends the number even though the current locale would read it as the decimal sign.
    EXPECT_DOUBLE_EQ(com::c_atof("1,5"), 1.0);
    EXPECT_DOUBLE_EQ(com::c_atof(" "), 0.0);
    EXPECT_DOUBLE_EQ(com::c_atof("--1"), 0.0);
    EXPECT_EQ(com::fixed3(3), "3.000");
    // No double equals 1.0005; the nearest one is slightly smaller, so three decimals give 1.000.
    EXPECT_EQ(com::fixed3(-1.0005), "-1.000");
}

TEST(ReplyParser, TemperatureLines) {
    struct Case {
        const char* line;
        bool ok;
        std::vector<int> values;
    };
    // The values are T0, T1 and platform, each with its target. T1 may be absent and reads as 0,
    // and T0 may lack its target, but a line without T0 or without a complete B fails. A failed
    // line can still leave values behind: "T0:200/210 T1:5 B:60" keeps 200 and 210, so the result
    // has to be checked before the reading is used.
    const Case cases[] = {
        {"T0:210/215 B:60/70", true, {210, 215, 0, 0, 60, 70}},
        {"T0:200/200 T1:0/0 B:50/100", true, {200, 200, 0, 0, 50, 100}},
        {"T0:200/205 T1:190/195 B:50/100", true, {200, 205, 190, 195, 50, 100}},
        {"T0:200/200 T1:0/0", false, {0, 0, 0, 0, 0, 0}},
        {"T0:200 B:60/70", true, {200, 0, 0, 0, 60, 70}},
        {"T0:200/210 T1:5 B:60", false, {200, 210, 0, 0, 0, 0}},
        {"B:60/70", false, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        com::TempReading r;
        EXPECT_EQ(com::parse_temp_line(c.line, r), c.ok) << c.line;
        EXPECT_EQ(
            std::vector<int>({r.t0, r.t0Target, r.t1, r.t1Target, r.platform, r.platformTarget}),
            c.values)
            << c.line;
    }
}

TEST(ReplyParser, AxisLines) {
    static const char* const kKeys[] = {"X:", "Y:", "Z:", "A:", "B:"};
    struct Case {
        const char* line;
        bool ok;
        std::vector<float> values;
    };
    // A blank between two keys counts as the value 0, but no character at all between them, or
    // after the last key, is a failure. A missing key is noticed before any value is read, so "X:1
    // Z:2" leaves X at 0, whereas "X:1 Y:Z:3 A:4 B:5" has already stored X when it stops.
    const Case cases[] = {
        {"X:10.5 Y:20 Z:0.3 A:0 B:1.25", true, {10.5f, 20, 0.3f, 0, 1.25f}},
        {"X:1 Y: Z:2 A:0 B:0", true, {1, 0, 2, 0, 0}},
        {"X:1Y:2 Z:3 A:4 B:5", true, {1, 2, 3, 4, 5}},
        {"X:1 Z:2", false, {0, 0, 0, 0, 0}},
        {"X:1 Y:2 Z:3 A:4 B:", false, {1, 2, 3, 4, 0}},
        {"X:1 Y:Z:3 A:4 B:5", false, {1, 0, 0, 0, 0}},
        {"", false, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The nines show that the parser writes all five values even when it fails; one it skipped
        // would still be 9.
        float values[5] = {9, 9, 9, 9, 9};
        EXPECT_EQ(com::parse_axis_line(c.line, kKeys, 5, values), c.ok) << c.line;
        EXPECT_EQ(std::vector<float>(values, values + 5), c.values) << c.line;
    }
}

TEST(ReplyParser, ProgressAndKeyLines) {
    int done = -1, total = -1;
    EXPECT_TRUE(com::parse_progress_line("SD printing byte 500/1000", done, total));
    EXPECT_EQ(done, 500);
    EXPECT_EQ(total, 1000);
    EXPECT_FALSE(com::parse_progress_line("SD printing byte 500", done, total));
    EXPECT_FALSE(com::parse_progress_line("printing 5/10", done, total));

    std::string_view key, value;
    // Blanks around the value are cut off, while the one inside "Bench 2" stays.
    ASSERT_TRUE(com::split_key_line("Machine Name:   Bench 2  ", key, value));
    EXPECT_EQ(key, "Machine Name");
    EXPECT_EQ(value, "Bench 2");
    // The first colon splits the line, so the rest of a line with several keys is left in the
    // value. The size strings below have that form.
    ASSERT_TRUE(com::split_key_line("X: 1 Y: 2", key, value));
    EXPECT_EQ(key, "X");
    EXPECT_FALSE(com::split_key_line("no colon", key, value));

    std::string type, name, firmware, serial;
    float x = 0, y = 0, z = 0;
    int tools = 0;
    // The fields refer to the local variables, so apply() and reset() change x, y, z and tools
    // directly.
    com::InfoFields info{type, name, firmware, serial, x, y, z, tools};
    info.reset();
    // The value of the X key carries the Y and Z sizes too. Reading goes from left to right and
    // stops at the first number missing: "227 Y:Z: 150" gives 227 and leaves Z at 0 although its
    // number is there.
    const std::pair<const char*, std::vector<float>> sizes[] = {
        {"227 Y: 148 Z: 150", {227, 148, 150}},
        {"227 Y:", {227, 0, 0}},
        {"Y: 148 Z: 150", {0, 0, 0}},
        {"227 Y:Z: 150", {227, 0, 0}},
    };
    for (const auto& s : sizes) {
        // Without the reset a row that stops early would show the sizes of the row before.
        info.reset();
        info.apply("X", s.first);
        EXPECT_EQ(std::vector<float>({x, y, z}), s.second) << s.first;
    }
    info.apply("Tool Count", "2");
    info.apply("SN ", "ignored: the key is compared exactly");
    EXPECT_EQ(tools, 2);
    EXPECT_TRUE(serial.empty());

    int xMax = 0, yMax = 0, zMin = 0;
    std::string status, move;
    com::StatusFields fields{xMax, yMax, zMin, status, move};
    fields.reset();
    fields.apply("Endstop", "X-max:1 Y-max:0 Z-min:1");
    EXPECT_EQ(std::vector<int>({xMax, yMax, zMin}), (std::vector<int>{1, 0, 1}));
    fields.reset();
    fields.apply("Endstop", "X-max:1 Y-max:Z-min:1");
    // Y-max has no number, so reading stops there and Z-min is not reached. Both hold -1, which
    // keeps an endstop that was not read apart from one reported as 0.
    EXPECT_EQ(std::vector<int>({xMax, yMax, zMin}), (std::vector<int>{1, -1, -1}));
    fields.apply("MachineStatus", "BUILDING_FROM_SD");
    EXPECT_EQ(status, "BUILDING_FROM_SD");
}

TEST(FileNameOf, TakesTheLastComponent) {
    // A backslash separates folders just where the path has no slash, so "a/b\c.g" gives "b\c.g".
    // Trailing blanks are dropped after a folder part but kept in a plain name, and a path that
    // ends in a slash gives an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"C:/prints/part.g", "part.g"}, {"C:\\prints\\part.g", "part.g"}, {"a/b\\c.g", "b\\c.g"},
        {"/home/u/part.g  ", "part.g"}, {"plain.g ", "plain.g "},         {"dir/", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(com::file_name_of(c.first), c.second) << c.first;
}

TEST(File, OpensReadsWritesAndRefusesNoMode) {
    TestDir dir;
    // The two flags ask for reading and writing. With neither set the constructor throws, whereas
    // a missing file is reported later, by open().
    EXPECT_THROW(com::File(dir.path("x"), false, false), std::invalid_argument);
    com::File missing(dir.path("missing"), true, false);
    EXPECT_FALSE(missing.open());

    const std::string path = dir.write("data.bin", "0123456789");
    {
        // The inner block ends the life of this object, which closes the file before its bytes are
        // read back.
        com::File file(path, false, true);
        ASSERT_TRUE(file.open());
        // Opening a file that is already open succeeds and changes nothing.
        EXPECT_TRUE(file.open());
        size_t done = 0;
        ASSERT_TRUE(file.write("ab", 2, done));
        EXPECT_EQ(done, 2u);
    }
    // Written over at the start, not truncated.
    EXPECT_EQ(readBytes(path), "ab23456789");
    com::File file(path, true, false);
    ASSERT_TRUE(file.open());
    EXPECT_EQ(file.size(), 10);
    char buffer[16] = {};
    size_t done = 0;
    // Asking for 16 bytes of a 10-byte file is a success with a short count, so the caller has to
    // go by done and not by the size it asked for.
    ASSERT_TRUE(file.read(buffer, sizeof buffer, done));
    EXPECT_EQ(done, 10u);

    // A FIFO or a folder to read from is refused at once; a FIFO would block the open.
    const std::string fifo = dir.path("x.gcode");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& other : {fifo, dir.path("")})
        EXPECT_FALSE(com::File(other, true, false).open()) << other;
}

// Sets a file's last-write time to hours ago.
void age(const std::string& path, double hours) {
    const time_t when = time(nullptr) - time_t(hours * 3600);
    utimbuf times{when, when};
    // A fatal assertion in a helper leaves the helper alone; the calling test goes on.
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

TEST(ComLog, NamesTheFileWithTheHourPlusEightAndNoCarry) {
    com::UtcTime t;
    t.year = 2015;
    t.month = 3;
    t.day = 4;
    t.hour = 20;
    t.minute = 30;
    t.second = 15;
    // 20 plus 8 is written as 28, and the day stays 4 instead of moving on to 5. Single digits get
    // no leading zero.
    EXPECT_EQ(com::ComLog::file_name(t), "libcom-2015-3-4_28-30-15.log");
}

TEST(ComLog, ConnectionObjectsRemoveLogsOlderThanADayEvenWithLoggingOff) {
    TestDir dir;
    const std::string old = dir.write("libcom-2015-3-4_28-30-15.log", "old\n");
    const std::string recent = dir.write("libcom-2015-3-5_9-0-0.log", "recent\n");
    const std::string other = dir.write("notes.log", "keep\n");
    ASSERT_EQ(mkdir(dir.path("libcom-folder.log").c_str(), 0700), 0);
    // The limit is 24 hours, so 25 and 23 lie just on either side of it. The notes and the folder
    // are far older and must stay all the same: one lacks the name of a log, the other has it but
    // is no file.
    age(old, 25);
    age(recent, 23);
    age(other, 100);
    age(dir.path("libcom-folder.log"), 100);

    // Nothing connects here; building the object is enough to clear the folder, even with logging
    // off.
    com::ComWifi connection("127.0.0.1", 9, dir.path(""), false);
    struct stat info {};
    EXPECT_NE(stat(old.c_str(), &info), 0);
    EXPECT_EQ(stat(recent.c_str(), &info), 0);
    EXPECT_EQ(stat(other.c_str(), &info), 0);
    EXPECT_EQ(stat(dir.path("libcom-folder.log").c_str(), &info), 0);
    EXPECT_TRUE(connection.log_path().empty());

    TestDir empty;
    // A folder without logs and a folder that does not exist give the same result.
    EXPECT_EQ(com::remove_old_logs(empty.path(""), 86400), -1);
    EXPECT_EQ(com::remove_old_logs(empty.path("absent"), 86400), -1);
}

TEST(ComLog, AnUnwritableFolderFailsTheConstruction) {
    TestDir dir;
    try {
        // With logging on the constructor opens its log file, and it does not create the folder
        // for it.
        com::ComWifi connection("127.0.0.1", 9, dir.path("absent"), true);
        ADD_FAILURE() << "constructed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "open log file failure");
    }
}

// TMPDIR set to a folder for the life of the object.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& folder) {
        const char* saved = std::getenv("TMPDIR");
        // Kept apart from the text because a variable that was unset must be unset again, not set
        // to an empty string.
        hadSaved_ = saved != nullptr;
        // The text is copied, since the pointer from getenv may no longer be valid after setenv.
        saved_ = saved ? saved : "";
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolder() {
        if (hadSaved_)
            setenv("TMPDIR", saved_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    bool hadSaved_;
    std::string saved_;
};

TEST(ComLog, WithoutAFolderTheLogsGoToTheWorkFolderAndAreRotatedThere) {
    TestDir temp;
    // Declared after temp, so TMPDIR gets its old value back before temp is destroyed.
    const TemporaryFolder tmpdir(temp.path(""));
    const std::string name = ".Ulmasquire-" + std::to_string(::geteuid());
    const std::string work = temp.path(name);
    {
        com::ComWifi connection("127.0.0.1", 9, "", true);
        EXPECT_EQ(connection.log_path().rfind(work + "/libcom-", 0), 0u) << connection.log_path();
    }
    const std::string old = work + "/libcom-2015-3-4_28-30-15.log";
    // The first connection has created the work folder, so an old log can be put into it now.
    ASSERT_EQ(readBytes(temp.write(name + "/libcom-2015-3-4_28-30-15.log", "old\n")), "old\n");
    age(old, 25);
    // This connection writes no log, yet it clears the same default folder.
    com::ComWifi connection("127.0.0.1", 9, "", false);
    struct stat info {};
    EXPECT_NE(stat(old.c_str(), &info), 0);
}

// The default work folder is the user's private one, as the application's; a name taken by
// something else (here a link) is never used, and the user is told.
TEST(ComLog, TheDefaultWorkFolderIsPrivate) {
    TestDir temp;
    const TemporaryFolder tmpdir(temp.path(""));
    const std::string name = temp.path(".Ulmasquire-" + std::to_string(::geteuid()));
    ASSERT_EQ(::mkdir(name.c_str(), 0777), 0);
    // The umask takes bits away from the mode given to mkdir, so chmod is needed to really open
    // the folder to others.
    ASSERT_EQ(::chmod(name.c_str(), 0777), 0);
    EXPECT_EQ(com::default_work_folder(), name);
    struct stat info {};
    ASSERT_EQ(stat(name.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    TestDir elsewhere;
    ASSERT_EQ(::rmdir(name.c_str()), 0);
    // The name now leads into another folder, and following it would put the logs there.
    ASSERT_EQ(::symlink(elsewhere.path("").c_str(), name.c_str()), 0);
    testing::internal::CaptureStderr();
    const std::string fresh = com::default_work_folder();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fresh, name + "-1");
    EXPECT_NE(said.find("Work folder " + name + " is not private (a symbolic link)"),
              std::string::npos)
        << said;
    // lstat looks at the entry itself; stat would follow a link and report the folder behind it.
    ASSERT_EQ(lstat(fresh.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // The next start reuses that fallback instead of leaving a new folder behind.
    testing::internal::CaptureStderr();
    EXPECT_EQ(com::default_work_folder(), fresh);
    // Ends the capture begun above; the text of this second call is not checked.
    testing::internal::GetCapturedStderr();
    // The two entries are the link and the "-1" folder. A third would mean that this call had made
    // yet another one.
    EXPECT_EQ(folderEntries(temp.path("")).filter(".Ulmasquire-").size(), 2)
        << folderEntries(temp.path("")).join(" ").toStdString();
}

// An existing folder of the user's loses only the group's and others' rights: a folder the
// user made read-only stays so.
TEST(Platform, PrivateFoldersKeepTheOwnersRights) {
    TestDir temp;
    // The mode afterwards is the old one with the lower six bits cleared: 0555 becomes 0500, so
    // the owner does not gain the right to write.
    const struct {
        mode_t before, after;
    } cases[] = {{0777, 0700}, {0555, 0500}, {0700, 0700}, {0500, 0500}, {0750, 0700}};
    for (const auto& c : cases) {
        // The number comes out in decimal, so 0777 makes "folder511"; it just has to differ from
        // row to row.
        const std::string dir = temp.path("folder" + std::to_string(c.before));
        ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(dir.c_str(), c.before), 0);
        EXPECT_EQ(com::make_private_dir(dir, true, nullptr), com::DirState::Private);
        struct stat info {};
        ASSERT_EQ(stat(dir.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.after) << std::oct << c.before;
    }
}

// The lines of every log file in a folder.
std::string allLogs(const std::string& folder) {
    std::string text;
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened ends the loop at once and gives an empty text. The entries
    // come in no fixed order, so callers should search the text rather than compare it whole.
    while (const dirent* entry = dir ? readdir(dir) : nullptr) {
        if (std::strncmp(entry->d_name, "libcom-", 7) == 0)
            text += readBytes(folder + "/" + entry->d_name);
    }
    if (dir)
        closedir(dir);
    return text;
}

TEST(ComLog, ConnectionsLoggingIntoOneFolderAtOnceLoseNoLine) {
    TestDir dir;
    // Log names go down to the second, so two connections made back to back may want the same
    // name. Reading all the logs in the folder makes the check hold whether or not they share a
    // file.
    com::ComWifi first("127.0.0.1", 9, dir.path(""), true);
    com::ComWifi second("127.0.0.1", 9, dir.path(""), true);
    for (int i = 0; i < 3; ++i) {
        first.log("first " + std::to_string(i));
        second.log("second " + std::to_string(i));
    }
    const std::string text = allLogs(dir.path(""));
    for (const char* who : {"first", "second"}) {
        // The colon before the text and the line feed after it show that the entry is whole and
        // not mixed with one from the other connection.
        for (int i = 0; i < 3; ++i)
            EXPECT_NE(text.find(": " + std::string(who) + " " + std::to_string(i) + "\n"),
                      std::string::npos)
                << text;
    }
}

// Files of this process cannot grow past their present size for the life of the object, as
// on a full disk.
class FullDisk {
public:
    explicit FullDisk(const std::string& path) {
        struct stat info {};
        stat(path.c_str(), &info);
        getrlimit(RLIMIT_FSIZE, &saved_);
        // By default this signal ends the process. Once it is ignored, a write past the limit
        // fails with an error that the code under test can handle.
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        // The soft limit alone is lowered. The hard limit stays as it was, because without
        // privileges a process could not raise it again in the destructor.
        const rlimit full{rlim_t(info.st_size), saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk() {
        // The limit goes back first, so that no write can run into it once the signal has its old
        // effect again.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedSignal_);
    }

private:
    rlimit saved_{};
    void (*savedSignal_)(int) = nullptr;
};

TEST(ComLog, AFullDiskEndsTheOperationWithAnExceptionAndClosingStillWorks) {
    for (Transport transport : {Transport::Tcp, Transport::Usb}) {
        SCOPED_TRACE(transport == Transport::Tcp ? "tcp" : "usb");
        EmulatedPrinter link(transport);
        ASSERT_EQ(link.connect(), com::COM_SUCCESS);
        {
            // The inner block lifts the limit before the checks below and before the link is
            // destroyed.
            const FullDisk full(link.com().log_path());
            try {
                link.com().turn_fan_on(kWaitMs);
                ADD_FAILURE() << "no exception";
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "It's not enough disk space");
            }
            // Closing cannot log either: the device or socket is closed all the same, and
            // destroying the connection does not end the process.
            EXPECT_THROW(link.com().disconnect(), std::runtime_error);
            EXPECT_TRUE(link.com().is_closed());
            // Connecting without taking control works even now, and it gives destroyConnection()
            // an open connection to close.
            ASSERT_EQ(link.connect(false), com::COM_SUCCESS);
            link.destroyConnection();
        }
        // Over USB these counts show that the handle and the library context were given back after
        // the failed closing. Over TCP the fake bus was not used, so they are 0 anyway.
        EXPECT_EQ(link.usb.openHandles(), 0);
        EXPECT_EQ(link.usb.contextRefs(), 0);
    }
}

TEST(ComLog, LogsEveryExchangeAsItWentOverTheWire) {
    EmulatedPrinter link(Transport::Tcp);
    ASSERT_EQ(link.connect(), com::COM_SUCCESS);
    int t[6];
    ASSERT_EQ(link.com().get_temp(t[0], t[1], t[2], t[3], t[4], t[5], kWaitMs), com::COM_SUCCESS);
    // The printer gives no answer to M140, so the call runs out after its 50 ms and the timeout
    // itself appears in the log.
    link.printer.addFault({"M140", emu::ReplyFault::Silent});
    EXPECT_EQ(link.com().set_platform_temp(1, 50), com::COM_TIMEOUT);
    const std::string log = link.logText();
    // The command is logged with its own line end, and the log adds a line feed, hence the two in
    // a row.
    EXPECT_NE(log.find(": com_write: ~M105\r\n\n"), std::string::npos) << log;
    EXPECT_NE(log.find(": com_readline: CMD M105 Received.\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(": com_readline: : timeout\n"), std::string::npos) << log;
    const std::string name = link.com().log_path().substr(link.com().log_path().rfind('/') + 1);
    EXPECT_EQ(name.rfind("libcom-", 0), 0u);
    // Each line starts with the UTC time, no leading zeros.
    EXPECT_TRUE(std::regex_search(
        log, std::regex("^[1-9][0-9]*-[1-9][0-9]?-[1-9][0-9]? [0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2}: "
                        "com_write: ~M601 S1\r\n\n")))
        << log;
}

// Raw reply transfers straight to the connection, through the USB seam, where every
// transfer the printer makes is one transfer the library receives.
class LineReading : public testing::Test {
protected:
    // Control is not taken, so no replies come in beforehand that would add to the transfer count
    // or stand in front of the test's own lines.
    void SetUp() override { ASSERT_EQ(link_.connect(false), com::COM_SUCCESS); }
    void send(const std::string& bytes) { link_.printer.sendUnsolicited(bytes); }
    ComError readline(std::string& line, int capacity = com::Com::kLineCapacity,
                      int timeoutMs = kShortMs) {
        // The filling of '#' makes a reported length that goes beyond the written text show up in
        // the comparison.
        std::vector<char> buffer(size_t(capacity) + 1, '#');
        int length = -1;
        const ComError result = link_.com().readline(buffer.data(), capacity, length, timeoutMs);
        // The text is handed over on success alone, so after a failure the caller's string still
        // holds what it held before.
        if (result == com::COM_SUCCESS)
            line.assign(buffer.data(), size_t(length));
        return result;
    }
    int transfersIn() const { return link_.usb.transfers(0x81); }

    EmulatedPrinter link_{Transport::Usb};
};

TEST_F(LineReading, OneTransferOfThreeLinesGivesThemOneByOne) {
    send("CMD M105 Received.\r\nT0:1/2 B:3/4\r\nok\r\n");
    std::string line;
    for (const char* expected : {"CMD M105 Received.", "T0:1/2 B:3/4", "ok"}) {
        ASSERT_EQ(readline(line), com::COM_SUCCESS);
        EXPECT_EQ(line, expected);
    }
    // The first call took in all three lines, and the other two were served from the buffer
    // without another transfer.
    EXPECT_EQ(transfersIn(), 1);
}

TEST_F(LineReading, LineEndsAndCarriageReturnsInside) {
    // A line feed ends a line with or without a carriage return before it. A carriage return in
    // the middle belongs to the text, and the second line end in a row gives an empty line.
    send("plain\nmid\rdle\r\n\r\n");
    std::string line;
    for (const char* expected : {"plain", "mid\rdle", ""}) {
        ASSERT_EQ(readline(line), com::COM_SUCCESS);
        EXPECT_EQ(line, expected);
    }
}

TEST_F(LineReading, ALineSplitAcrossTransfersIsJoined) {
    // The cuts fall inside the command code, inside a word and between the two bytes of the line
    // end. The last transfer also brings the next line, which has to be kept for the second call.
    send("CMD M1");
    send("05 Rec");
    send("eived.\r");
    send("\nok\r\n");
    std::string line;
    ASSERT_EQ(readline(line), com::COM_SUCCESS);
    EXPECT_EQ(line, "CMD M105 Received.");
    ASSERT_EQ(readline(line), com::COM_SUCCESS);
    EXPECT_EQ(line, "ok");
}

TEST_F(LineReading, ALineThatNeverEndsTimesOutOnTime) {
    send("CMD M105 Rec");
    std::string line = "previous";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(readline(line), com::COM_TIMEOUT);
    // The 5 ms leave room for clock and timer rounding; the upper bound tells the short timeout
    // from the long one.
    EXPECT_GE(elapsedMs(start), kShortMs - 5.0);
    EXPECT_LT(elapsedMs(start), kAtOnceMs);
    EXPECT_EQ(line, "previous");
}

TEST_F(LineReading, ALineTooLongForTheBufferFailsAndStaysUntilCleared) {
    send(std::string(128, 'x') + "\r\nok\r\n");
    std::string line;
    // An overflow takes nothing out of the buffer, so repeating the call fails in the same way.
    // With a capacity of 129 the 128 letters fit, and the line after them is still there.
    EXPECT_EQ(readline(line), com::COM_OVERFLOW);
    EXPECT_EQ(readline(line), com::COM_OVERFLOW);
    EXPECT_EQ(readline(line, 129), com::COM_SUCCESS);
    EXPECT_EQ(line, std::string(128, 'x'));
    ASSERT_EQ(readline(line), com::COM_SUCCESS);
    EXPECT_EQ(line, "ok");

    send(std::string(128, 'y') + "\r\n");
    EXPECT_EQ(readline(line), com::COM_OVERFLOW);
    // Clearing is the other way out: the long line is thrown away, and the next read begins with
    // what arrives afterwards.
    link_.com().clear_buffer(10);
    send("ok\r\n");
    ASSERT_EQ(readline(line), com::COM_SUCCESS);
    EXPECT_EQ(line, "ok");
}

TEST_F(LineReading, AnEndlessLineFailsOnceItCannotFit) {
    const auto start = std::chrono::steady_clock::now();
    // Neither transfer holds a line end. 200 bytes are more than the 128 that did not fit above,
    // so the read can fail without waiting out its long timeout.
    send(std::string(100, 'z'));
    send(std::string(100, 'z'));
    std::string line;
    EXPECT_EQ(readline(line, com::Com::kLineCapacity, kWaitMs), com::COM_OVERFLOW);
    EXPECT_LT(elapsedMs(start), kAtOnceMs);
}

TEST_F(LineReading, ATransferOfNoBytesIsAnEmptyLine) {
    // A transfer without bytes counts as a line that has ended, so the read succeeds with an empty
    // text and does not time out.
    send("");
    std::string line = "previous";
    ASSERT_EQ(readline(line), com::COM_SUCCESS);
    EXPECT_EQ(line, "");
}

} // namespace
