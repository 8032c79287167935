// The main window, its menus and the overlay over the 3D view in every interface mode, with
// every model edit panel, the G-code preview panels, the support questions and the status bar
// while each kind of job runs: no text is cut off in the process's language.

#include "FitTestUtil.h"
#include "WaitLimits.h"
#include "WindowTestUtil.h"

#include "appcore/TaskBase.h"
#include "geometry/GxHeader.h"
#include "ui/dialogs/SupportStateDlg.h"
#include "ui/kit/ImgExpandBtn.h"
#include "ui/overlay/EditDlg.h"
#include "ui/overlay/EditMenu.h"
#include "ui/overlay/StatusBar.h"

#include <QDoubleSpinBox>
#include <QMenuBar>
#include <QSignalBlocker>
#include <gtest/gtest.h>

namespace {

using fittest::answerChecked;
using fittest::expectFits;
using fittest::expectOverlayFits;
using fittest::screenPicture;
using windowtest::processUntil;

// Loads a file through the window's own loading path, answering its questions with answer, and
// waits until the job has ended and what it sent has arrived.
void loadThroughWindow(const std::string& path, QMessageBox::StandardButton answer) {
    bool stopped = false;
    QObject receiver;
    QObject::connect(TaskMgr::instance(), &TaskMgr::taskStoped, &receiver, [&] { stopped = true; });
    answerChecked(
        [&] {
            LoadDlgMgr::instance()->loadFile(QString::fromStdString(path));
            EXPECT_TRUE(processUntil([&] { return stopped; })) << path;
            QCoreApplication::processEvents();
        },
        "load-question", {answer});
}

// Opens panel i of the edit menu as the user does: a click selects its button, the next one
// opens the panel.
void openPanel(EditMenu* menu, int i) {
    for (int click = 0; click < 3 && !menu->panels()[i]->isVisible(); ++click)
        menu->buttons()[i]->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(menu->panels()[i]->isVisible()) << i;
}

TEST(Fit, MainWindowAndItsMenus) {
    MainWindow& w = windowtest::freshWindow();
    expectFits(&w, "main", screenPicture(&w));
    // Each menu of the bar as it drops down (the menus size themselves to their entries).
    int n = 0;
    for (QAction* entry : w.menuBar()->actions()) {
        QMenu* menu = entry->menu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(fittest::popupShown(
            menu, w.menuBar()->mapToGlobal(w.menuBar()->actionGeometry(entry).bottomLeft())));
        keepScreenshot(menu->grab().toImage(),
                       QStringLiteral("fit-%1-menu-%2").arg(fittest::language()).arg(++n));
        menu->hide();
    }
}

TEST(Fit, OverlayInEveryModeWithEveryEditPanel) {
    MainWindow& w = windowtest::freshWindow();
    TestDir dir;
    EditMenu* menu = w.overlay()->editMenu();
    const char* names[] = {"view", "move", "rotate", "scale", "extruder"};

    // Nothing picked: every panel but the view panel shows the hint under its own title.
    for (int i = 0; i < 5; ++i) {
        openPanel(menu, i);
        expectOverlayFits(w, QStringLiteral("edit-%1-hint").arg(names[i]));
    }
    loadThroughWindow(dir.write("cube.stl", scenetest::cubeStl()), QMessageBox::No);
    GraphMgr::instance()->pickAll();
    for (int i = 0; i < 5; ++i) {
        openPanel(menu, i);
        expectOverlayFits(w, QStringLiteral("edit-%1").arg(names[i]));
    }
    // The greatest values, as the boxes show them after Inches->mm on a large model (every
    // box's least and greatest value is measured whatever it shows; the picture shows them).
    openPanel(menu, 3);
    for (QDoubleSpinBox* box : menu->panels()[3]->findChildren<QDoubleSpinBox*>()) {
        const QSignalBlocker quiet(box);
        box->setValue(box->maximum());
    }
    expectOverlayFits(w, "edit-scale-greatest");
    // The scale panel's unit button after one conversion, and back.
    QPushButton* unit = nullptr;
    for (QPushButton* b : menu->panels()[3]->findChildren<QPushButton*>())
        if (b->text() == MessageCatalog::text(72))
            unit = b;
    ASSERT_NE(unit, nullptr);
    unit->click();
    expectOverlayFits(w, "edit-scale-inches");
    unit->click();

    UiStateMgr::instance()->setUiMode(UiStateMgr::Snap, nullptr);
    expectOverlayFits(w, "snap");
    UiStateMgr::instance()->setUiMode(UiStateMgr::SupportEdit, nullptr);
    expectOverlayFits(w, "support");
    UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, nullptr);
}

