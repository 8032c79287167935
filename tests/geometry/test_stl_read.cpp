/*
 * Builds STL data in memory or takes it from files, runs it through StlParser and checks the mesh
 * that comes out. binaryStl and asciiFacet make the bytes, readMemory and readFile hand them to a
 * fresh parser without a progress callback, and expectUnitSquare and expectCube judge the result.
 * Because kSquare feeds both the text and the binary variants, both are held to the same vertices,
 * indices and normals. Failing input is judged by the return value -1, the state of the mesh and
 * the message on stdout.
 */
#include "geometry/Mesh.h"
#include "geometry/StlParser.h"

#include "DecimalCommaLocale.h"
#include "TestFiles.h"

#include <QDir>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using Corners = std::array<float, 9>;

// A binary STL; count < 0 writes the true triangle count.
std::string binaryStl(const std::vector<Corners>& triangles, const std::string& header = "",
                      int64_t count = -1) {
    // A record takes 12 bytes of normal, 36 of corners and 2 of attributes, so the two triangles
    // of kSquare give 80 + 4 + 2 * 50 = 184 bytes.
    std::string bytes(80, '\0');
    // As many bytes go out as come in, so the header stays at 80 bytes and the count at offset 80,
    // whatever the length of the given text.
    bytes.replace(0, std::min<size_t>(header.size(), 80), header.substr(0, 80));
    const uint32_t n = count < 0 ? static_cast<uint32_t>(triangles.size()) : uint32_t(count);
    bytes.append(reinterpret_cast<const char*>(&n), 4);
    for (const Corners& t : triangles) {
        const float normal[3] = {0, 0, 0};
        bytes.append(reinterpret_cast<const char*>(normal), sizeof normal);
        bytes.append(reinterpret_cast<const char*>(t.data()), 36);
        bytes.append(2, '\0');
    }
    return bytes;
}

// std::to_string writes the decimal mark of the current C locale, so call this only while that
// mark is a point.
std::string asciiFacet(const Corners& t) {
    std::string text = "facet normal 0 0 0\n outer loop\n";
    for (int i = 0; i < 3; ++i) {
        text += "  vertex " + std::to_string(t[3 * i]) + " " + std::to_string(t[3 * i + 1]) + " " +
                std::to_string(t[3 * i + 2]) + "\n";
    }
    return text + " endloop\nendfacet\n";
}

// Two triangles of the unit square at z = 0 sharing an edge.
const std::vector<Corners> kSquare = {{0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 0, 1, 1, 0, 0, 1, 0}};

int readMemory(Mesh& mesh, const std::string& bytes) {
    return StlParser(nullptr).loadFromMemory(mesh, bytes.data(), bytes.size(), nullptr);
}

// Callers may pass a null pointer: load sets it, and after a path that cannot be read it still
// holds an empty mesh.
int readFile(QSharedPointer<Mesh>& mesh, const std::string& path) {
    return StlParser(nullptr).load(mesh, path, nullptr);
}

void expectUnitSquare(const Mesh& mesh) {
    ASSERT_EQ(mesh.faceCount(), 2u);
    EXPECT_EQ(mesh.vertexCount(), 4u);
    // Six corners weld into four vertices numbered in order of first appearance: the second
    // triangle reuses 0 and 2 and adds only (0, 1, 0) as vertex 3.
    EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    for (uint32_t f = 0; f < 2; ++f) {
        // Both builders write a zero normal, so a z of 1 can only come from the counter-clockwise
        // corners.
        EXPECT_FLOAT_EQ(mesh.faceNormal(f).z, 1.0f);
        EXPECT_FLOAT_EQ(mesh.faceNormal(f).x, 0.0f);
    }
}

// The 20 mm cube of the test data: 8 corners, 12 outward unit normals.
void expectCube(const Mesh& mesh) {
    ASSERT_EQ(mesh.faceCount(), 12u);
    EXPECT_EQ(mesh.vertexCount(), 8u);
    ASSERT_EQ(mesh.faceNormals.size(), 36u);
    for (uint32_t f = 0; f < 12; ++f) {
        const Vec3 n = mesh.faceNormal(f);
        EXPECT_NEAR(n.length(), 1.0f, 1e-6f);
        Vec3 p0, p1, p2;
        mesh.getFaceVertices(f, p0, p1, p2);
        // The face centre seen from the cube's middle, (10, 10, 10): on the face at x = 20 its x
        // is 10, and an outward normal gives a positive dot product.
        const Vec3 centre = (p0 + p1 + p2) * (1.0f / 3.0f) - Vec3(10, 10, 10);
        EXPECT_GT(dot(n, centre), 0.0f) << "face " << f;
    }
    for (float c : mesh.vertices)
        EXPECT_TRUE(c == 0.0f || c == 20.0f) << c;
}

} // namespace

