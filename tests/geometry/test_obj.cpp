/*
 * OBJ text is parsed into meshes here and meshes are written back as OBJ. Most reading tests pass
 * a string from memory; files are used where the path, the message or the written bytes matter.
 * Indices are compared exactly for small inputs, while summed area and volume reveal lost or
 * flipped faces in larger ones. Reading and writing both give 0 for success and -1 for failure,
 * and a failed read is expected to leave the mesh empty.
 */
#include "geometry/Mesh.h"
#include "geometry/ObjParser.h"

#include "DecimalCommaLocale.h"
#include "TestFiles.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

int readMemory(Mesh& mesh, const std::string& text) {
    return ObjParser(nullptr).loadFromMemory(mesh, text.data(), text.size(), nullptr);
}

// A failed read is recorded but the mesh is still returned, so callers always get a pointer they
// can follow.
QSharedPointer<Mesh> readFile(const std::string& path) {
    QSharedPointer<Mesh> mesh(new Mesh(path));
    EXPECT_EQ(ObjParser(nullptr).load(path, mesh, nullptr), 0) << path;
    return mesh;
}

// Half the cross product of two edges is a triangle's area. A missing face lowers the sum and a
// doubled one raises it; the direction a face turns has no effect.
double surfaceArea(const Mesh& mesh) {
    double area = 0;
    for (uint32_t f = 0; f < mesh.faceCount(); ++f) {
        Vec3 p0, p1, p2;
        mesh.getFaceVertices(f, p0, p1, p2);
        area += 0.5 * Vec3::cross(p1 - p0, p2 - p0).length();
    }
    return area;
}

// Positive for a closed mesh whose faces turn outwards.
double signedVolume(const Mesh& mesh) {
    double volume = 0;
    for (uint32_t f = 0; f < mesh.faceCount(); ++f) {
        Vec3 p0, p1, p2;
        mesh.getFaceVertices(f, p0, p1, p2);
        // Signed volume of the tetrahedron between the origin and the face. Over a closed mesh the
        // parts outside the solid cancel, so the origin may lie anywhere; a face turned inwards
        // would subtract its share.
        volume += dot(p0, Vec3::cross(p1, p2)) / 6.0;
    }
    return volume;
}

// Corners of a unit square, counter-clockwise. Files count them 1 to 4, the mesh 0 to 3. Without a
// face record this is also an input that must fail.
const char kSquareVertices[] = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

} // namespace

// The house: a 20 mm cube under a gable roof, with pentagon end walls, quads, relative
// references, v/vt/vn references, indented and tab-separated records and CR LF line ends.
TEST(ObjRead, RealFileWithPolygonsKeepsAllItsArea) {
    const QSharedPointer<Mesh> mesh = readFile(testDataPath("obj_house_crlf.obj"));
    EXPECT_EQ(mesh->vertexCount(), 10u);
    ASSERT_EQ(mesh->faceCount(), 16u);
    // Each slope is 20 long and sqrt(10 * 10 + 10 * 10) = 14.14 wide. Added to these are the floor
    // of 400, two side walls of 400 and two ends of 400 + 100.
    const double roof = 2 * 20 * std::sqrt(200.0);
    EXPECT_NEAR(surfaceArea(*mesh), 400 + 2 * 400 + 2 * 500 + roof, 1e-3);
    // The cube gives 20 * 20 * 20 = 8000 and the roof prism 20 * 10 / 2 * 20 = 2000.
    EXPECT_NEAR(signedVolume(*mesh), 10000, 1e-2);
    for (uint32_t f = 0; f < mesh->faceCount(); ++f)
        EXPECT_NEAR(mesh->faceNormal(f).length(), 1.0f, 1e-6f);
    // The pentagon given with relative references, fanned from its first corner.
    const std::vector<uint32_t> front(mesh->indices.begin() + 12, mesh->indices.begin() + 21);
    // The corners 0, 1, 5, 8, 4 give 5 - 2 = 3 triangles, each sharing corner 0 and one edge with
    // the next.
    EXPECT_EQ(front, (std::vector<uint32_t>{0, 1, 5, 0, 5, 8, 0, 8, 4}));
}

