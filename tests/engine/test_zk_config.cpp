// The zkslicer configuration file: every option's default and clamps, names in any case,
// the texts of failures, and libConfuse's messages kept off standard error.

#include "TestFiles.h"
#include "engine/ZkConfig.h"

#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// Reads and writes real configuration files in a temporary folder, then checks the return code,
// the filled values and the error text. One table gives the section path, name, range, default and
// target field of 59 options, and the tests loop over it. A row becomes file text through
// fileSetting, with its value formatted by number, and valueOf fetches the result from the struct
// as a double. A further numeric or boolean option needs a row in the table and new totals in the
// count test. Fan stat and infill shape are words in the file, so they stay out of the table and
// are checked by hand.
typedef ZkConfigValues V;

// One option: the line that sets it in the file, and the field it fills.
struct Case {
    const char* section; // "" for the top level, "A|B" for B inside A
    const char* name;
    // Kept as a double whatever the field's type; a boolean default is stored as 0 or 1, which is
    // what valueOf returns for it.
    double def;
    double min;
    double max;
    // Exactly one of the three member pointers is set in a row. It decides how the option is
    // formatted, read and compared, so a row with none set would make valueOf dereference a null
    // member pointer.
    float V::*f;
    int V::*i;
    bool V::*b;
};

Case F(const char* s, const char* n, double d, double lo, double hi, float V::*f) {
    return {s, n, d, lo, hi, f, nullptr, nullptr};
}
Case I(const char* s, const char* n, double d, double lo, double hi, int V::*i) {
    return {s, n, d, lo, hi, nullptr, i, nullptr};
}
// The range 0 to 1 is a filler: the clamping test handles booleans in a branch of their own and
// leaves before it uses min and max.
Case B(const char* s, const char* n, bool d, bool V::*b) {
    return {s, n, d ? 1.0 : 0.0, 0, 1, nullptr, nullptr, b};
}