TEST(StlRead, AsciiLineEndsCaseAndBlanksReadTheSame) {
    const std::string lf =
        "solid square\n" + asciiFacet(kSquare[0]) + asciiFacet(kSquare[1]) + "endsolid square\n";
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string shouty;
    for (char c : lf)
        shouty += c == ' ' ? std::string(" \t ") : std::string(1, char(std::toupper(c)));
    for (const std::string& text : {lf, crlf, shouty, "  " + lf}) {
        Mesh mesh;
        ASSERT_EQ(readMemory(mesh, text), 0) << text;
        expectUnitSquare(mesh);
    }
}

TEST(StlRead, RealFilesAsciiUpperCaseCrlfAndBinaryWithSolidHeader) {
    for (const char* name : {"stl_cube_upper_crlf.stl", "stl_cube_solid_header.stl"}) {
        QSharedPointer<Mesh> mesh;
        ASSERT_EQ(readFile(mesh, testDataPath(name)), 0) << name;
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->name, testDataPath(name));
        expectCube(*mesh);
    }
    QSharedPointer<Mesh> example;
    ASSERT_EQ(readFile(example, std::string(ULM_SOURCE_DIR) + "/data/examples/cube.stl"), 0);
    expectCube(*example);
}

TEST(StlRead, BinaryWhoseHeaderLooksLikeAsciiIsReadAsBinary) {
    // Header text that passes the "solid" then "facet" test; the size decides.
    const std::string bytes = binaryStl(kSquare, "solid x\nfacet normal 0 0 1\n");
    ModelInput input;
    // The count of 2 asks for 84 + 2 * 50 = 184 bytes, exactly what there is, and that outweighs
    // the text in the header.
    input.openMemory(bytes.data(), bytes.size());
    EXPECT_TRUE(StlParser::isBinary(input));
    Mesh mesh;
    ASSERT_EQ(readMemory(mesh, bytes), 0);
    expectUnitSquare(mesh);
}

TEST(StlRead, TwoSolidsMakeOneMeshAndMisshapenFacetsDoNotShiftTheRest) {
    // Corners left over from the two-line facet would pair with the next facet's first vertex and
    // shift what follows, so the square only comes out right if they are discarded.
    const std::string text = "solid a\n" + asciiFacet(kSquare[0]) + "endsolid a\nsolid b\n" +
                             // A facet with only two vertex lines is dropped whole.
                             "facet normal 0 0 1\nouter loop\nvertex 5 5 5\nvertex 6 6 6\n" +
                             "endloop\nendfacet\n" + asciiFacet(kSquare[1]) + "endsolid b\n";
    Mesh mesh;
    ASSERT_EQ(readMemory(mesh, text), 0);
    expectUnitSquare(mesh);
}

TEST(StlRead, NumbersDoNotDependOnTheLocale) {
    const std::string text = "solid s\n facet normal 0 0 1\n  outer loop\n"
                             "   vertex 1.5 +2.25e1 -0.125\n   vertex 3.5 0 0\n"
                             "   vertex 0 4.75 1E-1\n  endloop\n endfacet\nendsolid s\n";
    // Set before the read: under a decimal comma, strtof would stop at the point and take 1.5 for
    // 1. The text above is a literal, so the locale cannot change it.
    const DecimalCommaLocale comma;
    ASSERT_TRUE(comma.ok()) << "needs the " << DecimalCommaLocale::kName << " locale";
    Mesh mesh;
    ASSERT_EQ(readMemory(mesh, text), 0);
    EXPECT_EQ(mesh.vertices,
              (std::vector<float>{1.5f, 22.5f, -0.125f, 3.5f, 0, 0, 0, 4.75f, 0.1f}));
}

