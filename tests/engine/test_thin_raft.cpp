// Thin models keep their height on every engine: a 0.2 mm disk and a 0.4 mm plate print on the
// plate without a raft, and with a raft either on the raft or not at all. The installed slic3r
// makes no raft under a model of one layer and printed it in the air; the Skeinforge program
// used to stretch it. Either passed for done.

#include "EngineTestUtil.h"
#include "engine/EngineFolder.h"
#include "engine/Slicer.h"
#include "scene/interface/ManagerFactory.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

// The heights of the extruding moves of a file, in the order of the file's own parser.
std::set<float> extrudedHeights(const std::string& path) {
    const std::vector<GcodePoint> points = readPath(path);
    std::set<float> heights;
    for (size_t i = 1; i < points.size(); ++i) {
        if (points[i].extruderCode == points[i - 1].extruderCode &&
            points[i].extrusion > points[i - 1].extrusion + 1e-6)
            heights.insert(points[i].z);
    }
    return heights;
}

TEST(ThinRaft, ThinModelsKeepTheirHeightOrFail) {
    TestDir dir;
    graph::ManagerFactory factory;
    graph::ModelManager* models = factory.createModelManager();
    const struct {
        const char* name;
        float height;
    } shapes[] = {{"disk", 0.2f}, {"plate", 0.4f}};
    for (const auto& shape : shapes) {
        const std::string stl =
            dir.write(std::string(shape.name) + ".stl", boxStl(-5, -5, 0, 5, 5, shape.height));
        graph::MeshId* id = models->loadModel(QString::fromStdString(stl), nullptr, nullptr);
        ASSERT_NE(id, nullptr);
        for (int engineNumber : {0, 1, 2}) {
            for (int raft : {0, 1}) {
                std::ostringstream what;
                what << shape.name << ", engine " << engineNumber << (raft ? ", raft" : "");
                SliceParam param;
                param.raft = raft;
                param.engine =
                    engine::engineFolderParam(engineNumber, QString(ULM_BINARY_DIR) + "/bin/engine",
                                              QString::fromStdString(dir.path("work")));
                // A file of an earlier slice stands at the output path.
                const QString out = QString::fromStdString(dir.write("thin.gcode", "earlier\n"));
                std::unique_ptr<engine::Slicer> slicer(engine::createSlicer());
                const int result = slicer->slice(out, {id}, &param, nullptr, nullptr, nullptr);
                if (raft && result != 0) {
                    // No raft could be made: the request fails and the earlier file stays.
                    EXPECT_EQ(result == 2 || result == 4, true) << what.str() << ": " << result;
                    EXPECT_EQ(readBytes(out.toStdString()), "earlier\n") << what.str();
                    continue;
                }
                ASSERT_EQ(result, 0) << what.str();
                const std::set<float> heights = extrudedHeights(out.toStdString());
                ASSERT_FALSE(heights.empty()) << what.str();
                // The first layer lies on the plate, or on the raft's first layer.
                EXPECT_LT(*heights.begin(), 0.45f) << what.str();
                // The model keeps its height: one or two layers above the plate or the raft.
                const float top = *heights.rbegin();
                if (raft)
                    EXPECT_LT(top, shape.height + 2.0f) << what.str();
                else
                    EXPECT_LT(top, shape.height + 0.35f) << what.str();
                EXPECT_GE(top, shape.height - 0.01f) << what.str();
            }
        }
    }
    factory.destroyModelManager(models);
}

} // namespace
