// The guard for actions that would cut a running job short: which job asks which question,
// what each answer does, and, with real jobs, that a slice is aborted and waited for while a
// save is always let finish.

#include "MessageBoxAnswerer.h"
#include "OffscreenApplication.h"
#include "RealZkRequest.h"
#include "SceneTestUtil.h"
#include "appcore/MessageCatalog.h"
#include "appcore/TaskAbortMgr.h"
#include "appcore/TaskFirmware.h"
#include "appcore/TaskGenSupport.h"
#include "appcore/TaskLoadFile.h"
#include "appcore/TaskSaveFile.h"
#include "appcore/TaskSlice.h"
#include "appcore/TaskStartPrint.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Message boxes need the widget application; made before anything asks for the core one.
GraphMgr* sceneWithWidgets() {
    ensureOffscreenApplication();
    return scenetest::freshScene();
}

// What abortAll or abortCom did: the texts of the boxes shown and the answer to the caller.
struct Outcome {
    std::vector<QString> boxes;
    bool result;
};

Outcome run(bool (TaskAbortMgr::*call)(), TaskAbortMgr& mgr, QMessageBox::StandardButton answer) {
    Outcome outcome{{}, false};
    for (const BoxSeen& box : answerBoxes([&] { outcome.result = (mgr.*call)(); }, {answer}))
        outcome.boxes.push_back(box.text);
    return outcome;
}

TEST(TaskAbortMgr, AsksByTheRunningJobsClass) {
    sceneWithWidgets();
    TaskAbortMgr mgr;
    TaskSaveFile save;
    TaskSlice slice;
    TaskStartPrint print;
    TaskFirmware firmware;
    TaskLoadFile load;
    TaskGenSupport support;
    const QString saving = MessageCatalog::text(226), slicing = MessageCatalog::text(227),
                  printing = MessageCatalog::text(228), pending = MessageCatalog::text(259);
    const struct {
        const char* what;
        TaskBase* job;
        bool (TaskAbortMgr::*call)();
        std::vector<QString> boxes;
        bool onOk;
        bool onCancel;
    } cases[] = {
        {"none, all", nullptr, &TaskAbortMgr::abortAll, {}, true, true},
        {"none, com", nullptr, &TaskAbortMgr::abortCom, {}, true, true},
        {"save, all", &save, &TaskAbortMgr::abortAll, {saving}, true, false},
        {"save, com", &save, &TaskAbortMgr::abortCom, {}, true, true},
        {"slice, all", &slice, &TaskAbortMgr::abortAll, {slicing}, true, false},
        {"slice, com", &slice, &TaskAbortMgr::abortCom, {}, true, true},
        {"print, all", &print, &TaskAbortMgr::abortAll, {printing}, true, false},
        {"print, com", &print, &TaskAbortMgr::abortCom, {printing}, true, false},
        {"firmware, all", &firmware, &TaskAbortMgr::abortAll, {pending}, false, false},
        {"firmware, com", &firmware, &TaskAbortMgr::abortCom, {pending}, false, false},
        {"load, all", &load, &TaskAbortMgr::abortAll, {}, true, true},
        {"load, com", &load, &TaskAbortMgr::abortCom, {}, true, true},
        {"support, all", &support, &TaskAbortMgr::abortAll, {}, true, true},
        {"support, com", &support, &TaskAbortMgr::abortCom, {}, true, true},
    };
    for (const auto& c : cases) {
        mgr.onTaskStarted(c.job);
        const Outcome ok = run(c.call, mgr, QMessageBox::Ok);
        EXPECT_EQ(ok.boxes, c.boxes) << c.what;
        EXPECT_EQ(ok.result, c.onOk) << c.what;
        const Outcome cancel = run(c.call, mgr, QMessageBox::Cancel);
        EXPECT_EQ(cancel.result, c.onCancel) << c.what;
        mgr.onTaskStoped();
        EXPECT_EQ(mgr.running(), nullptr);
    }
}