// The text decides, however long its lines and with or without a byte-order mark.
TEST(StlRead, LongLinesAndByteOrderMarksAreReadAsAscii) {
    const std::string facets = asciiFacet(kSquare[0]) + asciiFacet(kSquare[1]) + "endsolid s\n";
    const std::string longName = "solid " + std::string(2000, 'n') + "\n";
    const std::string bom = "\xEF\xBB\xBF";
    std::string paddedVertex = asciiFacet(kSquare[1]);
    // Replacing zero characters inserts: 3000 blanks go in front of the first vertex keyword, so
    // that line outgrows a small line buffer.
    paddedVertex.replace(paddedVertex.find("vertex"), 0, std::string(3000, ' '));
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"first line of 2000 bytes", longName + facets},
        {"byte-order mark", bom + "solid s\n" + facets},
        {"byte-order mark and a long first line", bom + longName + facets},
        {"first line of 2000 bytes, CR LF", "solid " + std::string(2000, 'n') + "\r\n" + facets},
        {"vertex line of 3000 bytes",
         "solid s\n" + asciiFacet(kSquare[0]) + paddedVertex + "endsolid s\n"},
    };
    for (const auto& c : cases) {
        ModelInput input;
        input.openMemory(c.text.data(), c.text.size());
        EXPECT_FALSE(StlParser::isBinary(input)) << c.what;
        Mesh mesh;
        ASSERT_EQ(readMemory(mesh, c.text), 0) << c.what;
        expectUnitSquare(mesh);
    }
}

// Each failure says what is wrong with the file rather than what a misreading would find.
TEST(StlRead, FailuresNameTheCause) {
    // The numbers in the messages follow from the bytes. The cut-short file has 184 bytes, and
    // (184 - 84) / 50 leaves room for 2 triangles. The first NUL comes after lines of 8, 19, 11
    // and 13 bytes plus 12 characters, at offset 63; the second after 6 + 100 characters, at 106,
    // beyond the 84 bytes of a binary header and count.
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty solid", "solid nothing\nendsolid nothing\n", "No Faces In STL File (memory)"},
        {"solid line only", "solid nothing\n", "No Faces In STL File (memory)"},
        {"empty solid with a byte-order mark", "\xEF\xBB\xBFsolid x\r\nendsolid x\r\n",
         "No Faces In STL File (memory)"},
        {"empty solid with a long name", "solid " + std::string(1500, 'n') + "\nendsolid\n",
         "No Faces In STL File (memory)"},
        {"binary without triangles", binaryStl({}), "No Faces In STL File (memory)"},
        {"binary with a solid header cut short", binaryStl(kSquare, "solid big", 1000),
         "Is Truncated: 1000 Triangles Declared, Room For 2!"},
        {"ASCII with a NUL in a facet",
         "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0" +
             std::string(1, '\0') + "\nvertex 0 1 0\nendloop\nendfacet\nendsolid x\n",
         "Holds A Control Byte (A NUL Or Other) At Offset 63!"},
        {"ASCII with a NUL past the header's size",
         "solid " + std::string(100, 'n') + std::string(1, '\0') + "\nendsolid\n",
         "Holds A Control Byte (A NUL Or Other) At Offset 106!"},
        {"empty", "", "Is Too Short: 0 Bytes!"},
        {"shorter than a header", std::string(50, '\x01'), "Is Too Short: 50 Bytes!"},
    };
    for (const auto& c : cases) {
        Mesh mesh;
        // googletest allows one capture of stdout at a time, so GetCapturedStdout must end this
        // one before the next turn; nothing in between may leave the loop.
        testing::internal::CaptureStdout();
        EXPECT_EQ(readMemory(mesh, c.bytes), -1) << c.what;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
    }
}

TEST(StlRead, ProgressRisesInWholePercentsAndEndsWithOneHundredOnce) {
    std::vector<Corners> strip;
    // Triangle i has its right angle at (i, 0). A thousand of them give ten for each percent,
    // enough for no percent to be skipped.
    for (int i = 0; i < 1000; ++i)
        strip.push_back({float(i), 0, 0, float(i + 1), 0, 0, float(i), 1, 0});
    for (const std::string& bytes : {binaryStl(strip), [&] {
                                         std::string text = "solid strip\n";
                                         for (const Corners& t : strip)
                                             text += asciiFacet(t);
                                         return text;
                                     }()}) {
        std::vector<int> calls;
        Mesh mesh;
        // The pointer given to the constructor comes back as the callback's user argument, which
        // lets a lambda without captures fill the vector.
        StlParser parser(&calls);
        ASSERT_EQ(parser.loadFromMemory(mesh, bytes.data(), bytes.size(),
                                        [](int percent, void* user) {
                                            static_cast<std::vector<int>*>(user)->push_back(
                                                percent);
                                        }),
                  0);
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls.back(), 100);
        EXPECT_EQ(calls.front(), 1);
        for (size_t i = 1; i < calls.size(); ++i)
            EXPECT_GT(calls[i], calls[i - 1]);
        // A hundred strictly rising whole numbers from 1 to 100 leave no gap, so each percent is
        // reported exactly once.
        EXPECT_EQ(calls.size(), 100u);
    }
}