const Case kCases[] = {
    F("", "Precision", 0.05, 0.01, 0.2, &V::precision),
    F("", "NozzleDiameter", 0.4, 0.1, 1.0, &V::nozzleDiameter),
    F("", "FilamentDiameter", 1.75, 0.5, 10.0, &V::filamentDiameter),
    F("", "LayerHeight", 0.2, 0.05, 0.4, &V::layerHeight),
    F("", "FirstLayerHeight", 0.3, 0.05, 0.4, &V::firstLayerHeight),
    F("", "PathMinWidth", 0.2, 0.05, 0.4, &V::pathMinWidth),
    F("", "PathMaxWidth", 0.4, 0.05, 0.4, &V::pathMaxWidth),
    I("", "BaseSpeed", 60, 10, 200, &V::baseSpeed),
    I("", "TravelSpeed", 130, 10, 200, &V::travelSpeed),
    I("", "RightTemp", 220, 0, 250, &V::rightTemp),
    I("", "LeftTemp", 220, 0, 250, &V::leftTemp),
    I("", "PlatTemp", 110, 0, 250, &V::platTemp),
    F("PathWidthCoefficient", "K", 0.0, 0, 2.0, &V::pathWidthK),
    F("PathWidthCoefficient", "C", 0.4, 0, 0.4, &V::pathWidthC),
    I("Inset", "Count", 2, 0, 8, &V::insetCount),
    F("Inset", "OverlapRatio", 0.3, 0, 1, &V::insetOverlapRatio),
    B("Inset", "PathStartRandom", false, &V::insetPathStartRandom),
    F("Infill", "Density", 0.25, 0, 1, &V::infillDensity),
    F("Infill|SolidInfillAngleCoefficient", "K", 45, 0, 360, &V::solidAngleK),
    F("Infill|SolidInfillAngleCoefficient", "C", 0, 0, 360, &V::solidAngleC),
    F("Infill|SparseInfillAngleCoefficient", "K", 90, 0, 360, &V::sparseAngleK),
    F("Infill|SparseInfillAngleCoefficient", "C", 0, 0, 360, &V::sparseAngleC),
    F("Infill", "InfillOverlapRatio", 0.15, -0.7, 0.7, &V::infillOverlapRatio),
    B("Raft", "Enable", false, &V::raftEnable),
    I("Raft", "ExtruderId", 0, 0, 1, &V::raftExtruderId),
    F("Raft", "Margin", 5.0, 3, 10, &V::raftMargin),
    F("Raft", "LiftHeight", 0.21, 0.1, 0.4, &V::raftLiftHeight),
    F("Raft", "BottomLayerHeight", 0.4, 0.2, 0.4, &V::raftBottomHeight),
    F("Raft", "BottomLayerWidth", 1.6, 0.4, 2.0, &V::raftBottomWidth),
    F("Raft", "BottomLayerDensity", 0.5, 0.05, 1, &V::raftBottomDensity),
    I("Raft", "BottomLayerSpeed", 20, 10, 30, &V::raftBottomSpeed),
    F("Raft", "MiddleLayerHeight", 0.2, 0.1, 0.4, &V::raftMiddleHeight),
    F("Raft", "MiddleLayerWidth", 0.3, 0.1, 0.4, &V::raftMiddleWidth),
    F("Raft", "MiddleLayerDensity", 0.3, 0.05, 1, &V::raftMiddleDensity),
    I("Raft", "MiddleLayerSpeed", 60, 30, 80, &V::raftMiddleSpeed),
    // The default lies below the range: a file without the key reads the minimum.
    F("Raft", "TopLayerHeight", 0.2, 0.2, 0.4, &V::raftTopHeight),
    F("Raft", "TopLayerWidth", 0.2, 0.1, 0.4, &V::raftTopWidth),
    F("Raft", "TopLayerDensity", 1.0, 0.05, 1, &V::raftTopDensity),
    I("Raft", "TopLayerSpeed", 60, 30, 80, &V::raftTopSpeed),
    B("PreExtrude", "Enable", true, &V::preExtrudeEnable),
    F("PreExtrude", "LayerHeight", 0.6, 0.4, 1.0, &V::preExtrudeLayerHeight),
    F("PreExtrude", "PathWidth", 1.6, 0.4, 2.0, &V::preExtrudePathWidth),
    I("PreExtrude", "Speed", 20, 10, 30, &V::preExtrudeSpeed),
    B("Retraction", "Enable", true, &V::retractionEnable),
    F("Retraction", "RetractLength", 3.0, 0.5, 3.0, &V::retractLength),
    I("Retraction", "RetractSpeed", 20, 10, 200, &V::retractSpeed),
    B("Wall", "Enable", true, &V::wallEnable),
    I("Wall", "ExtruderId", 0, 0, 1, &V::wallExtruderId),
    I("Wall", "Count", 2, 1, 5, &V::wallCount),
    F("Wall", "Distance", 5.0, 3, 15, &V::wallDistance),
    I("Wall", "Speed", 20, 10, 200, &V::wallSpeed),
    I("Speed", "OutlineMaxSpeed", 120, 10, 200, &V::outlineMaxSpeed),
    I("Speed", "FirstLayerMaxSpeed", 20, 10, 60, &V::firstLayerMaxSpeed),
    F("Speed", "OutlineSpeedRatio", 0.5, 0.1, 1, &V::outlineSpeedRatio),
    F("Speed", "InsetSpeedRatio", 0.7, 0.1, 1, &V::insetSpeedRatio),
    F("Speed", "SolidInfillSpeedRatio", 0.6, 0.1, 1, &V::solidInfillSpeedRatio),
    F("Speed", "SparseInfillSpeedRatio", 1.0, 0.1, 1, &V::sparseInfillSpeedRatio),
    I("Speed", "TopInfillMaxSpeed", 80, 10, 200, &V::topInfillMaxSpeed),
    I("Speed", "BottomInfillMaxSpeed", 60, 10, 200, &V::bottomInfillMaxSpeed),
};

// Tests f, then i, and takes b when both are null. A float widened to double differs slightly from
// the table's literal (0.05f is not 0.05), so callers compare with a tolerance.
double valueOf(const V& v, const Case& c) {
    if (c.f)
        return v.*c.f;
    if (c.i)
        return v.*c.i;
    return v.*c.b ? 1.0 : 0.0;
}

// True for a one-letter name in a nested section, which picks the four K and C rows under Infill.
// PathWidthCoefficient also has K and C, but its path has no bar, so those keep their fractions.
bool isAngle(const Case& c) {
    return std::string(c.name).size() == 1 && std::string(c.section).find('|') != std::string::npos;
}

