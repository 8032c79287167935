// Every tool that extrudes is heated: small models sliced by the three real programs, on one
// extruder or two, with every support choice, and the written file read back as the printer
// runs it. A support or raft sent to an extruder that the start code never heats makes a print
// that fails on the printer while the slicing says done.

#include "EngineTestUtil.h"
#include "ToolManagers.h"
#include "engine/EngineFolder.h"
#include "engine/Slicer.h"
#include "scene/BaseFrame.h"
#include "scene/Scene.h"
#include "scene/interface/SupportParam.h"
#include "support/SupportEditBackendImpl.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

namespace {

// What the printer does with a file: which tools the code heats and how much filament each
// tool pushes along a path while heated or not.
struct ToolUse {
    std::set<int> heated;             // tools heated at some point
    std::map<int, double> pushedHot;  // per tool, mm of filament
    std::map<int, double> pushedCold; // per tool, mm of filament
    std::map<int, int> toolChanges;   // selections of each tool
};

// A word's value in a G-code line ("" when absent).
bool word(const std::vector<std::string>& words, char letter, double* value) {
    for (size_t i = 1; i < words.size(); ++i) {
        if (!words[i].empty() && words[i][0] == letter) {
            *value = std::stod(words[i].substr(1));
            return true;
        }
    }
    return false;
}

ToolUse readToolUse(const std::string& text) {
    ToolUse use;
    std::map<int, bool> hot;
    std::map<int, double> lastE;
    int tool = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find(';'));
        if (line.empty() || line[0] == '(')
            continue;
        std::istringstream split(line);
        std::vector<std::string> words;
        for (std::string w; split >> w;)
            words.push_back(w);
        if (words.empty())
            continue;
        const std::string& cmd = words[0];
        double v = 0;
        if (cmd == "M104" || cmd == "M109") {
            const int t = word(words, 'T', &v) ? static_cast<int>(v) : tool;
            double s = 0;
            hot[t] = word(words, 'S', &s) && s > 0;
            if (hot[t])
                use.heated.insert(t);
        } else if ((cmd == "M108" || cmd == "M135") && word(words, 'T', &v)) {
            tool = static_cast<int>(v);
            ++use.toolChanges[tool];
        } else if (cmd.size() == 2 && cmd[0] == 'T') {
            tool = cmd[1] - '0';
            ++use.toolChanges[tool];
        } else if (cmd == "G92") {
            if (word(words, 'E', &v))
                lastE[tool] = v;
        } else if (cmd == "G1" || cmd == "G0") {
            double x = 0;
            const bool path = word(words, 'X', &x) || word(words, 'Y', &x);
            const struct {
                char letter;
                int tool;
            } axes[] = {{'E', tool}, {'A', 0}, {'B', 1}};
            for (const auto& axis : axes) {
                if (!word(words, axis.letter, &v))
                    continue;
                const double grown = v - lastE[axis.tool];
                lastE[axis.tool] = v;
                if (grown > 0 && path)
                    (hot[axis.tool] ? use.pushedHot : use.pushedCold)[axis.tool] += grown;
            }
        }
    }
    return use;
}

// The printer's code before the first move and after the last, as the file has them.
struct PrinterCode {
    std::string start;
    std::string end;
};

PrinterCode printerCode(const std::string& text) {
    const size_t firstSelect = text.find("M108 T");
    const size_t endStart = text.find("\nM104 S0 T");
    if (firstSelect == std::string::npos || endStart == std::string::npos)
        return {};
    return {text.substr(0, text.find('\n', firstSelect) + 1), text.substr(endStart + 1)};
}

// A column with an arm 3 mm above the plate: whatever makes supports puts some under the arm.
std::string ellStl(float x) {
    std::string ell = boxStl(x, -3, 0, x + 4, 3, 4);
    ell.resize(ell.rfind("endsolid"));
    const std::string arm = boxStl(x + 4, -3, 3, x + 12, 3, 4);
    return ell + arm.substr(arm.find('\n') + 1);
}

