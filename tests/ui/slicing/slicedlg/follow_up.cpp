// What follows a slicing request, with the real jobs and an emulated printer: nothing after a
// failed or aborted slice; the preview load, then the print (only after the preview has
// loaded); a busy printer said once with nothing queued; and a job post that the worker
// refuses drops the follow-up, so that no later load prints an old file.

#include "../../PrinterTestUtil.h"
#include "MessageBoxAnswerer.h"
#include "SliceDlgTestUtil.h"
#include "appcore/TaskLoadFile.h"
#include "appcore/TaskSlice.h"
#include "appcore/TaskStartPrint.h"

#include <QDir>

namespace {

using namespace slicetest;

QString text(MsgId id) {
    return MessageCatalog::text(id);
}

const std::vector<std::vector<float>> kCube = {{-5, -5, 0, 5, 5, 10}};

enum class Slice { Done, Fails, Aborted };

// Waits until the dialog's request and every job it led to are over, answering the boxes
// that come meanwhile with Ok; returns them.
std::vector<BoxSeen> waitChainEnd(SliceDlg& dlg) {
    return answerBoxes([&] {
        EXPECT_TRUE(scenetest::processUntil(
            [&] { return !dlg.isPending() && !TaskMgr::instance()->isBusy(); }));
        // The last job's end signals reach the dialog.
        QTest::qWait(50);
    });
}

// Ends whatever the emulated printer prints, puts it into the state asked for (busy: a paused
// print, which lasts) and waits for a status reported after that (a cached one may still tell
// of an earlier print).
bool putPrinter(EmulatedPrinter& emu, bool busy) {
    emu.printer.update([&](emu::PrinterModel& m) {
        m.printFile.clear();
        m.printDone = 0;
        m.printTotal = 0;
        m.state = busy ? emu::PrinterState::Paused : emu::PrinterState::Ready;
    });
    QSignalSpy fresh(ComDatMgr::instance(), &ComDatMgr::statusUpdated);
    const int want = busy ? ComStatus::Paused : ComStatus::Ready;
    return waitUntil(
        [&] { return fresh.count() > 0 && ComDatMgr::instance()->status.state == want; });
}

QString outputIn(const TestDir& dir, const char* name) {
    return QDir(QString::fromStdString(dir.path(""))).filePath(name);
}

TEST(SliceDlgFollowUp, EachOutcomeLeadsToItsJobs) {
    TaskBase* const S = SliceDlg::sliceTask();
    TaskBase* const P = SliceDlg::previewTask();
    TaskBase* const Pr = SliceDlg::printTask();
    const struct {
        const char* what;
        bool preview;
        bool print;
        Slice slice;
        bool printerBusy;
        std::vector<TaskBase*> jobs;
        std::vector<std::pair<MsgId, MsgId>> boxes; // title and text
    } cases[] = {
        {"slice fails: no follow-up", true, true, Slice::Fails, false, {S}, {{8, 253}}},
        {"slice aborted: no follow-up", true, true, Slice::Aborted, false, {S}, {}},
        {"nothing chosen", false, false, Slice::Done, false, {S}, {}},
        {"preview only", true, false, Slice::Done, false, {S, P}, {}},
        {"print only", false, true, Slice::Done, false, {S, Pr}, {}},
        {"preview, then print", true, true, Slice::Done, false, {S, P, Pr}, {}},
        {"print, printer busy", false, true, Slice::Done, true, {S}, {{22, 238}}},
        {"preview, then print, printer busy", true, true, Slice::Done, true, {S, P}, {{22, 238}}},
    };
    SliceSettingsGuard settings;
    EmulatedPrinter emu;
    TestDir dir;
    for (const auto& c : cases) {
        ASSERT_NE(sceneWith(dir, kCube), nullptr) << c.what;
        ASSERT_TRUE(putPrinter(emu, c.printerBusy)) << c.what;
        storeChoices(c.preview, c.print);
        if (c.slice == Slice::Fails)
            qputenv("ULM_SLIC3R", "false");
        const QString out = outputIn(dir, "part.gx");
        QFile::remove(out);
        SliceDlg dlg;
        TaskSignalLog log(TaskMgr::instance());
        const Opening o = openAndOk(dlg, {DialogAnswer::save(out)});
        if (c.slice == Slice::Aborted)
            TaskMgr::instance()->abortTask();
        const std::vector<BoxSeen> boxes = waitChainEnd(dlg);
        qunsetenv("ULM_SLIC3R");

        ASSERT_TRUE(o.shown) << c.what;
        EXPECT_FALSE(dlg.isPending()) << c.what;
        // Whole blocks, one job after the other: the print starts after the preview's end.
        EXPECT_EQ(expectWholeBlocks(log.events()), c.jobs) << c.what;
        for (const TaskEvent& e : log.events()) {
            const bool ok = e.kind != TaskEvent::Aborted && e.kind != TaskEvent::Errored;
            if (e.task != S || c.slice == Slice::Done) {
                EXPECT_TRUE(ok) << c.what << ": " << e;
            }
        }
        ASSERT_EQ(boxes.size(), c.boxes.size()) << c.what;
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].title, text(c.boxes[i].first)) << c.what;
            // A failed slice adds its cause after the catalog's sentence.
            EXPECT_TRUE(boxes[i].text.startsWith(text(c.boxes[i].second)))
                << c.what << ": " << boxes[i].text.toStdString();
        }
        const bool previewed = std::count(c.jobs.begin(), c.jobs.end(), P) > 0;
        EXPECT_EQ(UiStateMgr::instance()->uiMode() == UiStateMgr::GcodePreview, previewed)
            << c.what;
        if (previewed) {
            EXPECT_EQ(GraphMgr::instance()->projFileName(), out) << c.what;
        }
        if (std::count(c.jobs.begin(), c.jobs.end(), Pr) > 0) {
            std::string card;
            EXPECT_TRUE(emu.printer.cardFile("0:/user/part.gx", &card)) << c.what;
            EXPECT_TRUE(card == readBytes(out.toStdString())) << c.what;
        }
    }
    EXPECT_TRUE(putPrinter(emu, false));
}