TEST(ObjRead, FaceRecordsAsTheyComeInFiles) {
    // Every text follows the four square vertices, so at first -4 means vertex 1 and -1 means
    // vertex 4. A positive reference can only be judged by the final count: with a fifth vertex
    // added after the face, 5 is good and 6 is still out of range.
    const struct {
        const char* faces;
        std::vector<uint32_t> indices;
    } cases[] = {
        {"f 1/1/1 2/2/2 3/3/3 4/4/4\n", {0, 1, 2, 0, 2, 3}},
        {"f 1//1 2//1 3//1\n", {0, 1, 2}},
        {"f -4 -3 -2 -1\n", {0, 1, 2, 0, 2, 3}},
        // Too few references: nothing.
        {"f 1 2\nf\nf 1 2 3\n", {0, 1, 2}},
        // Out of range, zero, relative before the first vertex, not a number: skipped.
        {"f 1 2 5\nf 0 1 2\nf -5 1 2\nf a 1 2\nf 1 2 3\nf 1 2 99999999999999999999\n", {0, 1, 2}},
        // A reference to a vertex that comes later counts once it is there.
        {"f 1 2 5\nv 2 2 0\nf 1 2 6\n", {0, 1, 4}},
        // Texture and normal records and other lines carry no geometry.
        {"vt 1 2\nvn 0 0 1\n# f 1 2 3\ng x\ns off\nf 2 3 4\n", {1, 2, 3}},
    };
    for (const auto& c : cases) {
        Mesh mesh;
        ASSERT_EQ(readMemory(mesh, std::string(kSquareVertices) + c.faces), 0) << c.faces;
        EXPECT_EQ(mesh.indices, c.indices) << c.faces;
        // A face has three indices and its normal three components, so equal sizes mean one normal
        // for each face that was kept, and none for a skipped one.
        EXPECT_EQ(mesh.faceNormals.size(), c.indices.size()) << c.faces;
        for (uint32_t i : mesh.indices)
            EXPECT_LT(i, mesh.vertexCount()) << c.faces;
    }
}

// An exporter writes a cap of many sides on one line; it must come in whole, whatever the
// length of that line or of any other.
TEST(ObjRead, LongLinesAreReadWhole) {
    const int sides = 128;
    std::string text = "# " + std::string(3000, '#') + "\n";
    for (int i = 0; i < sides; ++i) {
        const double a = 2 * M_PI * i / sides;
        // The second vertex gets 2000 trailing blanks, so a vertex line is long as well as the
        // comment and the cap.
        text += "v " + std::to_string(10 * std::cos(a)) + " " + std::to_string(10 * std::sin(a)) +
                " 0" + (i == 1 ? std::string(2000, ' ') : std::string()) + "\n";
    }
    // The texture numbers name no vt record in this text; that must not cost the face.
    std::string cap = "f";
    for (int i = 1; i <= sides; ++i)
        cap += " " + std::to_string(i) + "/" + std::to_string(i) + "/1";
    // Guards the test itself: the cap comes to 1065 characters, and a shorter one would not prove
    // anything about long lines.
    ASSERT_GT(cap.size(), 1023u);
    text += "vn 0 0 1\n" + cap + "\n";
    Mesh mesh;
    ASSERT_EQ(readMemory(mesh, text), 0);
    EXPECT_EQ(mesh.vertexCount(), 128u);
    // A fan over n corners has n - 2 triangles, 128 - 2 = 126.
    ASSERT_EQ(mesh.faceCount(), 126u);
    // Area of the polygon as 128 triangles around its centre, about 314.03; a cap cut short would
    // fall below it.
    EXPECT_NEAR(surfaceArea(mesh), 0.5 * sides * 100 * std::sin(2 * M_PI / sides), 1e-2);
    // This is the padded vertex. The expected value passes through the same six-decimal text, so
    // it can be compared exactly.
    EXPECT_EQ(mesh.vertex(1).x, std::stof(std::to_string(10 * std::cos(2 * M_PI / sides))));
}