class PrintHeat : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m.started());
        Scene::instance()->setBaseFrame(std::make_unique<BaseFrame>(Vec3(230, 150, 150), nullptr));
        SupportEditBackendImpl::install();
    }

    // The models of the setup, placed with their extruders; with scene supports generated.
    std::vector<graph::MeshId*> place(bool right, bool left, bool sceneSupports) {
        for (graph::MeshId* id : placed)
            m.edit->deleteModel(id);
        placed.clear();
        const struct {
            bool used;
            float x;
            int extruder;
        } models[] = {{right, -20, 2}, {left, 8, 1}};
        for (const auto& model : models) {
            if (!model.used)
                continue;
            const std::string path =
                dir.write("ell" + std::to_string(model.extruder) + ".stl", ellStl(model.x));
            graph::MeshId* id = m.models->loadModel(QString::fromStdString(path), nullptr, nullptr);
            EXPECT_TRUE(id && m.edit->addModel(id));
            int extruder = model.extruder;
            m.models->setExtruder(id, &extruder);
            placed.push_back(id);
        }
        if (sceneSupports) {
            const SceneMode mode = SceneMode::SupportEdit;
            m.scene->setSceneMode(&mode, true);
            const SupportParam supportParam;
            EXPECT_TRUE(m.edit->generateSupports(placed, &supportParam, nullptr, nullptr));
            const SceneMode edit = SceneMode::ModelEdit;
            m.scene->setSceneMode(&edit, true);
        }
        return placed;
    }

    TestDir dir;
    ToolManagers m{ToolManagers::Scene | ToolManagers::Models | ToolManagers::Edit};
    std::vector<graph::MeshId*> placed;
};

// Also: the three engines begin and end the same one-extruder job with the same code.
TEST_F(PrintHeat, EveryExtrudingToolIsHeated) {
    std::map<std::string, std::map<int, PrinterCode>> codes; // setup -> engine -> its code
    const struct {
        bool right;
        bool left;
        std::vector<int> supports; // the choices sliced for this setup
    } setups[] = {{true, false, {0, 1, 2, 3}}, {false, true, {0, 1, 2, 3}}, {true, true, {1, 3}}};
    for (int engineNumber : {0, 1, 2}) {
        // zkslicer makes no supports of its own: it prints the scene's.
        const bool sceneSupports = engineNumber == 2;
        for (const auto& setup : setups) {
            const std::vector<graph::MeshId*> ids = place(setup.right, setup.left, sceneSupports);
            for (int support : setup.supports) {
                std::ostringstream what;
                what << "engine " << engineNumber << ", " << (setup.right ? "right " : "")
                     << (setup.left ? "left " : "") << "models, support " << support;
                SliceParam param;
                param.support = support;
                param.stlSupport = sceneSupports;
                // The raft goes where the supports go; half the rows carry one.
                param.raft = support <= 1 ? 1 : 0;
                param.skirt = false;
                param.engine =
                    engine::engineFolderParam(engineNumber, QString(ULM_BINARY_DIR) + "/bin/engine",
                                              QString::fromStdString(dir.path("work")));
                const QString out = QString::fromStdString(dir.path("heat.gcode"));
                std::unique_ptr<engine::Slicer> slicer(engine::createSlicer());
                if (engineNumber == 0 && setup.right && setup.left && support >= 2) {
                    // Each program supports only its own models: refused before slicing.
                    EXPECT_EQ(slicer->slice(out, ids, &param, nullptr, nullptr, nullptr),
                              engine::kSliceSettingFail)
                        << what.str();
                    continue;
                }
                ASSERT_EQ(slicer->slice(out, ids, &param, nullptr, nullptr, nullptr), 0)
                    << what.str();
                const std::string text = readBytes(out.toStdString());
                ToolUse use = readToolUse(text);
                if (support == 0)
                    codes[what.str().substr(what.str().find(',') + 2)][engineNumber] =
                        printerCode(text);
                for (const auto& pushed : use.pushedCold)
                    EXPECT_LT(pushed.second, 0.05)
                        << what.str() << ": T" << pushed.first << " extrudes without heat";
                for (const auto& pushed : use.pushedHot)
                    EXPECT_EQ(use.heated.count(pushed.first), 1u) << what.str();
                // Each model's extruder prints; a named support extruder prints its supports
                // where the program can give them another extruder than the models'.
                if (setup.right)
                    EXPECT_GT(use.pushedHot[0], 1.0) << what.str();
                if (setup.left)
                    EXPECT_GT(use.pushedHot[1], 1.0) << what.str();
                if (engineNumber != 0 && support >= 2)
                    EXPECT_GT(use.pushedHot[support == 2 ? 0 : 1], 1.0) << what.str();
                if (engineNumber != 0 && support == 1 && setup.right != setup.left)
                    EXPECT_EQ(use.pushedHot.count(setup.right ? 1 : 0), 0u) << what.str();
            }
        }
    }
    for (const auto& job : codes) {
        const PrinterCode& first = job.second.at(0);
        EXPECT_NE(first.start.find("M7\n"), std::string::npos) << job.first;
        EXPECT_NE(first.end.find("M18\n"), std::string::npos) << job.first;
        for (const auto& engineCode : job.second) {
            EXPECT_EQ(engineCode.second.start, first.start)
                << job.first << " engine " << engineCode.first;
            EXPECT_EQ(engineCode.second.end, first.end)
                << job.first << " engine " << engineCode.first;
        }
    }
}

} // namespace
