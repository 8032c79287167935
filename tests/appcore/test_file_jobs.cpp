// The loading and saving jobs on the job thread: dispatch by lower-case suffix, one failure per
// bad file while the others still load, the switch to G-code preview, and saves that fail on an
// unknown suffix or a full disk without touching the old file.

#include "FileLimitTestUtil.h"
#include "SceneTestUtil.h"
#include "appcore/MessageCatalog.h"
#include "appcore/TaskLoadFile.h"
#include "appcore/TaskSaveFile.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using scenetest::GraphSignalLog;

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Runs the job through TaskMgr and returns its signals, as the job thread emitted them.
std::vector<TaskEvent> runJob(TaskBase* job) {
    // The log is attached before the job is added, so that no early signal is missed. Callers pass
    // jobs from their own stack, and the wait for the stop keeps such a job alive until it has
    // ended.
    TaskSignalLog log(TaskMgr::instance());
    EXPECT_TRUE(TaskMgr::instance()->addTask(job));
    EXPECT_TRUE(log.waitForStops(1));
    return log.events();
}

// Drops the Started, Updated and Stoped events, so that a test can compare the rest with an exact
// list: a lone Finished after a success, or the Errored events of a failure.
std::vector<TaskEvent> outcomes(const std::vector<TaskEvent>& events) {
    std::vector<TaskEvent> out;
    for (const TaskEvent& e : events) {
        if (e.kind != TaskEvent::Updated && e.kind != TaskEvent::Started &&
            e.kind != TaskEvent::Stoped)
            out.push_back(e);
    }
    return out;
}

// Picks everything to measure the whole scene and returns the z size alone. A pick made before the
// call does not survive it.
float pickedHeight(GraphMgr* g) {
    g->pickAll();
    float x = 0, y = 0, z = 0;
    g->pickedModelSize(&x, &y, &z);
    g->unpickAll();
    return z;
}

TEST(FileJobs, ABadFileFailsAloneAndTheOthersLoad) {
    GraphMgr* g = scenetest::freshScene();
    TestDir dir;
    ASSERT_NE(scenetest::loadNow(g, dir.write("table.stl", scenetest::tableStl())), nullptr);
    // The project file is made from the table, and a new project is started before the job runs,
    // so the table can only come back through the job.
    const std::string project = dir.path("table.dvx");
    ASSERT_TRUE(g->saveProjAs(qs(project), nullptr));
    g->newProj();

    const std::string cube = dir.write("cube.STL", scenetest::cubeStl());
    const std::string missing = dir.path("missing.stl");
    TaskLoadFile job;
    // The order matters. The missing file stands in the middle, so the project after it shows that
    // the job went on, and the project comes last because loading it replaces the cube.
    job.setFiles({qs(cube), qs(missing), qs(project)});
    GraphSignalLog log(g);
    const std::vector<TaskEvent> events = runJob(&job);
    // One failed file is enough to keep Finished out of the list, even though the other two files
    // load.
    EXPECT_EQ(outcomes(events),
              std::vector<TaskEvent>{TaskEvent(TaskEvent::Errored, &job, TaskError::LoadFailed,
                                               "Load file failed " + qs(missing))});
    std::vector<QString> named;
    for (const TaskEvent& e : events) {
        // An Updated event with value 0 opens each file and carries its name, also for the file
        // that then fails; later progress is passed over here.
        if (e.kind == TaskEvent::Updated && e.value == 0)
            named.push_back(e.text);
    }
    EXPECT_EQ(named,
              (std::vector<QString>{"Loading file " + qs(cube), "Loading file " + qs(missing),
                                    "Loading file " + qs(project)}));

    // The cube reached the scene, then the project replaced it.
    ASSERT_TRUE(scenetest::processUntil(
        [&] { return std::count(log.names.begin(), log.names.end(), "pickedModelChanged") == 1; }));
    EXPECT_EQ(std::count(log.names.begin(), log.names.end(), "modelLoaded"), 1);
    EXPECT_EQ(g->modelCount(), 1);
    // The height of 12 identifies the one model left as the project's table. Loading a project
    // also leaves nothing to undo, not even the cube's arrival.
    EXPECT_FLOAT_EQ(pickedHeight(g), 12.0f);
    EXPECT_FALSE(g->canUndo());

    // A FIFO would block a reader for ever, waiting for a writer: refused, and the user told.
    const std::string fifo = dir.path("pipe.stl");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The same job object runs again with a new list. The single error expected below also shows
    // that the new list replaces the old one, since the missing file is not reported a second
    // time.
    job.setFiles({qs(fifo)});
    EXPECT_EQ(outcomes(runJob(&job)),
              std::vector<TaskEvent>{
                  TaskEvent(TaskEvent::Errored, &job, TaskError::LoadFailed,
                            "Load file failed " + qs(fifo) + " (not a regular file)")});
    EXPECT_EQ(g->modelCount(), 1);
}

