// The Skeinforge back-end on two extruders, where one extruder's program lays no layer: when
// every model it was handed is too thin for its beads, the job is refused as the print check
// refuses a model left out, naming the models; a program that fails otherwise keeps its error.

#include "EngineTestUtil.h"
#include "engine/EngineFolder.h"
#include "engine/Slicer.h"
#include "scene/interface/ManagerFactory.h"
#include "scene/interface/ModelManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A stand-in for the program's interpreter: the left extruder's run (its model file is the last
// argument) writes report to standard error and exits with code; every other run succeeds.
std::string leftFails(const TestDir& dir, int code, const std::string& report) {
    const std::string said = dir.write("report.txt", "skeinforge: " + report + "\n");
    return fakeProgram(dir, "interpreter.sh",
                       "for a in \"$@\"; do last=\"$a\"; done\n"
                       "case \"$last\" in *SkfTemp1*) cat '" +
                           said + "' >&2; exit " + std::to_string(code) + ";; esac\nexit 0");
}

TEST(SkfThinModels, ALeftProgramWithoutLayersNamesTheModelsTooThinForIt) {
    TestDir dir;
    graph::ManagerFactory factory;
    graph::ModelManager* models = factory.createModelManager();
    const std::string cube = dir.write("cube.stl", boxStl(-15, -5, 0, -5, 5, 10));
    const std::string rod = dir.write("rod.stl", boxStl(5, 0, 0, 5.3, 0.3, 10));
    const std::string block = dir.write("block.stl", boxStl(5, 0, 0, 15, 10, 4));
    const int left = 1;
    const auto load = [&](const std::string& path, bool onLeft) {
        graph::MeshId* id = models->loadModel(QString::fromStdString(path), nullptr, nullptr);
        EXPECT_NE(id, nullptr) << path;
        if (id && onLeft)
            models->setExtruder(id, &left);
        return id;
    };
    graph::MeshId* right = load(cube, false);
    graph::MeshId* thin = load(rod, true);
    graph::MeshId* thick = load(block, true);
    ASSERT_TRUE(right && thin && thick);
    const std::string noLayer = "slic3r's G-code holds no layer";
    const struct {
        const char* what;
        graph::MeshId* leftModel;
        int exitCode;
        std::string report;
        int code;                    // of the request
        std::vector<const char*> in; // the parts of the failure's words
    } cases[] = {
        {"a rod the program leaves out",
         thin,
         5,
         noLayer,
         2,
         {"the model rod.stl at X 5.0 to 5.3, Y 0.0 to 0.3 is not printed at all: it is too thin "
          "for the program's beads (0.90 cubic mm of solid in all), and the program left it out",
          "T1 (the left extruder) lays no bead at all"}},
        {"a block the program leaves out", thick, 5, noLayer, 4, {"holds no layer"}},
        {"a rod, and the program fails otherwise",
         thin,
         5,
         "slic3r failed with exit code 3",
         4,
         {"slic3r failed with exit code 3"}},
        {"a rod, and the program ends with another code",
         thin,
         3,
         noLayer,
         4,
         {"exited with code 3"}},
    };
    for (const auto& c : cases) {
        SliceParam param;
        param.engine = engine::engineFolderParam(0, QString(ULM_BINARY_DIR) + "/bin/engine",
                                                 QString::fromStdString(dir.path("work")));
        param.engine.interpreter = QString::fromStdString(leftFails(dir, c.exitCode, c.report));
        param.leftTemp = 220;
        std::unique_ptr<engine::Slicer> slicer(engine::createSlicer());
        const QString out = QString::fromStdString(dir.path("job.gx"));
        const int result =
            slicer->slice(out, {right, c.leftModel}, &param, nullptr, nullptr, nullptr);
        EXPECT_EQ(result, c.code) << c.what;
        const std::string failure = slicer->failure().toStdString();
        for (const char* words : c.in)
            EXPECT_NE(failure.find(words), std::string::npos) << c.what << ": " << failure;
        EXPECT_FALSE(QFile::exists(out)) << c.what;
    }
    factory.destroyModelManager(models);
}

} // namespace