// A job that holds the worker until released; posted from the worker itself the moment the
// dialog's job has finished, before the dialog hears of it.
class SlipIn {
public:
    explicit SlipIn(TaskBase* after) {
        QObject::connect(
            TaskMgr::instance(), &TaskMgr::taskFinished, &receiver_,
            [this, after](TaskBase* task) {
                if (task == after && !posted_.exchange(true))
                    blocker_.tryPost();
            },
            Qt::DirectConnection);
    }
    bool posted() const { return posted_; }
    void release() { blocker_.release(); }

private:
    QObject receiver_;
    Blocker blocker_;
    std::atomic<bool> posted_{false};
};

TEST(SliceDlgFollowUp, RefusedPostDropsTheFollowUp) {
    SliceSettingsGuard settings;
    EmulatedPrinter emu;
    ASSERT_TRUE(putPrinter(emu, false));
    TestDir dir;
    ASSERT_NE(sceneWith(dir, kCube), nullptr);
    storeChoices(true, true);
    const QString out = outputIn(dir, "part.gx");
    SliceDlg dlg;
    TaskSignalLog log(TaskMgr::instance());

    // The preview post after the slice is refused: said once, and nothing is left pending.
    {
        SlipIn slip(SliceDlg::sliceTask());
        const Opening o = openAndOk(dlg, {DialogAnswer::save(out)});
        ASSERT_TRUE(o.shown);
        const std::vector<BoxSeen> boxes = answerBoxes([&] {
            EXPECT_TRUE(scenetest::processUntil([&] { return slip.posted() && !dlg.isPending(); }));
            QTest::qWait(50);
        });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text(257));
        slip.release();
    }
    EXPECT_FALSE(dlg.isPending());

    // A later load of the same file through the file controller prints nothing.
    LoadDlgMgr::instance()->loadFile(out);
    EXPECT_TRUE(scenetest::processUntil([] {
        return UiStateMgr::instance()->uiMode() == UiStateMgr::GcodePreview &&
               !TaskMgr::instance()->isBusy();
    }));
    QTest::qWait(50);
    for (TaskBase* job : startedJobs(log)) {
        EXPECT_NE(job, SliceDlg::previewTask());
        EXPECT_NE(job, SliceDlg::printTask());
    }
    EXPECT_FALSE(emu.printer.cardFile("0:/user/part.gx"));

    // A job slipping in while the dialog is open makes Ok's own post fail: said, the dialog
    // stays open, nothing is pending.
    freshScene();
    ASSERT_NE(scenetest::loadNow(GraphMgr::instance(), dir.write("cube.stl", scenetest::cubeStl())),
              nullptr);
    Blocker blocker;
    log.clear();
    const Opening o = openAndOk(
        dlg, {DialogAnswer::save(outputIn(dir, "again.gx")), DialogAnswer::box(QMessageBox::Ok)},
        [&] { blocker.post(); });
    ASSERT_TRUE(o.shown);
    EXPECT_TRUE(o.openAfterOk);
    ASSERT_EQ(o.dialogs.size(), 2u);
    EXPECT_EQ(o.dialogs[1].text, text(257));
    EXPECT_FALSE(dlg.isPending());
    blocker.release();
    for (TaskBase* job : startedJobs(log))
        EXPECT_EQ(job, blocker.job());
}

} // namespace
