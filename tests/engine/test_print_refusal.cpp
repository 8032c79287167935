// The back-ends refuse a print the check finds fault with: the slicer tells why, and the
// output writer leaves no file.

#include "EngineTestUtil.h"
#include "engine/GxWriter.h"
#include "engine/Slicer.h"
#include "scene/interface/ManagerFactory.h"
#include "scene/interface/ModelManager.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// The slicer tells why it refused a print: the message that names the fault reaches the
// caller (the slicing job shows it), and a later success clears it.
TEST(PrintAudit, TheSlicerTellsWhyAPrintWasRefused) {
    TestDir dir;
    graph::ManagerFactory factory;
    graph::ModelManager* models = factory.createModelManager();
    const std::string stl = dir.write("box.stl", boxStl(0, 0, 0, 10, 10, 10));
    graph::MeshId* id = models->loadModel(QString::fromStdString(stl), nullptr, nullptr);
    ASSERT_NE(id, nullptr);
    std::unique_ptr<engine::Slicer> slicer(engine::createSlicer());
    const QString out = QString::fromStdString(dir.path("box.gx"));
    // A program whose print stops after two layers of the box's fifty.
    const std::string shortPrint = fakeProgram(
        dir, "short.sh",
        "printf 'M104 S220 T0\\nG1 X1 Y1 Z0.3\\nG1 X9 Y1 E1\\nG1 Z0.5\\nG1 X1 Y1 E2\\n' "
        "> \"$out\"");
    SliceParam param = fakeRequest(dir, shortPrint);
    EXPECT_EQ(slicer->slice(out, {id}, &param, nullptr, nullptr, nullptr), 2);
    const std::string failure = slicer->failure().toStdString();
    EXPECT_NE(failure.find("the print ends at Z 0.50"), std::string::npos) << failure;
    EXPECT_NE(failure.find("box.stl"), std::string::npos) << failure;
    // In the user's words: no prefix of the back-end's, no file the user never saw.
    EXPECT_EQ(failure.rfind("The print would fail on the printer: ", 0), 0u) << failure;
    const std::string work = dir.path("");
    for (const std::string& plumbing :
         {std::string("Fail!"), std::string("ZkTemp"), std::string(".gcode"), work})
        EXPECT_EQ(failure.find(plumbing), std::string::npos) << plumbing << ": " << failure;
    param.sizeX = 0; // no engine takes this: a failure without the audit's words
    param.engine.engine = 7;
    EXPECT_EQ(slicer->slice(out, {id}, &param, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(slicer->failure(), "Unsupport Engine Type!");
    factory.destroyModelManager(models);
}

// The writer refuses a print with a cold tool in both forms of output and leaves no file.
TEST(PrintAudit, OutputWriterRefusesAColdPrint) {
    TestDir dir;
    const QString gcode = QString::fromStdString(
        dir.write("in.gcode", "M108 T1\nG1 X10 Y10 Z0.3\nG1 X20 Y10 E1.5\n"));
    SliceParam param;
    for (const char* name : {"out.gx", "out.gcode"}) {
        const QString out = QString::fromStdString(dir.path(name));
        std::string error;
        EXPECT_FALSE(writeOutputFile(out, gcode, &param, "", "", 1, &error)) << name;
        EXPECT_NE(error.find("not heated"), std::string::npos) << error;
        EXPECT_NE(error.find("in.gcode"), std::string::npos) << error;
        EXPECT_FALSE(QFile::exists(out)) << name;
    }
}

} // namespace
