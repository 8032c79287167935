/*
 * Loading, saving and refusing models are tested here through real files in a temporary folder.
 * Inputs are copied or written there under chosen names, and saved models are mostly loaded back,
 * so that counts, boxes and bytes can be compared. The save results fall into three kinds: 0 for
 * success or nothing to do, -1 for a format that is refused, and 1 for a write that failed. A load
 * gives null on failure.
 */
#include "geometry/GcodeParser.h"
#include "geometry/Mesh.h"
#include "geometry/ModelFileIo.h"
#include "geometry/ModelLoader.h"

#include "FileLimitTestUtil.h"
#include "MeshTestUtil.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The copy gets a name of the test's choosing, so one data file can serve under different
// suffixes. QFile::copy does not overwrite, so a name works once per folder. A failed copy is
// recorded, but the path is returned all the same.
std::string copyOf(const TestDir& dir, const std::string& dataName, const std::string& name) {
    const std::string path = dir.path(name);
    EXPECT_TRUE(
        QFile::copy(QString::fromStdString(testDataPath(dataName)), QString::fromStdString(path)));
    return path;
}

bool exists(const std::string& path) {
    return QFileInfo::exists(QString::fromStdString(path));
}

// Progress callback; user must point to an int. Only reports of exactly 100 count, so a load that
// announced its end twice would give 2.
void countCalls(int percent, void* user) {
    if (percent == 100)
        ++*static_cast<int*>(user);
}

} // namespace

TEST(ModelLoader, LoadsBySuffixInAnyCaseWithBoxAndNoListsWithoutAContext) {
    TestDir dir;
    const struct {
        std::string path;
        BoundingBox box;
        // Triangles after polygons are split: 6 * 2 = 12 for the cube, 2 * 3 + 5 * 2 = 16 for the
        // house with its two pentagon ends.
        uint32_t faces;
    } cases[] = {
        {copyOf(dir, "stl_cube_upper_crlf.stl", "CUBE.STL"), {Vec3(0, 0, 0), Vec3(20, 20, 20)}, 12},
        {copyOf(dir, "obj_house_crlf.obj", "house.Obj"), {Vec3(0, 0, 0), Vec3(20, 20, 30)}, 16},
    };
    for (const auto& c : cases) {
        int finished = 0;
        const QSharedPointer<Mesh> mesh = ModelLoader::load(c.path, countCalls, &finished);
        ASSERT_TRUE(mesh) << c.path;
        EXPECT_EQ(mesh->name, c.path);
        EXPECT_EQ(mesh->faceCount(), c.faces);
        // Exact comparison is possible because the expected corners are small whole numbers, which
        // a float holds without rounding.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(mesh->box.min[i], c.box.min[i]);
            EXPECT_EQ(mesh->box.max[i], c.box.max[i]);
        }
        EXPECT_TRUE(mesh->displayLists.empty());
        EXPECT_EQ(finished, 1);
    }
}

// No path may come back as an empty mesh that looks loaded.
TEST(ModelLoader, UnreadableUnknownOrEmptyFilesGiveNull) {
    TestDir dir;
    // cube.stlx holds a good model, so only its suffix can make it fail. The two nofaces files are
    // the reverse: known suffix, readable text, but no triangle. dir.path("") is the folder
    // itself.
    const std::string paths[] = {
        copyOf(dir, "stl_cube_upper_crlf.stl", "cube.stlx"),
        dir.write("noext", "solid x\n"),
        dir.write("empty.stl", ""),
        dir.write("nofaces.stl", "solid x\nendsolid x\n"),
        dir.write("nofaces.obj", "v 1 2 3\nv 4 5 6\n"),
        dir.path("missing.obj"),
        dir.path(""),
        "",
    };
    for (const std::string& path : paths)
        EXPECT_FALSE(ModelLoader::load(path, nullptr, nullptr)) << path;
}

