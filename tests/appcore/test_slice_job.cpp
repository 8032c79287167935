// The slicing job with the real zkslicer program: a finished slice writes the printer file, an
// aborted one ends aborted with no error text, a failed one ends with the catalog's message
// while SliceMgr keeps the slicer's own text.

#include "RealZkRequest.h"
#include "SceneTestUtil.h"
#include "appcore/SliceMgr.h"
#include "appcore/TaskSlice.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

TEST(SliceJob, FinishesAbortsAndFails) {
    GraphMgr* g = scenetest::freshScene();
    TestDir dir;
    const SliceParam param = realZkRequest(dir.path("work"));
    ASSERT_TRUE(QFile::exists(param.engine.program)) << "build the rududoze target first";
    ASSERT_NE(scenetest::loadNow(g, dir.write("cube.stl", scenetest::cubeStl())), nullptr);

    const struct {
        const char* fault; // the program's test switch
        bool abortMidway;
        TaskEvent::Kind outcome;
        bool written;
        bool slicerText; // SliceMgr::errorString is not empty
    } cases[] = {
        {"", false, TaskEvent::Finished, true, false},
        {"slow", true, TaskEvent::Aborted, false, false},
        {"crash", false, TaskEvent::Errored, false, true},
        {"nooutput", false, TaskEvent::Errored, false, true},
    };
    const QImage thumbnail(80, 60, QImage::Format_RGB32);
    TaskSlice job;
    for (const auto& c : cases) {
        qputenv("ULM_ZK_FAULT", c.fault);
        qputenv("ULM_ZK_SLOW_S", "30");
        const QString out = QString::fromStdString(dir.path(std::string("out-") + c.fault + ".gx"));
        job.setParam(param, out, &thumbnail);
        TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);
        ASSERT_TRUE(TaskMgr::instance()->addTask(&job));
        if (c.abortMidway) {
            // Once the program reports, from the user interface thread as the status bar does.
            ASSERT_TRUE(scenetest::processUntil([&] {
                for (const TaskEvent& e : log.events()) {
                    if (e.kind == TaskEvent::Updated && e.value > 0)
                        return true;
                }
                return false;
            }));
            EXPECT_TRUE(TaskMgr::instance()->canAbortTask());
            TaskMgr::instance()->abortTask();
        }
        ASSERT_TRUE(log.waitForStops(1)) << c.fault;
        std::vector<TaskEvent> outcome;
        for (const TaskEvent& e : log.events()) {
            if (e.kind == TaskEvent::Finished || e.kind == TaskEvent::Aborted ||
                e.kind == TaskEvent::Errored)
                outcome.push_back(e);
            if (e.kind == TaskEvent::Updated) {
                EXPECT_EQ(e.text, "Slicing model...") << c.fault;
            }
        }
        ASSERT_EQ(outcome.size(), 1u) << c.fault;
        EXPECT_EQ(outcome[0].kind, c.outcome) << c.fault;
        if (c.outcome == TaskEvent::Errored) {
            EXPECT_EQ(outcome[0].value, TaskError::ExecFailed) << c.fault;
            // The catalog's sentence, then the slicer's own words for the cause.
            EXPECT_TRUE(outcome[0].text.startsWith("Something went wrong during slicing!\n\n"))
                << c.fault << ": " << outcome[0].text.toStdString();
            EXPECT_TRUE(outcome[0].text.endsWith(SliceMgr::instance()->errorString()))
                << c.fault << ": " << outcome[0].text.toStdString();
        }
        EXPECT_EQ(QFile::exists(out), c.written) << c.fault;
        EXPECT_EQ(!SliceMgr::instance()->errorString().isEmpty(), c.slicerText)
            << c.fault << ": " << SliceMgr::instance()->errorString().toStdString();
    }
    qunsetenv("ULM_ZK_FAULT");
    qunsetenv("ULM_ZK_SLOW_S");
}

} // namespace