TEST(FileJobs, GcodeSwitchesToPreviewAndOtherSuffixesAreSkipped) {
    GraphMgr* g = scenetest::freshScene();
    TestDir dir;
    const std::string gcode = readBytes(testDataPath("scene_squares.gcode"));
    ASSERT_FALSE(gcode.empty());
    const std::string text = dir.write("notes.txt", "not a model");

    TaskLoadFile job;
    job.setFiles({qs(text)});
    {
        GraphSignalLog log(g);
        // For loading, an unknown suffix is no failure: the job finishes normally, and neither the
        // scene nor the mode changes.
        EXPECT_TRUE(outcomes(runJob(&job)) ==
                    std::vector<TaskEvent>{TaskEvent(TaskEvent::Finished, &job)});
        // Lets signals still queued for this thread arrive first; without it an empty log would
        // prove nothing.
        QCoreApplication::processEvents();
        EXPECT_TRUE(log.names.empty());
        EXPECT_EQ(UiStateMgr::instance()->uiMode(), UiStateMgr::ModelEdit);
    }

    // Every suffix the G-code reader takes, whatever its case.
    for (const char* name : {"a.G", "a.gcode", "b.GCODE"}) {
        GraphSignalLog log(g);
        job.setFiles({qs(dir.write(name, gcode))});
        EXPECT_TRUE(outcomes(runJob(&job)) ==
                    std::vector<TaskEvent>{TaskEvent(TaskEvent::Finished, &job)})
            << name;
        // The job has ended by now, but its effects on the scene reach this thread through the
        // event loop, so the four signals have to be waited for. The mode change must come last,
        // after the scene has been updated.
        ASSERT_TRUE(scenetest::processUntil([&] { return log.names.size() >= 4; })) << name;
        EXPECT_EQ(log.names, (std::vector<std::string>{"projStateUpdated", "sceneUpdated",
                                                       "projStateUpdated", "uiModeChanged 1"}))
            << name;
        EXPECT_EQ(UiStateMgr::instance()->uiMode(), UiStateMgr::GcodePreview) << name;
        EXPECT_GT(g->gcodeLayerCount(), 0) << name;

        // Going back to editing drops the G-code layers. It also resets the mode for the next
        // name, whose switch to preview can then be signalled again.
        UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, nullptr);
        EXPECT_EQ(g->gcodeLayerCount(), 0) << name;
    }
}

TEST(FileJobs, SavesWriteByTheSuffixAndAnUnknownSuffixFails) {
    GraphMgr* g = scenetest::freshScene();
    TestDir dir;
    ASSERT_NE(scenetest::loadNow(g, dir.write("cube.stl", scenetest::cubeStl())), nullptr);
    // Three suffixes that can be saved, one of them in upper case, and one that cannot. Where
    // starts is null, the written file only has to be non-empty.
    const struct {
        const char* name;
        const char* starts; // the written file's first bytes, when they are text
    } cases[] = {
        {"scene.OBJ", "#"}, {"scene.dvx", nullptr}, {"scene.stl", nullptr}, {"scene.txt", nullptr}};
    for (const auto& c : cases) {
        const QString path = qs(dir.path(c.name));
        TaskSaveFile job;
        job.setFile(path, true);
        const std::vector<TaskEvent> result = outcomes(runJob(&job));
        // Saving is stricter than loading, which skips an unknown suffix: here the job must fail,
        // and it must not leave a file behind.
        if (std::string(c.name) == "scene.txt") {
            EXPECT_EQ(result, std::vector<TaskEvent>{TaskEvent(TaskEvent::Errored, &job,
                                                               TaskError::SaveFailed,
                                                               "Save file failed " + path)});
            EXPECT_FALSE(QFile::exists(path));
            continue;
        }
        EXPECT_EQ(result, std::vector<TaskEvent>{TaskEvent(TaskEvent::Finished, &job)}) << c.name;
        const std::string bytes = readBytes(path.toStdString());
        EXPECT_FALSE(bytes.empty()) << c.name;
        if (c.starts) {
            EXPECT_EQ(bytes.substr(0, std::string(c.starts).size()), c.starts) << c.name;
        }
    }
}

// A full disk fails the save with its own message and leaves the old file as it was.
TEST(FileJobs, AFullDiskFailsTheSaveAndKeepsTheOldFile) {
    GraphMgr* g = scenetest::freshScene();
    TestDir dir;
    ASSERT_NE(scenetest::loadNow(g, dir.write("cube.stl", scenetest::cubeStl())), nullptr);
    for (const char* name : {"full.stl", "full.obj", "full.dvx"}) {
        const std::string old = "the old file\n";
        const QString path = qs(dir.write(name, old));
        TaskSaveFile job;
        job.setFile(path, true);
        TaskError error;
        // The job is run directly inside the lambda below, without TaskMgr, so this handler is
        // called during run() and error is already filled when the lambda looks at it.
        QObject::connect(&job, &TaskBase::errored, [&](TaskError e) { error = e; });
        const int child = writeWithFileSizeLimit(200, [&] {
            job.run();
            // Gives 0 only when both the code and the full message match; a save that succeeds or
            // fails in another way gives 1.
            return error.code == TaskError::SaveFailed &&
                           error.message == "Save file failed " + path
                       ? 0
                       : 1;
        });
        EXPECT_EQ(child, 0) << name;
        // Compares the whole content, so a file that was emptied, cut short or partly overwritten
        // before the write failed is caught too.
        EXPECT_EQ(readBytes(path.toStdString()), old) << name;
    }
}

} // namespace