// Its messages name the reader by its source file's path in the repository.
TEST(StlRead, MessagesNameTheReadersSourceFile) {
    Mesh mesh;
    testing::internal::CaptureStdout();
    EXPECT_EQ(readMemory(mesh, binaryStl({})), -1);
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind with position 0 looks only at the start, so this demands the prefix there; the line
    // number after it is left open.
    EXPECT_EQ(out.rfind("[geometry/StlParser.cpp, ", 0), 0u) << out;
}

// Every malformed input fails with -1 and leaves no half-read mesh behind.
TEST(StlRead, BadInputFailsCleanly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::string good = binaryStl(kSquare);
    // good has 184 bytes, so taking off 7 leaves the second record at 43 of its 50. The count
    // 0x7fffffff tests the size sum: in 32 bits 84 + 50 * 0x7fffffff wraps round to 34, which
    // would seem to fit. A corner at 3e9 is finite but its key, in thousandths, exceeds an
    // int32_t, and 1e39 exceeds the largest float, about 3.4e38.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"shorter than a header", std::string(50, 'x')},
        {"header only", std::string(84, '\0')},
        {"truncated record", good.substr(0, good.size() - 7)},
        {"count beyond the file", binaryStl(kSquare, "", 0x7fffffff)},
        {"count beyond the file, solid header", binaryStl(kSquare, "solid big", 1000)},
        {"NaN corner", binaryStl({{0, 0, 0, 1, 0, nan, 0, 1, 0}})},
        {"infinite corner", binaryStl({{0, 0, 0, 1, 0, 0, -inf, 1, 0}})},
        {"corner out of key range", binaryStl({{0, 0, 0, 3e9f, 0, 0, 0, 1, 0}})},
        {"ASCII infinity", "solid s\nfacet normal 0 0 1\nvertex 0 0 0\nvertex inf 0 0\n"
                           "vertex 0 1 0\nendfacet\n"},
        {"ASCII overflowing number", "solid s\nfacet normal 0 0 1\nvertex 0 0 0\n"
                                     "vertex 1e39 0 0\nvertex 0 1 0\nendfacet\n"},
        {"solid line only", "solid nothing\n"},
        {"empty solid", "solid nothing\nendsolid nothing\n"},
        {"facets without vertices", "solid s\nfacet normal 0 0 1\nendfacet\nendsolid\n"},
    };
    for (const auto& c : cases) {
        Mesh mesh;
        EXPECT_EQ(readMemory(mesh, c.bytes), -1) << c.what;
        EXPECT_EQ(mesh.faceCount(), 0u) << c.what;
        EXPECT_TRUE(mesh.vertices.empty() && mesh.faceNormals.empty()) << c.what;
    }
}

TEST(StlRead, PathsThatAreNotReadableFilesFail) {
    TestDir dir;
    const std::string folder = dir.path("folder.stl");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    for (const std::string& path : {folder, dir.path("missing.stl"), dir.write("empty.stl", "")}) {
        QSharedPointer<Mesh> mesh;
        EXPECT_EQ(readFile(mesh, path), -1) << path;
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->faceCount(), 0u);
    }
}

TEST(StlRead, WrongExtensionFailsAndLeavesTheMeshAlone) {
    TestDir dir;
    // The content is a good binary STL, so only the extension can make this fail, and the check
    // has to come before the mesh is renamed or cleared.
    const std::string path = dir.write("square.stla", binaryStl(kSquare));
    QSharedPointer<Mesh> mesh(new Mesh("kept"));
    mesh->vertices = {1, 2, 3};
    EXPECT_EQ(readFile(mesh, path), -1);
    EXPECT_EQ(mesh->name, "kept");
    EXPECT_EQ(mesh->vertices, (std::vector<float>{1, 2, 3}));
}

TEST(StlRead, ExtensionTestIgnoresCase) {
    EXPECT_TRUE(StlParser::checkExtension("/a/b/Part.STL"));
    EXPECT_TRUE(StlParser::checkExtension("x.stl"));
    EXPECT_FALSE(StlParser::checkExtension("stl"));
    EXPECT_FALSE(StlParser::checkExtension("x.stlx"));
}