// A job that ends on its own while the abort question is open closes the question, so its
// own failure box does not open on top of it.
TEST(TaskAbortMgr, AJobThatStopsClosesTheOpenQuestion) {
    sceneWithWidgets();
    TaskAbortMgr mgr;
    TaskStartPrint print;
    mgr.onTaskStarted(&print);
    QTimer poll;
    bool stopped = false, leftOpen = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (stopped) {
            // Still open after the stop: answered here, so that the test ends.
            leftOpen = true;
            box->button(QMessageBox::Cancel)->click();
            return;
        }
        stopped = true;
        mgr.onTaskStoped();
    });
    poll.start(5);
    EXPECT_FALSE(mgr.abortAll());
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(leftOpen);
}

// Follows TaskMgr's jobs through its queued signals.
TaskAbortMgr& follower() {
    static TaskAbortMgr mgr;
    return mgr;
}

bool followed(TaskBase* job) {
    return scenetest::processUntil([&] { return follower().running() == job; });
}

TEST(TaskAbortMgr, OkAbortsARunningSliceAndWaitsForIt) {
    GraphMgr* g = sceneWithWidgets();
    TaskAbortMgr& mgr = follower();
    TestDir dir;
    ASSERT_NE(scenetest::loadNow(g, dir.write("cube.stl", scenetest::cubeStl())), nullptr);
    SliceParam param = realZkRequest(dir.path("work"));
    qputenv("ULM_ZK_FAULT", "slow");
    qputenv("ULM_ZK_SLOW_S", "60");
    TaskSlice slice;
    slice.setParam(param, QString::fromStdString(dir.path("out.gx")), nullptr);
    TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);
    ASSERT_TRUE(TaskMgr::instance()->addTask(&slice));
    ASSERT_TRUE(followed(&slice));

    EXPECT_FALSE(run(&TaskAbortMgr::abortAll, mgr, QMessageBox::Cancel).result);
    EXPECT_TRUE(TaskMgr::instance()->isBusy());
    const Outcome ok = run(&TaskAbortMgr::abortAll, mgr, QMessageBox::Ok);
    EXPECT_TRUE(ok.result);
    EXPECT_FALSE(TaskMgr::instance()->isBusy()) << "abortAll returned before the slice ended";
    ASSERT_TRUE(log.waitForStops(1));
    EXPECT_TRUE(followed(nullptr));
    qunsetenv("ULM_ZK_FAULT");
    qunsetenv("ULM_ZK_SLOW_S");
}

// The save writes into a pipe that nobody reads yet, so it is still running when the window
// asks; Ok must not let the window close before the last byte is written.
TEST(TaskAbortMgr, OkWaitsForARunningSaveToFinish) {
    GraphMgr* g = sceneWithWidgets();
    TaskAbortMgr& mgr = follower();
    TestDir dir;
    ASSERT_NE(scenetest::loadNow(g, dir.write("cube.stl", scenetest::cubeStl())), nullptr);
    const std::string pipe = dir.path("out.stl");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    TaskSaveFile save;
    save.setFile(QString::fromStdString(pipe), true);
    ASSERT_TRUE(TaskMgr::instance()->addTask(&save));
    ASSERT_TRUE(followed(&save));

    std::atomic<long> read{0};
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        QFile in(QString::fromStdString(pipe));
        if (in.open(QIODevice::ReadOnly))
            read = in.readAll().size();
    });
    const Outcome ok = run(&TaskAbortMgr::abortAll, mgr, QMessageBox::Ok);
    EXPECT_EQ(ok.boxes, std::vector<QString>{MessageCatalog::text(226)});
    EXPECT_TRUE(ok.result);
    EXPECT_FALSE(TaskMgr::instance()->isBusy()) << "abortAll returned while the save ran";
    reader.join();
    EXPECT_EQ(read.load(), 84 + 12 * 50) << "the binary cube was not written whole";
    EXPECT_TRUE(followed(nullptr));
}

} // namespace