// The file text that sets one option, with the name in the given case.
std::string fileSetting(const Case& c, const std::string& value, bool lower) {
    // Built from the inside out: the setting first, then a block around it for each section name,
    // taken from the right. With "Infill|SolidInfillAngleCoefficient" and K, the first pass wraps
    // "K = 45" in SolidInfillAngleCoefficient and leaves "Infill", the second wraps that in Infill
    // and leaves nothing, which ends the loop.
    std::string text = std::string(c.name) + " = " + value + "\n";
    std::string section = c.section;
    std::string closing;
    while (!section.empty()) {
        const size_t bar = section.rfind('|');
        const std::string inner = bar == std::string::npos ? section : section.substr(bar + 1);
        text = inner + " {\n" + text + "}\n";
        section = bar == std::string::npos ? "" : section.substr(0, bar);
    }
    // Lowers the whole text, values included. That is harmless for the numbers and the words true
    // and false that the tests pass in.
    if (lower) {
        for (char& ch : text)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return text;
}

// Integers and angles are written without a fraction, cut toward zero: the middle of ExtruderId's
// range, 0.5, is written as 0. Other values get four decimals, in line with the 1e-4 tolerance of
// the clamping test.
std::string number(double v, const Case& c) {
    if (c.i || isAngle(c))
        return std::to_string(static_cast<long>(v));
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}

TEST(ZkConfig, TableHasEveryOption) {
    // The table's 59 rows and the two options outside it make 61. An option added to ZkConfig
    // without a row here fails this count instead of going untested.
    EXPECT_EQ(ZkConfig::optionCount(), 61);
    // FanStat and Shape are tested apart.
    EXPECT_EQ(sizeof kCases / sizeof kCases[0], 59u);
}

// An empty file is valid input, not an error: the read returns 0 and fills in the defaults.
TEST(ZkConfig, EmptyFileReadsEveryDefault) {
    TestDir dir;
    ZkConfig config;
    V v;
    ASSERT_EQ(config.read(dir.write("empty.conf", ""), &v), 0) << config.error();
    for (const Case& c : kCases)
        EXPECT_NEAR(valueOf(v, c), c.def, 1e-6) << c.section << " " << c.name;
    EXPECT_EQ(v.fanStat, 2);
    EXPECT_EQ(v.infillShape, 0);
}

TEST(ZkConfig, EveryOptionIsClampedOnReadingInAnyCase) {
    TestDir dir;
    for (const Case& c : kCases) {
        if (c.b) {
            for (const char* text : {"true", "false"}) {
                // A new reader and a new struct for each file, so a value left from the previous
                // read can't pass for this one.
                ZkConfig config;
                V v;
                ASSERT_EQ(config.read(dir.write("b.conf", fileSetting(c, text, true)), &v), 0)
                    << c.name << " " << config.error();
                EXPECT_EQ(v.*c.b, std::string(text) == "true") << c.section << " " << c.name;
            }
            continue;
        }
        // Gives one value below the range, one above it and the middle. For BaseSpeed, 10 to 200,
        // the span is 190: -181 must read as 10, 391 as 200, and 105 must come back unchanged.
        const double span = c.max - c.min;
        const struct {
            double written;
            double read;
        } values[] = {{c.min - span - 1, c.min},
                      {c.max + span + 1, c.max},
                      {c.min + span / 2, c.min + span / 2}};
        for (const auto& value : values) {
            for (bool lower : {false, true}) {
                ZkConfig config;
                V v;
                const std::string text = fileSetting(c, number(value.written, c), lower);
                ASSERT_EQ(config.read(dir.write("c.conf", text), &v), 0) << text << config.error();
                // Cut in the same way as number() cuts the written value, or the middle of an odd
                // span would be expected with a half the file never held.
                const double expected =
                    (c.i || isAngle(c)) ? static_cast<long>(value.read) : value.read;
                EXPECT_NEAR(valueOf(v, c), expected, 1e-4) << text;
            }
        }
    }
}

TEST(ZkConfig, WritingClampsAndReadsBackTheSameValues) {
    TestDir dir;
    // 0.5 lies above Precision's maximum of 0.2, so the first read already has to clamp before
    // anything is written.
    const std::string path = dir.write("w.conf", "Precision = 0.5\n");
    ZkConfig config;
    V v;
    ASSERT_EQ(config.read(path, &v), 0);
    EXPECT_FLOAT_EQ(v.precision, 0.2f);
    // These five lie outside their ranges, on both sides. The fan stat and shape are set to values
    // other than their defaults of 2 and 0, so reading them back proves that they were stored.
    v.baseSpeed = 5;
    v.insetCount = 9;
    v.raftMargin = 50;
    v.infillOverlapRatio = -3;
    v.solidAngleK = 400;
    v.fanStat = 0;
    v.infillShape = 1;
    // write takes the struct by pointer and clamps it in place, so the caller's own fields hold
    // the limits afterwards, as the checks below expect.
    ASSERT_EQ(config.write(path, &v), 0) << config.error();
    EXPECT_EQ(v.baseSpeed, 10);
    EXPECT_EQ(v.insetCount, 8);
    EXPECT_FLOAT_EQ(v.raftMargin, 10.0f);
    EXPECT_FLOAT_EQ(v.infillOverlapRatio, -0.7f);
    EXPECT_FLOAT_EQ(v.solidAngleK, 360.0f);

    ZkConfig again;
    V back;
    ASSERT_EQ(again.read(path, &back), 0) << again.error();
    // Covers the whole table, so options left alone since the first read must survive the round
    // trip too, not just the changed ones.
    for (const Case& c : kCases)
        EXPECT_NEAR(valueOf(back, c), valueOf(v, c), 1e-5) << c.section << " " << c.name;
    EXPECT_EQ(back.fanStat, 0);
    EXPECT_EQ(back.infillShape, 1);
    EXPECT_EQ(readBytes(path).find(".tmp"), std::string::npos);
}

// Reading clamps the speed in the struct to 10, yet writing leaves the file's 5 in place: the
// struct's value for this option doesn't reach the file. A caller can't change it through write.
TEST(ZkConfig, RaftLayerSpeedsKeepTheFileValuesOnWriting) {
    TestDir dir;
    const std::string path = dir.write("r.conf", "Raft {\n BottomLayerSpeed = 5\n}\n");
    ZkConfig config;
    V v;
    ASSERT_EQ(config.read(path, &v), 0);
    EXPECT_EQ(v.raftBottomSpeed, 10);
    ASSERT_EQ(config.write(path, &v), 0);
    const std::string text = readBytes(path);
    // The input had spaces around the equals sign, so this match also shows that the file was
    // written anew and not merely left alone.
    EXPECT_NE(text.find("BottomLayerSpeed=5"), std::string::npos) << text;
}

TEST(ZkConfig, FailuresNameTheCause) {
    TestDir dir;
    // The first case has its option name in lower case and still gets as far as the fan stat
    // check, so it is the value that is refused.
    const struct {
        const char* what;
        std::string text;
        std::string error;
    } cases[] = {
        {"fan stat in another case", "fanstat = Enable\n", "Unknown fan stat: Enable"},
        {"unknown shape", "Infill {\n Shape = grid\n}\n", "Unknown infill shape: grid"},
        {"text for a number", "LayerHeight = thick\n", "parse config file error"},
        {"unknown option", "Colour = 3\n", "parse config file error"},
        {"stray brace", "}\n", "parse config file error"},
    };
    for (const auto& c : cases) {
        ZkConfig config;
        V v;
        EXPECT_EQ(config.read(dir.write("f.conf", c.text), &v), -1) << c.what;
        // rfind from position 0 tests for a prefix, which lets details such as the library's own
        // message follow the fixed words.
        EXPECT_EQ(config.error().rfind(c.error, 0), 0u) << c.what << ": " << config.error();
    }
    ZkConfig config;
    V v;
    EXPECT_EQ(config.read(dir.path("missing.conf"), &v), -1);
    EXPECT_EQ(config.error(), "open config file error: No such file or directory");
    // 3 has no word to stand for it, so the write is refused and the message ends after the colon.
    v.fanStat = 3;
    EXPECT_EQ(config.write(dir.path("out.conf"), &v), -1);
    EXPECT_EQ(config.error(), "Unknown fan stat: ");
    // Set back to a valid value so that the next write fails over its missing folder and not over
    // the fan stat again.
    v.fanStat = 0;
    EXPECT_EQ(config.write(dir.path("no/such/folder.conf"), &v), -1);
    EXPECT_EQ(config.error().rfind("update config file error: ", 0), 0u);
}

TEST(ZkConfig, LibraryMessagesStayOffStandardError) {
    TestDir dir;
    const std::string bad = dir.write("bad.conf", "LayerHeight = thick\nColour = 1\n");
    const std::string captured = dir.path("stderr.txt");
    // Empties the stream before the switch, so that earlier output can't land in the captured
    // file. The redirection works on the descriptor and so catches output written through stdio or
    // directly.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int sink = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Checked while standard error is still in place; a fatal assertion after the switch would
    // leave the test without restoring it.
    ASSERT_GE(sink, 0);
    dup2(sink, STDERR_FILENO);
    ZkConfig config;
    V v;
    // The result is kept and judged after the restore, so a failure report goes to the real
    // standard error and not into the file under test.
    const int result = config.read(bad, &v);
    // Flushed before switching back, or text still buffered would escape to the real standard
    // error and the file would look empty.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(sink);
    close(saved);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(readBytes(captured), "");
    // The library's own words reach the caller instead.
    EXPECT_NE(config.error().find("LayerHeight"), std::string::npos) << config.error();
}

} // namespace
