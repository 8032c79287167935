/*
 * Saves meshes with StlParser and judges the result in two ways: by the bytes of the file, and by
 * reading it back with the same parser and comparing meshes. The cube is itself read from the test
 * data, so the tests that use it rely on the reader working. Output goes into a TestDir, and the
 * last test covers an empty list, a refused extension and targets that cannot take the data.
 */
#include "geometry/Mesh.h"
#include "geometry/StlParser.h"

#include "DecimalCommaLocale.h"
#include "TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QSharedPointer<Mesh> readStl(const std::string& path) {
    QSharedPointer<Mesh> mesh;
    EXPECT_EQ(StlParser(nullptr).load(mesh, path, nullptr), 0) << path;
    return mesh;
}

QSharedPointer<Mesh> cube() {
    return readStl(testDataPath("stl_cube_solid_header.stl"));
}

float maxZ(const Mesh& mesh) {
    float z = -1e30f;
    for (size_t i = 2; i < mesh.vertices.size(); i += 3)
        z = std::max(z, mesh.vertices[i]);
    return z;
}

} // namespace

TEST(StlWrite, AsciiIsCrlfWithSixSignificantDigitsInAnyLocale) {
    QSharedPointer<Mesh> mesh(new Mesh("one"));
    // No faceNormals are set, so the normal is taken from the corners. With the edges from the
    // first corner, its y is 0 * -1.2345e-5 - 10 * 0, a negative zero, which the text keeps as -0.
    // Six digits round 123.4567 to 123.457.
    mesh->vertices = {1.2345e-5f, 0, 0, 10, 0, 0, 0, 123.4567f, 0};
    mesh->indices = {0, 1, 2};
    TestDir dir;
    const std::string path = dir.path("one.stl");
    const DecimalCommaLocale comma;
    ASSERT_TRUE(comma.ok()) << "needs the " << DecimalCommaLocale::kName << " locale";
    ASSERT_EQ(StlParser(nullptr).save(
                  path, {MeshInstance(mesh, Matrix4::translation(Vec3(0, 0, 3)))}, false, nullptr),
              0);
    EXPECT_EQ(readBytes(path), "solid Quenbrisol_EXPORT_STL\r\n"
                               "  facet normal 0 -0 1\r\n"
                               "    outer loop\r\n"
                               "      vertex 1.2345e-05 0 3\r\n"
                               "      vertex 10 0 3\r\n"
                               "      vertex 0 123.457 3\r\n"
                               "    endloop\r\n"
                               "  endfacet\r\n"
                               "endsolid Quenbrisol_EXPORT_STL\r\n");
}

TEST(StlWrite, BinaryHoldsEveryInstanceInWorldCoordinates) {
    const QSharedPointer<Mesh> mesh = cube();
    TestDir dir;
    const std::string path = dir.path("two.stl");
    // The default-built instance in the middle must add nothing: 24 triangles are two cubes of 12.
    const MeshInstanceList list = {MeshInstance(mesh, Matrix4::translation(Vec3(0, 0, 0))),
                                   MeshInstance(),
                                   MeshInstance(mesh, Matrix4::translation(Vec3(100, 0, 5)))};
    ASSERT_EQ(StlParser(nullptr).save(path, list, true, nullptr), 0);

    const std::string bytes = readBytes(path);
    ASSERT_EQ(bytes.size(), 84u + 50u * 24u);
    EXPECT_EQ(bytes.compare(0, 25, "quenbrisol stl export: %1"), 0);
    // strlen stops at the first zero byte, so exactly 17 characters follow the prefix checked
    // above.
    EXPECT_EQ(std::strlen(bytes.c_str()), 25u + 17u);
    uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    EXPECT_EQ(count, 24u);

    const QSharedPointer<Mesh> back = readStl(path);
    ASSERT_EQ(back->faceCount(), 24u);
    // The cubes stand 80 apart, so no corners weld between them and 2 * 8 vertices remain.
    EXPECT_EQ(back->vertexCount(), 16u);
    back->updateBoundingBox();
    EXPECT_EQ(back->box.min.x, 0.0f);
    EXPECT_EQ(back->box.max.x, 120.0f);
    EXPECT_EQ(back->box.max.z, 25.0f);
    // A translation leaves normals alone, and f % 12 finds the source face in either copy, which
    // needs instances and faces to be written in order.
    for (uint32_t f = 0; f < 24; ++f)
        EXPECT_EQ(back->faceNormal(f).x, mesh->faceNormal(f % 12).x);
}

TEST(StlWrite, AsciiRoundTripGivesTheSameMesh) {
    const QSharedPointer<Mesh> mesh = cube();
    TestDir dir;
    const std::string path = dir.path("cube.STL");
    ASSERT_EQ(StlParser(nullptr).save(path, {MeshInstance(mesh, Matrix4())}, false, nullptr), 0);
    const QSharedPointer<Mesh> back = readStl(path);
    // Exact equality can be asked for because 0 and 20 survive six-digit text unchanged.
    EXPECT_EQ(back->vertices, mesh->vertices);
    EXPECT_EQ(back->indices, mesh->indices);
    EXPECT_EQ(back->faceNormals, mesh->faceNormals);
}

TEST(StlWrite, PressSqueezesOnlyWhatIsAboveTheCut) {
    const QSharedPointer<Mesh> mesh = cube();
    const BoundingBox box(Vec3(0, 0, 0), Vec3(20, 20, 20));
    TestDir dir;
    for (bool binary : {false, true}) {
        const std::string path = dir.path(binary ? "b.stl" : "a.stl");
        ASSERT_EQ(StlParser(nullptr).savePressed(path, {MeshInstance(mesh, Matrix4())}, 10.0f, box,
                                                 binary, nullptr),
                  0);
        const QSharedPointer<Mesh> back = readStl(path);
        // The cut is at 10: the 10 above it shrink to 5, hence 10 + 5 = 15, while the base at 0
        // stays.
        EXPECT_EQ(maxZ(*back), 15.0f);
        back->updateBoundingBox();
        EXPECT_EQ(back->box.min.z, 0.0f);
        if (binary) {
            EXPECT_EQ(readBytes(path).compare(0, 23, "quenbrisol stl export:2"), 0);
        }
    }
    Vec3 low(0, 0, 10);
    EXPECT_FALSE(ZPress(10.0f, box).apply(low));
    EXPECT_EQ(low.z, 10.0f);
}

TEST(StlWrite, NothingToWriteAndUnwritableTargets) {
    const QSharedPointer<Mesh> mesh = cube();
    const MeshInstanceList list = {MeshInstance(mesh, Matrix4())};
    TestDir dir;
    StlParser parser(nullptr);
    EXPECT_EQ(parser.save(dir.path("empty.stl"), {}, true, nullptr), 0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir.path("empty.stl"))));
    EXPECT_EQ(parser.save(dir.path("cube.obj"), list, true, nullptr), -1);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir.path("cube.obj"))));
    EXPECT_EQ(parser.save(dir.path("no/such/folder/cube.stl"), list, false, nullptr), -1);
    // A full disk must not pass for a written file.
    const std::string full = dir.path("full.stl");
    // On Linux every write to /dev/full fails for lack of space. A small file may stay in a buffer
    // until flush or close, so the error has to be noticed there too.
    ASSERT_EQ(symlink("/dev/full", full.c_str()), 0);
    EXPECT_EQ(parser.save(full, list, false, nullptr), -1);
    EXPECT_EQ(parser.save(full, list, true, nullptr), -1);
}
