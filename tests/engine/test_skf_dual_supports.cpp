// A two-extruder Skeinforge plate with supports made by the program: the programs that print
// the models print their supports too. Only the raft program used to be asked for them, and
// its output ends with the raft, so the supports were lost while the header claimed them.

#include "EngineTestUtil.h"
#include "engine/EngineFolder.h"
#include "engine/Slicer.h"
#include "scene/interface/ManagerFactory.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// A column with an arm 3 mm above the plate, which needs support under the arm.
std::string ellStl(float x) {
    std::string ell = boxStl(x, -3, 0, x + 4, 3, 4);
    ell.resize(ell.rfind("endsolid"));
    const std::string arm = boxStl(x + 4, -3, 3, x + 12, 3, 4);
    return ell + arm.substr(arm.find('\n') + 1);
}

TEST(SkfDualSupports, SupportsAddMaterialOnBothExtruders) {
    TestDir dir;
    graph::ManagerFactory factory;
    graph::ModelManager* models = factory.createModelManager();
    std::vector<graph::MeshId*> ids;
    for (int extruder : {2, 1}) {
        const std::string stl =
            dir.write("ell" + std::to_string(extruder) + ".stl", ellStl(extruder == 2 ? -20 : 8));
        ids.push_back(models->loadModel(QString::fromStdString(stl), nullptr, nullptr));
        ASSERT_NE(ids.back(), nullptr);
        models->setExtruder(ids.back(), &extruder);
    }
    const QString out = QString::fromStdString(dir.path("dual.gx"));
    std::unique_ptr<engine::Slicer> slicer(engine::createSlicer());
    const auto slice = [&](int support) {
        SliceParam param;
        param.support = support;
        param.engine = engine::engineFolderParam(0, QString(ULM_BINARY_DIR) + "/bin/engine",
                                                 QString::fromStdString(dir.path("work")));
        QFile::remove(out);
        return slicer->slice(out, ids, &param, nullptr, nullptr, nullptr);
    };
    ASSERT_EQ(slice(0), 0);
    const GxHeader plain = readHeader(readBytes(out.toStdString()));
    ASSERT_EQ(slice(1), 0);
    const GxHeader supported = readHeader(readBytes(out.toStdString()));
    EXPECT_EQ(supported.flags, plain.flags | 8);
    EXPECT_GT(supported.rightMaterial, plain.rightMaterial);
    EXPECT_GT(supported.leftMaterial, plain.leftMaterial);
    // One extruder cannot print the supports of the other's models: refused before slicing,
    // for that cause alone and not as a fault of a file.
    for (int support : {2, 3}) {
        EXPECT_EQ(slice(support), engine::kSliceSettingFail) << support;
        EXPECT_FALSE(QFile::exists(out)) << support;
        EXPECT_TRUE(slicer->failure().startsWith("Skeinforge Cannot Print The Supports Of Both "
                                                 "Extruders' Models With One Extruder"))
            << slicer->failure().toStdString();
        const QString text = slicer->errorString(engine::kSliceSettingFail);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains("File") || text.contains("Config")) << text.toStdString();
    }
    factory.destroyModelManager(models);
}

} // namespace
