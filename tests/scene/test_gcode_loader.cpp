/*
 * Loads G-code through ModelLoader from files written on the spot and from one sliced sample, and
 * checks where the statistics come from and how the moves are split into layers. The mode passed
 * to the loader decides between the header of a ".gx" file and an estimate. The expected estimate
 * is obtained by running GcodeParser and GcodeStats directly on the same file, so loader and model
 * are compared with the parts they should agree with.
 */
#include "geometry/GcodeParser.h"
#include "geometry/GcodeStats.h"
#include "geometry/GxHeader.h"
#include "geometry/ModelLoader.h"
#include "scene/GcodeModel.h"

#include "TestFiles.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

const char* const kGcode = "G1 X0 Y0 Z0.2 F3000 E0\nG1 X100 E5\nG1 X100 Y50 E7.5\n";

// A ".gx" file without thumbnails whose header claims 90 minutes, 2 m right and 3 m left.
std::string gxBytes() {
    // The header counts seconds and millimetres, while the model answers in minutes and metres:
    // 5400 becomes 90, and 2000 becomes 2. The bytes are copied as a range, so zero bytes in the
    // header do not cut the string short.
    GxHeader header;
    header.printTime = 90 * 60;
    header.rightMaterial = 2000;
    header.leftMaterial = 3000;
    const GxHeader::Bytes bytes = header.toBytes();
    return std::string(bytes.begin(), bytes.end()) + kGcode;
}

// Takes ownership of the raw pointer the loader returns; a failed load becomes an empty
// unique_ptr.
std::unique_ptr<GcodeModel> load(const std::string& path, int mode) {
    return std::unique_ptr<GcodeModel>(ModelLoader::loadGcode(path, nullptr, nullptr, &mode));
}

} // namespace

TEST(GcodeLoader, UsesTheHeaderOrTheEstimateByMode) {
    TestDir dir;
    const std::string gx = dir.write("job.gx", gxBytes());
    const std::string gcode = dir.write("job.gcode", kGcode);
    std::vector<GcodePoint> points;
    ASSERT_EQ(GcodeParser(gcode).load(points, nullptr, nullptr), 0);
    const GcodeStats estimate(points);
    // A zero estimate would make the comparisons below pass for a model that computed nothing.
    ASSERT_GT(estimate.printTime(), 0.0f);

    struct ModeCase {
        std::string path;
        int mode;
        bool header;
    };
    // Modes 0 and 2 take the header when there is one. Without it, mode 2 estimates and mode 0
    // leaves the figures at zero. Mode 1 estimates even for a ".gx" file, and so does the unknown
    // mode 7.
    const ModeCase cases[] = {{gx, 2, true},  {gcode, 2, false}, {gx, 0, true},
                              {gx, 1, false}, {gcode, 0, false}, {gx, 7, false}};
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.path + " mode " + std::to_string(c.mode));
        const std::unique_ptr<GcodeModel> model = load(c.path, c.mode);
        ASSERT_NE(model, nullptr);
        if (c.header) {
            EXPECT_EQ(model->printTime(), 90.0f);
            EXPECT_FLOAT_EQ(model->material(2), 2.0f);
            EXPECT_FLOAT_EQ(model->material(1), 3.0f);
        } else if (c.mode == 0) {
            EXPECT_EQ(model->printTime(), 0.0f);
            EXPECT_EQ(model->material(2), 0.0f);
        } else {
            EXPECT_FLOAT_EQ(model->printTime(), estimate.printTime());
            // The path ends at E7.5, so 7.5 mm of filament are reported as 0.0075 m for extruder
            // 2.
            EXPECT_FLOAT_EQ(model->material(2), 0.0075f);
        }
    }
    // Without a mode the loader estimates.
    const std::unique_ptr<GcodeModel> noMode(ModelLoader::loadGcode(gx, nullptr, nullptr, nullptr));
    ASSERT_NE(noMode, nullptr);
    EXPECT_FLOAT_EQ(noMode->printTime(), estimate.printTime());
}

TEST(GcodeLoader, GivesNullForUnreadableFiles) {
    TestDir dir;
    // One capture spans the three loads, so each message has to appear at least once among them,
    // not once per file.
    testing::internal::CaptureStdout();
    EXPECT_EQ(load(dir.path("missing.gcode"), 2), nullptr);
    EXPECT_EQ(load(dir.write("empty.gcode", ""), 2), nullptr);
    EXPECT_EQ(load(dir.write("short.gx", "xgcode 1.0\n"), 2), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Fail To Open Gcode File"), std::string::npos);
    EXPECT_NE(out.find("Fail To Load Gcode File"), std::string::npos);
}

TEST(GcodeLoader, ZHopsOfASlicedFileMakeNoLayers) {
    // Two 5 mm boxes, 3 mm high, sliced with 0.3 mm layers and a 0.4 mm lift on every
    // retraction: ten layers, and every extruding move lies in the layer of its height.
    const std::string path = testDataPath("gcode_zhop_sliced.gcode");
    const std::unique_ptr<GcodeModel> model = load(path, 1);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(10, model->layerCount());
    long long extrusions = 0;
    for (int i = 0; i < model->layerCount(); ++i) {
        const GcodeLayer& layer = model->layers()[i];
        EXPECT_NEAR(0.3f, layer.height(), 1e-4) << "layer " << i;
        for (const GcodeSegment& s : layer.segments()) {
            // Travels are skipped because a lifted one belongs to a layer without lying at its
            // height.
            if (!s.isExtrusion())
                continue;
            ++extrusions;
            EXPECT_NEAR(0.3f * (i + 1), s.end.z, 1e-4) << "layer " << i;
        }
    }
    // Every move that feeds filament at one height is drawn.
    std::vector<GcodePoint> points;
    ASSERT_EQ(0, GcodeParser(path).load(points, nullptr, nullptr));
    long long feeding = 0;
    // Counts from the raw points what the layers should hold. Lifts fail the test for equal z, and
    // filament pushed back at a standstill fails the test for distance, so neither is expected as
    // a drawn extrusion.
    for (size_t k = 1; k < points.size(); ++k) {
        const GcodePoint& a = points[k - 1];
        const GcodePoint& b = points[k];
        feeding += a.z == b.z && b.extrusion > a.extrusion &&
                   Vec3::distance(a.position(), b.position()) > 0.001f;
    }
    // Without a lower bound, two counts of zero would agree as well.
    EXPECT_GT(feeding, 100);
    EXPECT_EQ(feeding, extrusions);
    // The statistics count the hops: 17.2 mm of filament, as the slicer reported.
    EXPECT_NEAR(0.0172f, model->material(2), 0.0001f);
    EXPECT_FLOAT_EQ(GcodeStats(points).printTime(), model->printTime());
}
