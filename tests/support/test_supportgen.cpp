// Runs the supportgen program on a model file and reads what it prints and writes.

#include "SupportTestUtil.h"
#include "TestFiles.h"
#include "geometry/MeshInstance.h"
#include "geometry/ModelLoader.h"
#include "scene/SupportNode.h"
#include "scene/interface/SupportParam.h"
#include "support/SupportGenerator.h"
#include "support/SupportSliceData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>

using namespace supporttest;

namespace {

// Checks the command-line program from the outside, as a child process started through the shell.
// A test writes a model file into its own temporary directory, runs the program on it and turns
// the printed text into Line records. The same file also goes through the generator inside the
// test process, giving a second list of Line records that must match the first, index by index.
// Further runs check the lifted placement, and the exit code and messages for input that is
// refused.
const std::string kProgram = ULM_BINARY_DIR "/tools/supportgen/supportgen";

struct ToolRun {
    int exitCode;
    std::string out;
    std::string err;
};

// The shell splits arguments at spaces, so one string can carry several options, and paths in it
// must hold no spaces. A second run in the same directory overwrites both output files; earlier
// results stay valid because their text has already been read into strings.
ToolRun runSupportgen(const TestDir& dir, const std::string& arguments) {
    const std::string out = dir.path("stdout.txt");
    const std::string err = dir.path("stderr.txt");
    const int status =
        std::system((kProgram + " " + arguments + " > " + out + " 2> " + err).c_str());
    // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512
    // and is unpacked here. An end by signal becomes -1, which matches no expected code.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readBytes(out), readBytes(err)};
}

// parent is an index into the same list, or -1 for a column that ends on no other. The points run
// from the upper end down, so front() is the top and back() the foot.
struct Line {
    int id;
    int parent;
    std::vector<Vec3> points;
};

// One column per line: id, parent, then x y z triples.
std::vector<Line> parseColumns(const std::string& text) {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row)) {
        std::istringstream fields(row);
        Line line;
        EXPECT_TRUE(fields >> line.id >> line.parent) << row;
        std::vector<float> numbers;
        float v;
        while (fields >> v)
            numbers.push_back(v);
        // Reading stops at the end of the row or at text that is no number; only the first sets
        // eof, so stray text fails here.
        EXPECT_TRUE(fields.eof()) << row;
        EXPECT_EQ(numbers.size() % 3, 0u) << row;
        EXPECT_GE(numbers.size(), 6u) << row;
        // The bound leaves out an incomplete triple: with 7 numbers, i takes 0 and 3, and the
        // seventh is dropped.
        for (size_t i = 0; i + 2 < numbers.size(); i += 3)
            line.points.emplace_back(numbers[i], numbers[i + 1], numbers[i + 2]);
        lines.push_back(line);
    }
    return lines;
}

// The bridge, away from the plate's centre and above it, as a binary STL.
std::string writeModel(const TestDir& dir) {
    const QSharedPointer<FaceModel> model = bridgeModel();
    model->translate(Vec3(30, -20, 7));
    const std::string path = dir.path("bridge.stl");
    EXPECT_EQ(ModelLoader::save(path, {MeshInstance(model->getMesh(), model->getMatrix())}, true,
                                nullptr, nullptr),
              0);
    return path;
}

// The same columns generated here, for the model placed as supportgen places it.
std::vector<Line> generatedHere(const std::string& path) {
    // GoogleTest allows one stdout capture at a time, so this one has to end before the caller
    // starts its own.
    testing::internal::CaptureStdout();
    const auto model = QSharedPointer<FaceModel>::create(ModelLoader::load(path, nullptr, nullptr));
    const BoundingBox& box = model->getBoundingBox();
    // The offset is computed in full before the model moves; a box with min.z at 7 gives a shift
    // of -7.
    model->translate(Vec3(-box.center().x, -box.center().y, -box.min.z));
    const SupportParam param;
    std::vector<QSharedPointer<SupportNode>> roots;
    EXPECT_EQ(SupportGenerator().generateSupport({model}, &param, &roots, nullptr, nullptr), 0);
    testing::internal::GetCapturedStdout();
    SupportSliceData::instance().clear();
    std::vector<Line> lines;
    for (const FlatColumn& c : flattenTrees(roots))
        lines.push_back({static_cast<int>(lines.size()), c.parent, c.node->getPoints()});
    return lines;
}

