/*
 * Checks small helpers one at a time: log lines, paths, text and timestamps, and the transforms of
 * boxes and rays. The tests share no data; results are compared with literals, with values worked
 * out by hand or, for the current time, with a pattern. The log tests capture stdout, so they see
 * the line just as it is printed.
 */
#include "geometry/Log.h"
#include "geometry/MathConst.h"
#include "geometry/PathUtil.h"
#include "geometry/TextUtil.h"
#include "geometry/Transforms.h"

#include <cstring>
#include <gtest/gtest.h>
#include <regex>

TEST(PrintLog, PrefixesFileAndLine) {
    testing::internal::CaptureStdout();
    const int count = printLog("support/SupportGenerator.cpp", 61,
                               "SupportGenerator::generateSupport Exception!\n");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "[support/SupportGenerator.cpp, 61]: "
                   "SupportGenerator::generateSupport Exception!\n");
    // The returned count covers the message alone, without the bracketed prefix.
    EXPECT_EQ(count,
              static_cast<int>(std::strlen("SupportGenerator::generateSupport Exception!\n")));

    // A name that is no path inside the repository prints as it is given.
    testing::internal::CaptureStdout();
    printLog("src\\ProjectManagerImpl", 7, "read %d of %s\n", 3, "models");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[src\\ProjectManagerImpl, 7]: read 3 of models\n");
}

// However the compiler spelled __FILE__, a source file prints relative to the repository.
TEST(PrintLog, NamesRepositoryFilesFromTheRepositoryRoot) {
    testing::internal::CaptureStdout();
    printLog(__FILE__, 7, "x\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[tests/geometry/test_util.cpp, 7]: x\n");

    testing::internal::CaptureStdout();
    printLog(ULM_SOURCE_DIR "/geometry/StlParser.cpp", 8, "y\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[geometry/StlParser.cpp, 8]: y\n");
}

TEST(PathUtil, FileExtensionAndFolder) {
    // The extension is what follows the last dot of the whole path, in lower case, so the dot in
    // a.b does not count for print.GCode.
    const std::pair<const char*, const char*> extensions[] = {
        {"C:/models/Part.STL", "stl"},
        {"/home/u/a.b/print.GCode", "gcode"},
        {"C:/my.models/part", "models/part"},
        {"no_dot_here", ""},
        {"trailing.", ""},
        {"", ""},
    };
    for (const auto& e : extensions) {
        EXPECT_EQ(fileExtension(e.first), e.second) << e.first;
    }
    // The last slash and what follows it are dropped; a name without a slash comes back whole, in
    // lower case like the rest.
    EXPECT_EQ(folderPart("A/B/c.stl"), "a/b");
    EXPECT_EQ(folderPart("File.STL"), "file.stl");
}

TEST(PathUtil, ToNativePathKeepsBytesUpToTheFirstZero) {
    EXPECT_EQ(toNativePath("/tmp/models/part.stl"), "/tmp/models/part.stl");
    EXPECT_EQ(toNativePath(QString("/tmp/a") + QChar(0) + "b.stl"), "/tmp/a");
    EXPECT_EQ(toNativePath(QString()), "");
}

TEST(TextUtil, CaseConversionTouchesEveryByte) {
    // The bytes C3 A9 are one UTF-8 letter; changing either would spoil it, so only the ASCII
    // letters are converted.
    EXPECT_EQ(toUpperCase("solid Name_1 \xC3\xA9"), "SOLID NAME_1 \xC3\xA9");
    EXPECT_EQ(toLowerCase("ENDSOLID Mixed"), "endsolid mixed");
}

TEST(TextUtil, TrimInPlace) {
    struct Case {
        const char* in;
        char* (*fn)(char*);
        const char* out;
    };
    const Case cases[] = {
        {"  v 1 2 3", trimLeft, "v 1 2 3"},
        {"\t v 1 ", trimLeft, "v 1 "},
        {"v 1", trimLeft, "v 1"},
        {"v 1 \t ", trimRight, "v 1"},
        {" \tab \t", trim, "ab"},
        {"", trim, ""},
        {" \t \t", trim, ""},
        {" \t", trimRight, ""},
        {"", trimRight, ""},
    };
    for (const Case& c : cases) {
        char buffer[32];
        std::strcpy(buffer, c.in);
        // The same pointer must come back, so leading blanks are removed by moving the text to the
        // front of the buffer, not by returning a later address.
        EXPECT_EQ(c.fn(buffer), buffer);
        EXPECT_STREQ(buffer, c.out) << '"' << c.in << '"';
    }
}

TEST(TextUtil, Timestamp) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 9;
    t.tm_hour = 15;
    t.tm_min = 4;
    t.tm_sec = 5;
    // The clock has twelve hours: 15 prints as 03, and hour 0 below as 12.
    EXPECT_EQ(timestampString(t), "20260309 03:04:05");
    t.tm_hour = 0;
    EXPECT_EQ(timestampString(t), "20260309 12:04:05");
    EXPECT_TRUE(
        std::regex_match(timestampString(), std::regex(R"(\d{8} (0[1-9]|1[0-2]):\d\d:\d\d)")));
}

TEST(Transforms, TransformBox) {
    Matrix3 r;
    r.fromAxisAngle(Vec3(0, 0, 1), math::degToRad(45));
    Matrix4 m;
    m.compose(Vec3(10, 0, 0), Vec3(1, 1, 1), r);
    const BoundingBox b = transformBox(m, BoundingBox(Vec3(-0.5f, -0.5f, 0), Vec3(0.5f, 0.5f, 1)));
    // Turned by 45 degrees, the unit square needs a box as wide as its diagonal, sqrt(2).
    EXPECT_NEAR(b.size().x, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(b.size().y, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(b.size().z, 1.0f, 1e-6f);
    EXPECT_NEAR(b.center().x, 10.0f, 1e-5f);

    // A mirror turns min into max; the result is still ordered.
    m.compose(Vec3(), Vec3(-2, 1, 1), Matrix3::identity());
    // The x range 1 to 2 becomes -2 to -4, so the ends must be swapped.
    const BoundingBox mirrored = transformBox(m, BoundingBox(Vec3(1, 0, 0), Vec3(2, 1, 1)));
    EXPECT_EQ(mirrored.min.x, -4.0f);
    EXPECT_EQ(mirrored.max.x, -2.0f);
}

TEST(Transforms, TransformRayIntoModelSpace) {
    Matrix4 m;
    m.compose(Vec3(5, 0, 0), Vec3(2, 2, 2), Matrix3::identity());
    Ray out;
    // m takes model points to the world, so the ray goes through its inverse: the origin becomes
    // ((5 - 5) / 2, 0, 10 / 2) = (0, 0, 5). The direction shrinks to length 0.5 and has to be
    // normalised again.
    const float length = transformRay(out, Ray(Vec3(5, 0, 10), Vec3(0, 0, -1)), m);
    EXPECT_NEAR(length, 50.0f, 1e-4f);
    EXPECT_NEAR(out.origin().x, 0.0f, 1e-6f);
    EXPECT_NEAR(out.origin().z, 5.0f, 1e-6f);
    EXPECT_NEAR(out.direction().z, -1.0f, 1e-6f);
    EXPECT_NEAR(out.direction().length(), 1.0f, 1e-6f);
}