// A vertex left out would move every later face onto other corners: the file is refused,
// naming the file and the line.
TEST(ObjRead, VertexWithFewerThanThreeNumbersRefusesTheFile) {
    const struct {
        const char* vertex;
        int line;
    } cases[] = {
        {"v 7 8", 3},   {"v", 3},         {"V\t1 2", 3}, {"v 1 2 z", 3},
        {"  v 1 2", 3}, {"v 1 2 # 3", 3}, {"v 1\r", 3},
    };
    TestDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.write(
            "shifted.obj", "v 0 0 0\nv 1 0 0\n" + std::string(c.vertex) + "\nv 0 1 0\nf 1 2 4\n");
        QSharedPointer<Mesh> mesh(new Mesh(path));
        testing::internal::CaptureStdout();
        EXPECT_EQ(ObjParser(nullptr).load(path, mesh, nullptr), -1) << c.vertex;
        const std::string out = testing::internal::GetCapturedStdout();
        // The -1 alone would prove little: had the bad vertex merely been skipped, reference 4
        // would be out of range and the file would fail for lack of faces. The message tells the
        // two apart.
        const std::string message = "Vertex With Fewer Than Three Numbers In Line " +
                                    std::to_string(c.line) + " Of OBJ File (" + path + ")!";
        EXPECT_NE(out.find(message), std::string::npos) << c.vertex << ": " << out;
        EXPECT_EQ(mesh->faceCount(), 0u) << c.vertex;
        // The two good vertices read before the bad line must be gone too.
        EXPECT_TRUE(mesh->vertices.empty()) << c.vertex;
    }
    // Numbers past the third (a weight, a colour) are no reason to refuse.
    Mesh mesh;
    ASSERT_EQ(readMemory(mesh, "v 0 0 0 1\nv 1 0 0 0.5 0.5 0.5\nv 0 1 0\nf 1 2 3\n"), 0);
    EXPECT_EQ(mesh.vertices, (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
}

TEST(ObjRead, NumbersDoNotDependOnTheLocale) {
    // The 3,5 tells three readings apart: a decimal comma would give 3.5, a separator 3 and 5.
    // Expected is 3, with the rest of the token dropped and the next two numbers in their places.
    const std::string text = "v 1.5 -2.25e1 +0.125\nv 3,5 0 0\nv 0 4.75 1E-1\nf 1 2 3\n";
    const DecimalCommaLocale comma;
    // Without the locale the test fails instead of passing with nothing tested.
    ASSERT_TRUE(comma.ok()) << "needs the " << DecimalCommaLocale::kName << " locale";
    Mesh mesh;
    ASSERT_EQ(readMemory(mesh, text), 0);
    EXPECT_EQ(mesh.vertices, (std::vector<float>{1.5f, -22.5f, 0.125f, 3, 0, 0, 0, 4.75f, 0.1f}));
}

// Its messages name the reader by its source file's path in the repository.
TEST(ObjRead, MessagesNameTheReadersSourceFile) {
    Mesh mesh;
    testing::internal::CaptureStdout();
    EXPECT_EQ(readMemory(mesh, kSquareVertices), -1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("[geometry/ObjParser.cpp, ", 0), 0u) << out;
}

TEST(ObjRead, InputWithoutUsableFacesOrWithBadNumbersFails) {
    // A face with one bad reference is dropped whole, not cut down to its good corners: f 1 2 3 4
    // with three vertices leaves nothing. The value -1e40 is a valid number but exceeds the float
    // range of about 3.4e38, so it fails like nan and inf.
    const char* cases[] = {
        "",
        "# nothing\n",
        kSquareVertices,
        "v 0 0 0\nv 1 0 0\nf 1 2 3\n",
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3 4\nf 1 2 3 5\n",
        "v 0 0 0\nv 1 nan 0\nv 0 1 0\nf 1 2 3\n",
        "v 0 0 0\nv 1 0 0\nv 0 1 -1e40\nf 1 2 3\n",
        "v 0 0 0\nv 1 0 0\nv 0 1 inf\nf 1 2 3\n",
    };
    for (const char* text : cases) {
        Mesh mesh;
        EXPECT_EQ(readMemory(mesh, text), -1) << text;
        EXPECT_EQ(mesh.faceCount(), 0u) << text;
        EXPECT_TRUE(mesh.vertices.empty()) << text;
    }
}

TEST(ObjRead, UnreadablePathsAndWrongExtensionsFail) {
    TestDir dir;
    QSharedPointer<Mesh> mesh(new Mesh("m"));
    ObjParser parser(nullptr);
    EXPECT_EQ(parser.load(dir.path("missing.obj"), mesh, nullptr), -1);
    const std::string folder = dir.path("folder.obj");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    EXPECT_EQ(parser.load(folder, mesh, nullptr), -1);
    // The content is a valid OBJ model, so only the suffix can be the reason for the refusal.
    EXPECT_EQ(parser.load(dir.write("square.stl", std::string(kSquareVertices) + "f 1 2 3\n"), mesh,
                          nullptr),
              -1);
    EXPECT_TRUE(ObjParser::checkExtension("A/House.OBJ"));
    EXPECT_FALSE(ObjParser::checkExtension("house"));
}

TEST(ObjWrite, InstancesFollowOneAnotherWithRunningVertexNumbers) {
    QSharedPointer<Mesh> mesh(new Mesh("tri"));
    mesh->vertices = {0, 0, 0, 1, 0, 0, 0, 123.4567f, 0};
    mesh->indices = {0, 1, 2};
    // Given row by row, with the shift in the fourth column: 0.5 in x and 0.00001 in z.
    const Matrix4 shifted(1, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1, 1e-5f, 0, 0, 0, 1);
    TestDir dir;
    const std::string path = dir.path("two.obj");
    const DecimalCommaLocale comma;
    ASSERT_TRUE(comma.ok()) << "needs the " << DecimalCommaLocale::kName << " locale";
    // The empty instance in the middle must add no vertices and leave the numbering alone, so the
    // third one starts at 4.
    ASSERT_EQ(ObjParser(nullptr).save(
                  path,
                  {MeshInstance(mesh, Matrix4()), MeshInstance(), MeshInstance(mesh, shifted)},
                  nullptr),
              0);
    // Numbers carry six significant digits, so 123.4567 becomes 123.457 while the tiny shift
    // survives as 1e-05. The decimal point stays a point under the comma locale.
    EXPECT_EQ(readBytes(path), "# solid Quenbrisol export OBJ\r\n\r\n# begin vertex\r\n"
                               "v 0 0 0\r\nv 1 0 0\r\nv 0 123.457 0\r\n"
                               "v 0.5 0 1e-05\r\nv 1.5 0 1e-05\r\nv 0.5 123.457 1e-05\r\n"
                               "# end vertex\r\n# begin facet\r\n"
                               "f 1// 2// 3// \r\nf 4// 5// 6// \r\n# end facet\r\n");
    const QSharedPointer<Mesh> back = readFile(path);
    EXPECT_EQ(back->indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(ObjWrite, RoundTripKeepsFacesAndFailuresAreReported) {
    const QSharedPointer<Mesh> house = readFile(testDataPath("obj_house_crlf.obj"));
    TestDir dir;
    ObjParser parser(nullptr);
    const std::string path = dir.path("house.obj");
    ASSERT_EQ(parser.save(path, {MeshInstance(house, Matrix4())}, nullptr), 0);
    const QSharedPointer<Mesh> back = readFile(path);
    // Exact equality works because six digits are enough for the house's coordinates.
    EXPECT_EQ(back->vertices, house->vertices);
    EXPECT_EQ(back->indices, house->indices);
    EXPECT_EQ(parser.save(dir.path("house.stl"), {MeshInstance(house, Matrix4())}, nullptr), -1);
    // A missing folder is not created; the save fails.
    EXPECT_EQ(
        parser.save(dir.path("no/folder/house.obj"), {MeshInstance(house, Matrix4())}, nullptr),
        -1);
}
