// Models the programs leave out whole, through slice-run as placed, on the three real programs:
// a rod too thin for any bead beside a cube, on two extruders and on one, is refused naming the
// rod; thin letters that hold a bead beside a cube are written.

#include "EngineTestUtil.h"

#include <QString>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(UnprintedModels, ARodTooThinIsNamedAndThinLettersPrint) {
    TestDir dir;
    const auto write = [&dir](const char* name, const std::string& stl) {
        return QString::fromStdString(dir.write(name, stl));
    };
    const QString cube = write("cube.stl", boxStl(0, 0, 0, 10, 10, 4));
    const QString rod = write("rod.stl", boxStl(20, 0, 0, 20.3, 0.3, 4));
    // "LT" 5 mm high in strokes 0.9 mm wide, 1 mm thick: each stroke holds a bead.
    const QString letters = write("letters.stl", boxes({{20, 0, 0, 20.9, 5, 1},
                                                        {20.9, 0, 0, 23, 0.9, 1},
                                                        {24, 4.1, 0, 27, 5, 1},
                                                        {25.05, 0, 0, 25.95, 4.1, 1}}));
    const QString out = QString::fromStdString(dir.path("job.gx"));
    const struct {
        const char* what;
        QStringList models;
        std::vector<const char*> fault; // none: the job is written
    } jobs[] = {
        {"a rod on the left beside a right cube",
         {"--right", cube, "--left", rod},
         {"the model rod.stl at X 20.0 to 20.3, Y 0.0 to 0.3 is not printed at all",
          "too thin for the program's beads", "T1 (the left extruder) lays no bead"}},
        {"a rod beside a cube on one extruder",
         {cube, rod},
         {"the model rod.stl at X 20.0 to 20.3, Y 0.0 to 0.3 is not printed at all"}},
        {"thin letters on the left beside a right cube", {"--right", cube, "--left", letters}, {}},
    };
    for (const auto& job : jobs) {
        for (int engine : {0, 1, 2}) {
            const std::string what = std::string(job.what) + ", engine " + std::to_string(engine);
            const ToolRun run = runSliceTool(
                dir,
                QStringList{"--engine", QString::number(engine), "-o", out, "--as-placed"} +
                    job.models,
                true);
            const std::string said = run.out.toStdString();
            EXPECT_EQ(run.code, job.fault.empty() ? 0 : 2) << what << "\n" << said;
            for (const char* words : job.fault)
                EXPECT_NE(said.find(words), std::string::npos) << what << ": " << words;
            if (job.fault.empty() && run.code == 0) {
                EXPECT_EQ(extrusionBoxes(readPath(out.toStdString())).count(1), 1u)
                    << "the left extruder lays nothing, " << what;
            }
        }
    }
}

} // namespace