// A FIFO would block the open for ever, waiting for a writer: it and a folder are refused at
// once, with the cause, by every reader.
TEST(ModelLoader, NoReaderOpensWhatIsNotARegularFile) {
    TestDir dir;
    // The owner may read and write, so a refusal must come from the file's type and not from its
    // access rights.
    for (const char* name : {"x.stl", "x.obj", "x.gcode", "x.gx"})
        ASSERT_EQ(mkfifo(dir.path(name).c_str(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.path("folder.stl"))));
    const struct {
        std::string name;
        const char* cause;
    } cases[] = {{"x.stl", "Not A Regular File"},
                 {"x.obj", "Not A Regular File"},
                 {"x.gcode", "Not A Regular File"},
                 {"x.gx", "Not A Regular File"},
                 {"folder.stl", "Is A Directory"}};
    for (const auto& c : cases) {
        // The same path goes through three entries, each with its own sign of failure: ModelInput
        // gives false and a cause, ModelLoader null, GcodeParser -1.
        const std::string path = dir.path(c.name);
        ModelInput input;
        EXPECT_FALSE(input.openFile(path)) << c.name;
        EXPECT_EQ(input.error(), c.cause) << c.name;
        EXPECT_FALSE(ModelLoader::load(path, nullptr, nullptr)) << c.name;
        std::vector<GcodePoint> points;
        EXPECT_EQ(GcodeParser(path).load(points, nullptr, nullptr), -1) << c.name;
    }
}

TEST(ModelLoader, SavesStlAndObjThatLoadBack) {
    TestDir dir;
    const QSharedPointer<Mesh> house =
        ModelLoader::load(testDataPath("obj_house_crlf.obj"), nullptr, nullptr);
    ASSERT_TRUE(house);
    const MeshInstanceList list = {MeshInstance(house, Matrix4())};
    const struct {
        const char* name;
        bool binary;
    } cases[] = {{"a.stl", true}, {"b.stl", false}, {"c.obj", true}};
    for (const auto& c : cases) {
        const std::string path = dir.path(c.name);
        ASSERT_EQ(ModelLoader::save(path, list, c.binary, nullptr, nullptr), 0) << c.name;
        const QSharedPointer<Mesh> back = ModelLoader::load(path, nullptr, nullptr);
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(back->faceCount(), house->faceCount()) << c.name;
        // STL repeats the corners of every facet, 16 * 3 = 48 for the house. Getting its 10
        // vertices back therefore also needs equal corners to be merged on loading.
        EXPECT_EQ(back->vertexCount(), house->vertexCount()) << c.name;
        EXPECT_EQ(back->box.max.z, 30.0f) << c.name;
    }
    const std::string pressed = dir.path("pressed.stl");
    // The house is 30 high and 20 is passed in. The expected top, 20 + 10 * 20 / 30 = 26.667, lies
    // between the two, so the model is neither cut off at 20 nor left as it was.
    ASSERT_EQ(ModelLoader::savePressed(pressed, list, 20.0f, house->box, true, nullptr, nullptr),
              0);
    const QSharedPointer<Mesh> back = ModelLoader::load(pressed, nullptr, nullptr);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->box.max.z, 20 + 10 * 20 / 30.0, 1e-4);
}

