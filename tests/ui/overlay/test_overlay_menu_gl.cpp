// The overlay over the 3D view in the real main window: which controls each interface mode
// shows and where, Auto Supports and Clear Supports with their questions, and the buttons a
// running job disables.

#include "../../appcore/TaskTestUtil.h"
#include "MessageBoxAnswerer.h"
#include "WindowTestUtil.h"
#include "ui/kit/ImgPushBtn.h"
#include "ui/kit/ImgRdoBtn.h"
#include "ui/overlay/EditMenu.h"
#include "ui/overlay/GinfoDlg.h"
#include "ui/overlay/GlayerWgt.h"
#include "ui/overlay/MStatusBtn.h"
#include "ui/overlay/MStatusDlg.h"
#include "ui/overlay/OverlayMenu.h"
#include "ui/overlay/SnapDlg.h"
#include "ui/overlay/StatusBar.h"
#include "ui/overlay/SupportMenu.h"

#include <QPushButton>
#include <map>

namespace {

using namespace windowtest;

UiStateMgr* ui() {
    return UiStateMgr::instance();
}

// The overlay's controls by the names a person would give them.
std::map<std::string, QWidget*> controls(OverlayMenu* o) {
    // The keys have to match the strings in the mode table below, since visibility is looked up by
    // name. No case there lists "statusPanel", so that test also demands that the print status
    // panel stays hidden in every mode it tries.
    return {{"load", o->loadButton()},         {"print", o->printButton()},
            {"editMenu", o->editMenu()},       {"autoSupports", o->supportButton()},
            {"clear", o->clearButton()},       {"back", o->backButton()},
            {"supportMenu", o->supportMenu()}, {"layers", o->layerWidget()},
            {"gcodeInfo", o->gcodeInfo()},     {"snapHint", o->snapHint()},
            {"statusBar", o->statusBar()},     {"statusPanel", o->statusPanel()}};
}

// Calls the overlay's onUiModeChanged directly instead of going through UiStateMgr, so only the
// overlay's own reaction is tested. Every control missing from a case's list must be hidden, so a
// leftover from the previous mode fails as surely as a missing control.
TEST(OverlayMenu, EachModeShowsItsControls) {
    struct Case {
        int mode;
        std::vector<std::string> shown;
    };
    // The order matters: all cases run on one overlay, each starting from the arrangement the one
    // before it left, and the last returns to the first mode.
    const std::vector<Case> cases = {
        {UiStateMgr::ModelEdit, {"load", "print", "editMenu", "statusBar"}},
        {UiStateMgr::SupportEdit, {"autoSupports", "clear", "back", "supportMenu", "statusBar"}},
        {UiStateMgr::GcodePreview, {"layers", "gcodeInfo", "statusBar"}},
        {UiStateMgr::Snap, {"snapHint", "statusBar"}},
        // The same mode twice rebuilds the same arrangement.
        {UiStateMgr::Snap, {"snapHint", "statusBar"}},
        {UiStateMgr::ModelEdit, {"load", "print", "editMenu", "statusBar"}},
    };
    MainWindow& w = freshWindow();
    OverlayMenu* o = w.overlay();
    for (const Case& c : cases) {
        // A mode change may raise a question, which is answered No here so that a modal box cannot
        // hold up the loop.
        answerBoxes([&] { o->onUiModeChanged(c.mode); }, {QMessageBox::No});
        QCoreApplication::processEvents();
        for (const auto& [name, widget] : controls(o)) {
            // isVisibleTo asks whether the widget would show if the overlay did, so the result
            // does not depend on the window being on screen.
            const bool expected = std::find(c.shown.begin(), c.shown.end(), name) != c.shown.end();
            EXPECT_EQ(widget->isVisibleTo(o), expected) << name << " in mode " << c.mode;
        }
        // The status bar spans the bottom whatever the mode.
        const QRect bar = o->statusBar()->geometry();
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1. With an overlay
        // 600 high the bar ends at row 592, and rows 593 to 599 are the 7 free pixels below it.
        EXPECT_EQ(bar.bottom(), o->height() - 1 - 7) << c.mode;
        EXPECT_EQ(bar.left(), 12) << c.mode;
    }
}

// The model editing checks come first and without a mode change, so they rely on a fresh window
// starting in that arrangement. Most bounds are loose: they pin the edge or half a control belongs
// to, not its exact pixel.
TEST(OverlayMenu, ArrangementsPlaceThePanels) {
    MainWindow& w = freshWindow();
    OverlayMenu* o = w.overlay();
    const QRect area = o->rect();
    const auto centreX = [](QWidget* x) { return x->geometry().center().x(); };

    // Load and Print sit side by side at the top middle, the edit menu at the left edge.
    EXPECT_LT(o->loadButton()->geometry().top(), 40);
    EXPECT_LT(centreX(o->loadButton()), area.center().x());
    EXPECT_GT(centreX(o->printButton()), area.center().x());
    EXPECT_LT(o->editMenu()->geometry().left(), 20);

    o->onUiModeChanged(UiStateMgr::GcodePreview);
    QCoreApplication::processEvents();
    EXPECT_LT(o->layerWidget()->geometry().left(), 20) << "layer slider at the left edge";
    EXPECT_GT(o->gcodeInfo()->geometry().right(), area.right() - 30) << "information at the right";
    EXPECT_LT(o->gcodeInfo()->geometry().top(), 30) << "information at the top";

    o->onUiModeChanged(UiStateMgr::Snap);
    QCoreApplication::processEvents();
    EXPECT_GT(o->snapHint()->geometry().right(), area.right() - 30);
    EXPECT_LT(o->snapHint()->geometry().top(), 30);

    o->onUiModeChanged(UiStateMgr::SupportEdit);
    QCoreApplication::processEvents();
    EXPECT_LT(o->supportMenu()->geometry().left(), 20);
    EXPECT_GT(o->backButton()->geometry().left(), area.center().x()) << "Back at the far right";
    EXPECT_LT(o->supportButton()->geometry().left(), area.center().x());
    o->onUiModeChanged(UiStateMgr::ModelEdit);
}

// Shown as a connection shows it, the print status panel sits at the bottom right, just above
// the status bar and at its own size, in every mode, and mode changes leave it shown.
TEST(OverlayMenu, StatusPanelStaysAtTheBottomRight) {
    MainWindow& w = freshWindow();
    OverlayMenu* o = w.overlay();
    MStatusDlg* panel = o->statusPanel();
    MStatusBtn* button = o->statusBar()->statusButton();
    // The same last-pixel arithmetic within the status bar: at a width of 800 the button ends at
    // column 789, leaving 10 free.
    EXPECT_EQ(button->geometry().right(), o->statusBar()->width() - 1 - 10);
    ASSERT_FALSE(panel->isVisible());
    // Checking the button is what shows the panel, so no printer is needed. It stays checked
    // through all the modes until the end, where unchecking it must hide the panel again.
    button->setChecked(true);
    for (int mode : {UiStateMgr::ModelEdit, UiStateMgr::GcodePreview, UiStateMgr::Snap,
                     UiStateMgr::SupportEdit, UiStateMgr::ModelEdit}) {
        answerBoxes([&] { o->onUiModeChanged(mode); }, {QMessageBox::No});
        QCoreApplication::processEvents();
        EXPECT_TRUE(panel->isVisible()) << mode;
        const QRect at = panel->geometry();
        const QRect bar = o->statusBar()->geometry();
        EXPECT_EQ(at.right(), o->width() - 1 - 16) << mode;
        EXPECT_LT(at.bottom(), bar.top()) << mode;
        // Together with the line before, this allows a small gap only: with the bar's top at 560,
        // the panel's bottom may be anywhere from 541 to 559.
        EXPECT_GT(at.bottom(), bar.top() - 20) << mode;
        EXPECT_EQ(at.width(), panel->sizeHint().width()) << mode;
        EXPECT_EQ(at.height(), panel->sizeHint().height()) << mode;
    }
    button->setChecked(false);
    EXPECT_FALSE(panel->isVisible());
}

TEST(OverlayMenu, RunningJobDisablesClearAndBack) {
    MainWindow& w = freshWindow();
    OverlayMenu* o = w.overlay();
    Blocker held;
    held.post();
    // The buttons do not follow the post at once, so events are processed until the job's start
    // has reached the overlay.
    ASSERT_TRUE(processUntil([&] { return !o->clearButton()->isEnabled(); }));
    EXPECT_FALSE(o->backButton()->isEnabled());
    EXPECT_TRUE(o->supportButton()->isEnabled()) << "Auto Supports refuses by itself";

    // Auto Supports while the job runs says why and asks nothing.
    const std::vector<BoxSeen> boxes = answerBoxes([&] { o->supportButton()->click(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, MessageCatalog::text(257));

    held.release();
    // The job's stop reaches the overlay through queued signals.
    EXPECT_TRUE(processUntil([&] { return o->clearButton()->isEnabled(); }));
    EXPECT_TRUE(o->backButton()->isEnabled());
}

TEST(OverlayMenu, AutoSupportsAsksBeforeReplacingAndSaysWhenDone) {
    MainWindow& w = freshWindow();
    OverlayMenu* o = w.overlay();
    GraphMgr* g = GraphMgr::instance();
    TestDir dir;
    ASSERT_NE(load(dir.write("table.stl", scenetest::tableStl())), nullptr);
    ui()->setUiMode(UiStateMgr::SupportEdit, nullptr);
    QCoreApplication::processEvents();
    // The connection is made after the load, so that job's stop is not counted. The counter is
    // declared before the receiver and therefore outlives it, which keeps a late signal from
    // writing to a dead variable.
    int stops = 0;
    QObject receiver;
    QObject::connect(TaskMgr::instance(), &TaskMgr::taskStoped, &receiver, [&] { ++stops; });

    // No supports yet: no question, the job runs, and its end is said once.
    std::vector<BoxSeen> first = answerBoxes([&] {
        o->supportButton()->click();
        // The wait runs inside answerBoxes because the closing message appears only after the job
        // has stopped. A failed ASSERT here leaves just the lambda, and the box count below is
        // still checked.
        ASSERT_TRUE(processUntil([&] { return stops == 1; }));
        // Leaves time for the message to appear, and for a second one if the end were announced
        // twice.
        QTest::qWait(50);
    });
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].text, MessageCatalog::text(256));
    // Kept as the reference: generating again for the same model, and undoing a clear, must both
    // come back to this number.
    const int supports = g->supportCount();
    ASSERT_GT(supports, 0);

    // With supports: No posts nothing.
    std::vector<BoxSeen> no = answerBoxes([&] { o->supportButton()->click(); }, {QMessageBox::No});
    ASSERT_EQ(no.size(), 1u);
    EXPECT_EQ(no[0].text, MessageCatalog::text(230));
    // A job posted despite the No would get time to stop and raise the count to 2.
    QTest::qWait(50);
    EXPECT_EQ(stops, 1);

    // Yes replaces them and says so again.
    std::vector<BoxSeen> yes = answerBoxes(
        [&] {
            o->supportButton()->click();
            ASSERT_TRUE(processUntil([&] { return stops == 2; }));
            QTest::qWait(50);
        },
        {QMessageBox::Yes, QMessageBox::Ok});
    // The first box is the question, answered Yes, and the second is the closing message, answered
    // Ok.
    ASSERT_EQ(yes.size(), 2u);
    EXPECT_EQ(yes[1].text, MessageCatalog::text(256));
    EXPECT_EQ(g->supportCount(), supports);

    // Clear Supports removes them in one undoable step; a second click adds no step.
    o->clearButton()->click();
    EXPECT_EQ(g->supportCount(), 0);
    EXPECT_TRUE(g->canUndo());
    g->undoEdit();
    EXPECT_EQ(g->supportCount(), supports);
    g->redoEdit();
    EXPECT_EQ(g->supportCount(), 0);
    // Had this click on an empty scene recorded a step, the undo below would take back only that
    // one and the count would stay 0. Getting the supports back shows that the undo reached the
    // first clear.
    o->clearButton()->click();
    g->undoEdit();
    EXPECT_EQ(g->supportCount(), supports) << "the empty clear made an undo step";
    answerBoxes([&] { o->backButton()->click(); }, {QMessageBox::No});
    EXPECT_EQ(ui()->uiMode(), UiStateMgr::ModelEdit);
}

TEST(OverlayMenu, OtherJobsEndWithoutTheSupportText) {
    freshWindow();
    TestDir dir;
    // The load runs to its end under answerBoxes, so a closing message wrongly shown for it would
    // be recorded.
    std::vector<BoxSeen> boxes = answerBoxes([&] {
        ASSERT_NE(load(dir.write("cube.stl", scenetest::cubeStl())), nullptr);
        QTest::qWait(50);
    });
    EXPECT_TRUE(boxes.empty());
}

TEST(SupportMenu, ButtonsSetTheSupportEditMode) {
    MainWindow& w = freshWindow();
    SupportMenu* menu = w.overlay()->supportMenu();
    ui()->setUiMode(UiStateMgr::SupportEdit, nullptr);
    EXPECT_TRUE(menu->addButton()->isChecked());
    std::vector<int> modes;
    QObject receiver;
    QObject::connect(ui(), &UiStateMgr::supportEditModeChanged, &receiver,
                     [&](int mode, QObject* sender) {
                         EXPECT_EQ(sender, menu);
                         modes.push_back(mode);
                     });
    // Three clicks give two signals: the second click on Delete changes nothing and must stay
    // silent, so the list ends as Remove, Add.
    QTest::mouseClick(menu->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(ui()->supportEditMode(), UiStateMgr::Remove);
    QTest::mouseClick(menu->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(menu->addButton(), Qt::LeftButton);
    EXPECT_EQ(ui()->supportEditMode(), UiStateMgr::Add);
    EXPECT_EQ(modes, (std::vector<int>{UiStateMgr::Remove, UiStateMgr::Add}));
    // UiStateMgr is shared by all tests in the process, so the mode is put back.
    ui()->setUiMode(UiStateMgr::ModelEdit, nullptr);
}

TEST(SnapDlg, BackReturnsToModelEditing) {
    MainWindow& w = freshWindow();
    // Here the mode is set through UiStateMgr, so the overlay has to pick up the change by itself,
    // both on entering and when Back leaves.
    ui()->setUiMode(UiStateMgr::Snap, nullptr);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.overlay()->snapHint()->isVisible());
    QTest::mouseClick(w.overlay()->snapHint()->backButton(), Qt::LeftButton);
    EXPECT_EQ(ui()->uiMode(), UiStateMgr::ModelEdit);
    EXPECT_FALSE(w.overlay()->snapHint()->isVisible());
}

} // namespace