TEST(Fit, GcodePreviewPanels) {
    MainWindow& w = windowtest::freshWindow();
    TestDir dir;
    GxHeader header;
    header.printTime = 7 * 3600 + 23 * 60;
    header.rightMaterial = 12345;
    header.leftMaterial = 6789;
    const GxHeader::Bytes bytes = header.toBytes();
    std::string gcode = "G92 E0\n";
    for (int layer = 1; layer <= 3; ++layer)
        gcode += "G1 X0 Y0 Z" + std::to_string(0.2 * layer) + " F3000\nG1 X10 Y10 E" +
                 std::to_string(layer) + " F1200\n";
    loadThroughWindow(dir.write("preview.gx", std::string(bytes.begin(), bytes.end()) + gcode),
                      QMessageBox::No);
    ASSERT_EQ(UiStateMgr::instance()->uiMode(), UiStateMgr::GcodePreview);
    expectOverlayFits(w, "preview");
    UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, nullptr);
}

// The questions about supports: the overlay's before a new generation, the edit guard's, and
// the one on leaving support editing with unsaved supports; and the box that says a generation
// finished.
TEST(Fit, SupportQuestions) {
    MainWindow& w = windowtest::freshWindow();
    TestDir dir;
    loadThroughWindow(dir.write("table.stl", scenetest::tableStl()), QMessageBox::No);
    UiStateMgr::instance()->setUiMode(UiStateMgr::SupportEdit, nullptr);
    bool stopped = false;
    QObject receiver;
    QObject::connect(TaskMgr::instance(), &TaskMgr::taskStoped, &receiver, [&] { stopped = true; });
    answerChecked(
        [&] {
            w.overlay()->onSupport();
            EXPECT_TRUE(processUntil([&] { return stopped; }));
            QCoreApplication::processEvents();
        },
        "support-finished", {QMessageBox::Ok});
    ASSERT_GT(GraphMgr::instance()->supportCount(), 0);
    answerChecked([&] { w.overlay()->onSupport(); }, "support-again", {QMessageBox::No});
    answerChecked([&] { SupportStateDlg().askDeleteSupports(); }, "support-edit",
                  {QMessageBox::No});
    answerChecked([&] { UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, nullptr); },
                  "support-leave", {QMessageBox::No});
}

// A job of the given title as the status bar meets it.
class TitledJob : public TaskBase {
public:
    TitledJob(MsgId title, bool abortable) : title_(title), abortable_(abortable) {}
    QString title() const override { return MessageCatalog::text(title_); }
    bool canAbort() const override { return abortable_; }
    void run() override {}

private:
    MsgId title_;
    bool abortable_;
};

// The status bar while each kind of job runs, with the progress text each job reports.
TEST(Fit, StatusBarWhileEachJobRuns) {
    MainWindow& w = windowtest::freshWindow();
    StatusBar* bar = w.overlay()->statusBar();
    const QString model = QStringLiteral("/home/user/Documents/Ulmasquire/bracket-left.stl");
    const QString speed = QStringLiteral("(512.0KB/S)");
    const struct {
        const char* name;
        MsgId title;
        bool abortable;
        QString progress;
    } jobs[] = {
        {"load", 128, false, MessageCatalog::text(128) + ' ' + model},
        {"save", 129, false, MessageCatalog::text(129) + ' ' + model},
        {"support", 127, false, MessageCatalog::text(127)},
        {"slice", 132, true, MessageCatalog::text(132)},
        {"print", 130, true, MessageCatalog::text(130) + ' ' + speed},
        {"firmware", 131, false, MessageCatalog::text(131) + speed},
    };
    for (const auto& j : jobs) {
        TitledJob job(j.title, j.abortable);
        bar->onTaskStarted(&job);
        bar->onTaskUpdated(&job, TaskStatus{42, j.progress});
        expectOverlayFits(w, QStringLiteral("job-%1").arg(j.name));
        bar->onTaskStoped(&job);
    }
    expectOverlayFits(w, "idle");
}

} // namespace