TEST(Supportgen, PrintsEveryColumnOfTheModelPlacedOnThePlate) {
    TestDir dir;
    const std::string model = writeModel(dir);
    const std::string placed = dir.path("placed.stl");
    const ToolRun run = runSupportgen(dir, model + " --placed " + placed);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Slice Time:"), std::string::npos);
    EXPECT_NE(run.err.find("progress: 100%"), std::string::npos);

    const std::vector<Line> lines = parseColumns(run.out);
    ASSERT_FALSE(lines.empty());
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        EXPECT_EQ(line.id, static_cast<int>(i));
        // A parent is printed before the columns standing on it. This stops the test before a bad
        // parent is used as an index below.
        ASSERT_TRUE(line.parent >= -1 && line.parent < line.id) << line.id;
        if (line.parent >= 0) {
            EXPECT_NEAR(Vec3::distance(line.points.back(), lines[line.parent].points.front()), 0,
                        2e-3f);
        }
        for (size_t k = 1; k < line.points.size(); ++k)
            EXPECT_LE(line.points[k].z, line.points[k - 1].z) << "from the upper end down";
    }

    // The same supports as a generation here, to the printed precision.
    const std::vector<Line> here = generatedHere(model);
    ASSERT_EQ(here.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(here[i].parent, lines[i].parent);
        ASSERT_EQ(here[i].points.size(), lines[i].points.size());
        for (size_t k = 0; k < lines[i].points.size(); ++k)
            EXPECT_NEAR(Vec3::distance(here[i].points[k], lines[i].points[k]), 0, 2e-3f);
    }

    // The placed model: centred on the plate, standing on it.
    testing::internal::CaptureStdout();
    const QSharedPointer<Mesh> mesh = ModelLoader::load(placed, nullptr, nullptr);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(mesh);
    EXPECT_NEAR(mesh->boundingBox().center().x, 0, 1e-4f);
    EXPECT_NEAR(mesh->boundingBox().center().y, 0, 1e-4f);
    EXPECT_NEAR(mesh->boundingBox().min.z, 0, 1e-4f);
}

TEST(Supportgen, LiftsTheModelAndRefusesBadInput) {
    TestDir dir;
    const std::string model = writeModel(dir);
    const ToolRun lifted = runSupportgen(dir, model + " --lift 5");
    ASSERT_EQ(lifted.exitCode, 0) << lifted.err;
    // The columns no other column stands on start at contact points on the lifted model.
    const std::vector<Line> lines = parseColumns(lifted.out);
    ASSERT_FALSE(lines.empty());
    // Marks the columns that others stand on. With parents -1, 0, 0 only column 0 is marked, and
    // columns 1 and 2 have their tops checked against the lift height.
    std::vector<bool> carries(lines.size(), false);
    for (const Line& line : lines) {
        if (line.parent >= 0) {
            carries[line.parent] = true;
        } else {
            EXPECT_FLOAT_EQ(line.points.back().z, 0.0f);
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!carries[i]) {
            EXPECT_GE(lines[i].points.front().z, 5.0f) << i;
        }
    }

    // Code 2 goes with a faulty command line, such as no model, two models or --lift without a
    // value; code 1 with a well-formed one whose file does not exist.
    const struct {
        std::string arguments;
        int exitCode;
    } refusals[] = {
        {"", 2},
        {model + " --lift", 2},
        {model + " --lift -1", 2},
        {model + " --size 3", 2},
        {model + " " + model, 2},
        {dir.path("missing.stl"), 1},
    };
    for (const auto& r : refusals) {
        const ToolRun run = runSupportgen(dir, r.arguments);
        EXPECT_EQ(run.exitCode, r.exitCode) << r.arguments;
        EXPECT_EQ(run.out, "") << r.arguments;
        EXPECT_NE(run.err.find("supportgen: "), std::string::npos) << r.arguments;
    }
}

} // namespace
