// The status bar with the real job thread and scripted jobs: what it shows from a job's start
// to its end, the one error box of a failed job, the machine type's name, and the Abort button.

#include "../../appcore/SceneTestUtil.h"
#include "GlTestContext.h"
#include "MessageBoxAnswerer.h"
#include "appcore/BuiltinTables.h"
#include "appcore/MessageCatalog.h"
#include "appcore/TaskAbortMgr.h"
#include "appcore/TaskSlice.h"
#include "appcore/UiStateMgr.h"
#include "ui/kit/ProgressBar.h"
#include "ui/overlay/StatusBar.h"

#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>

namespace {

TaskMgr* jobs() {
    useTemporaryHome();
    ensureTestApplication();
    return startedTaskMgr();
}

QString machineName(int type) {
    return BuiltinTables::machineTypes()[static_cast<size_t>(type)].name;
}

// The bar's parts, found as a person would see them.
struct Bar {
    StatusBar bar{nullptr};
    QLabel* label = bar.findChild<QLabel*>();
    ProgressBar* progress = bar.findChild<ProgressBar*>();
    QPushButton* abort = bar.findChild<QPushButton*>();

    bool idle() const {
        return label->text() == machineName(UiStateMgr::instance()->machineType()) &&
               progress->isHidden() && abort->isHidden();
    }
};

// A job that reports the given progress values and then waits until the test lets it end,
// failing with the message when one is given. While it waits, report() makes it report once
// more. Ending the job first, it may be dropped at any time.
struct HeldJob {
    std::atomic<bool> go{false};
    std::atomic<int> reported{0};
    std::atomic<int> extra{-1};
    ScriptJob job;

    HeldJob(std::vector<int> steps, std::optional<QString> failure, bool abortable)
        : job(
              [this, steps, failure](ScriptJob& j) {
                  for (int p : steps) {
                      j.progress(p);
                      ++reported;
                  }
                  while (!go.load()) {
                      const int p = extra.exchange(-1);
                      if (p >= 0)
                          j.progress(p);
                      QThread::msleep(1);
                  }
                  if (failure)
                      j.fail(TaskError::LoadFailed, *failure);
              },
              abortable) {}
    ~HeldJob() {
        go = true;
        TaskMgr::instance()->waitIdle();
    }
    void report(int progress) { extra = progress; }
};

TEST(StatusBar, ShowsAJobFromStartToEnd) {
    TaskMgr* mgr = jobs();
    const QString odd = "Load Failed: \"/tmp/a & b <c>.stl\"\nIs Truncated!";
    const struct {
        const char* what;
        bool abortable;
        std::vector<int> steps;
        std::optional<QString> failure;
        bool progressShown;
        int progressValue;
    } cases[] = {
        {"a job that cannot stop, no progress", false, {}, std::nullopt, false, 0},
        {"a job that can stop", true, {}, std::nullopt, false, 0},
        {"progress 0 shows the bar at 0", false, {0}, std::nullopt, true, 0},
        {"the last progress counts", true, {10, 70}, std::nullopt, true, 70},
        {"a negative progress leaves the bar", false, {40, -1}, std::nullopt, true, 40},
        {"only negative progress", false, {-1}, std::nullopt, false, 0},
        {"a failed job", false, {30}, odd, true, 30},
        {"a failed job that could stop",
         true,
         {},
         QString("Something went wrong during slicing!"),
         false,
         0},
    };
    for (const auto& c : cases) {
        Bar b;
        ASSERT_TRUE(b.label && b.progress && b.abort);
        EXPECT_TRUE(b.idle()) << c.what;
        HeldJob held(c.steps, c.failure, c.abortable);
        const std::vector<BoxSeen> boxes = answerBoxes([&] {
            ASSERT_TRUE(mgr->addTask(&held.job));
            ASSERT_TRUE(scenetest::processUntil(
                [&] { return held.reported.load() == static_cast<int>(c.steps.size()); }));
            // Whatever the job emitted has reached the bar once a queued call made after it
            // has run.
            bool caughtUp = false;
            QObject here;
            QMetaObject::invokeMethod(
                &here, [&] { caughtUp = true; }, Qt::QueuedConnection);
            ASSERT_TRUE(
                scenetest::processUntil([&] { return caughtUp && b.label->text() == "Script"; }));
            QCoreApplication::processEvents();
            EXPECT_EQ(b.abort->isHidden(), !c.abortable) << c.what;
            EXPECT_EQ(b.progress->isHidden(), !c.progressShown) << c.what;
            if (c.progressShown) {
                EXPECT_EQ(b.progress->value(), c.progressValue) << c.what;
            }
            held.go = true;
            ASSERT_TRUE(scenetest::processUntil([&] { return !mgr->isBusy() && b.idle(); }));
        });
        ASSERT_EQ(boxes.size(), c.failure ? 1u : 0u) << c.what;
        if (c.failure) {
            EXPECT_EQ(boxes[0].title, MessageCatalog::text(8));
            EXPECT_EQ(boxes[0].text, *c.failure);
            EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
            EXPECT_EQ(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        EXPECT_TRUE(b.idle()) << c.what;
    }
}

// The table has one machine type, so a change can only be seen over a label that shows
// something else: a job's title, which the change replaces until the job's next report.
TEST(StatusBar, MachineTypeChangeRenamesAtOnce) {
    TaskMgr* mgr = jobs();
    Bar b;
    UiStateMgr* state = UiStateMgr::instance();
    const int type = state->machineType();
    HeldJob held({}, std::nullopt, false);
    ASSERT_TRUE(mgr->addTask(&held.job));
    ASSERT_TRUE(scenetest::processUntil([&] { return b.label->text() == "Script"; }));
    state->setMachineType(type, nullptr);
    EXPECT_EQ(b.label->text(), machineName(type));
    held.report(5);
    ASSERT_TRUE(scenetest::processUntil([&] { return b.label->text() == "Script"; }));
    held.go = true;
    ASSERT_TRUE(scenetest::processUntil([&] { return !mgr->isBusy() && b.idle(); }));
    state->setMachineType(type, nullptr);
    EXPECT_TRUE(b.idle());
}

// The button hands over to the abort guard: with a slice running, the guard asks its question.
TEST(StatusBar, AbortAsksTheAbortGuard) {
    TaskMgr* mgr = jobs();
    Bar b;
    TaskAbortMgr* guard = TaskAbortMgr::instance();
    HeldJob held({}, std::nullopt, true);
    ASSERT_TRUE(mgr->addTask(&held.job));
    ASSERT_TRUE(scenetest::processUntil(
        [&] { return !b.abort->isHidden() && guard->running() == &held.job; }));
    TaskSlice slice;
    guard->onTaskStarted(&slice);
    const std::vector<BoxSeen> boxes =
        answerBoxes([&] { b.abort->click(); }, {QMessageBox::Cancel});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, MessageCatalog::text(227));
    EXPECT_TRUE(mgr->isBusy()) << "Cancel stops nothing";
    guard->onTaskStarted(&held.job);
    held.go = true;
    ASSERT_TRUE(scenetest::processUntil([&] { return !mgr->isBusy() && b.idle(); }));
    ASSERT_TRUE(scenetest::processUntil([&] { return guard->running() == nullptr; }));
}

} // namespace