TEST(ModelLoader, SaveRefusesWhatItCannotWrite) {
    TestDir dir;
    const QSharedPointer<Mesh> cube =
        ModelLoader::load(testDataPath("stl_cube_upper_crlf.stl"), nullptr, nullptr);
    ASSERT_TRUE(cube);
    const MeshInstanceList list = {MeshInstance(cube, Matrix4())};
    const BoundingBox& box = cube->box;
    // An empty list or an empty path means there is nothing to do: the result is 0, yet no file
    // appears.
    EXPECT_EQ(ModelLoader::save(dir.path("none.stl"), {}, true, nullptr, nullptr), 0);
    EXPECT_EQ(ModelLoader::save("", list, true, nullptr, nullptr), 0);
    EXPECT_FALSE(exists(dir.path("none.stl")));
    EXPECT_EQ(ModelLoader::save(dir.path("cube.ply"), list, true, nullptr, nullptr), -1);
    // Pressed output is refused for OBJ, although the plain save writes that format.
    EXPECT_EQ(ModelLoader::savePressed(dir.path("cube.obj"), list, 5, box, true, nullptr, nullptr),
              -1);
    EXPECT_EQ(ModelLoader::savePressed(dir.path("cube.ply"), list, 5, box, true, nullptr, nullptr),
              -1);
    EXPECT_EQ(ModelLoader::savePressed(dir.path("none.stl"), {}, 5, box, true, nullptr, nullptr),
              0);
    // A refused or empty save must not leave even an empty file behind.
    for (const char* name : {"cube.ply", "cube.obj", "none.stl"})
        EXPECT_FALSE(exists(dir.path(name))) << name;
}

// A failed export must neither pass for a written file nor cost the user the old one.
TEST(ModelLoader, FailedSaveKeepsTheOldFileByteForByte) {
    QSharedPointer<Mesh> strip(new Mesh("strip"));
    // As binary STL these faces take 84 + 50 * 1000 = 50084 bytes, so the write breaks off well
    // after it has begun.
    for (int i = 0; i < 1000; ++i)
        meshtest::addFace(*strip, Vec3(i, 0, 0), Vec3(i + 1, 0, 0), Vec3(i, 1, 0));
    const MeshInstanceList list = {MeshInstance(strip, Matrix4())};
    const struct {
        const char* name;
        bool binary;
    } cases[] = {{"binary.stl", true}, {"ascii.stl", false}, {"model.obj", false}};
    for (const auto& c : cases) {
        // A new folder for each case, so that the listings below can expect exactly one name.
        TestDir dir;
        const std::string old = std::string("old ") + c.name + "\n";
        const std::string path = dir.write(c.name, old);
        // Every format needs far more than the limit for 1000 faces.
        EXPECT_EQ(
            writeWithFileSizeLimit(
                4096, [&] { return ModelLoader::save(path, list, c.binary, nullptr, nullptr); }),
            1)
            << c.name;
        // Equal bytes show that the old file was not truncated or partly overwritten; the listing
        // after it shows that no partial file stayed beside it.
        EXPECT_EQ(readBytes(path), old) << c.name;
        EXPECT_EQ(folderEntries(dir.path("")), QStringList{c.name}) << c.name;

        // The same save without the limit replaces the file and leaves nothing beside it.
        ASSERT_EQ(ModelLoader::save(path, list, c.binary, nullptr, nullptr), 0) << c.name;
        const QSharedPointer<Mesh> back = ModelLoader::load(path, nullptr, nullptr);
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(back->faceCount(), 1000u) << c.name;
        EXPECT_EQ(folderEntries(dir.path("")), QStringList{c.name}) << c.name;

        // A folder that may not be written to.
        ASSERT_EQ(chmod(dir.path("").c_str(), 0555), 0);
        // The file now holds the saved model and no longer the old text, so the bytes to compare
        // with are read afresh.
        const std::string before = readBytes(path);
        // The superuser may write regardless of the folder's mode, so the save has to run without
        // those rights. For STL the flipped flag selects the other encoding, so a write that got
        // through would change the bytes.
        EXPECT_EQ(writeUnprivileged(
                      [&] { return ModelLoader::save(path, list, !c.binary, nullptr, nullptr); }),
                  1)
            << c.name;
        EXPECT_EQ(readBytes(path), before) << c.name;
        EXPECT_EQ(folderEntries(dir.path("")), QStringList{c.name}) << c.name;
        // Removing a file needs write permission on its folder, so the permission is put back
        // before the folder is cleared away.
        ASSERT_EQ(chmod(dir.path("").c_str(), 0755), 0);
    }
}
