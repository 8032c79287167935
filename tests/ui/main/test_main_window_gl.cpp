// The main window as a whole, driven for real under Xvfb: the title, every action's enabled
// state by mode and content, undo and redo around supports, files dropped on the view, the
// stored window rectangle, and the close sequence.

#include "FileDialogAnswerer.h"
#include "GlTestContext.h"
#include "MessageBoxAnswerer.h"
#include "QtPrinters.h"
#include "WindowTestUtil.h"
#include "appcore/AppSettings.h"
#include "appcore/MessageCatalog.h"
#include "appcore/TaskGenSupport.h"
#include "appcore/TaskLoadFile.h"
#include "ui/kit/ImgExpandBtn.h"
#include "ui/kit/UiImages.h"
#include "ui/main/LoadDlgMgr.h"
#include "ui/main/MainWindow.h"
#include "ui/overlay/EditDlg.h"
#include "ui/overlay/EditMenu.h"
#include "ui/overlay/MStatusDlg.h"
#include "ui/overlay/SupportMenu.h"

#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QGLWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using scenetest::processUntil;
using namespace windowtest;

TEST(MainWindow, TitleNamesTheProjectAndMarksAChange) {
    MainWindow& w = freshWindow();
    const QString untitled = "Ulmasquire - " + GraphMgr::instance()->projFileName();
    EXPECT_EQ(w.windowTitle(), untitled);
    TestDir dir;
    ASSERT_NE(load(dir.write("cube.stl", scenetest::cubeStl())), nullptr);
    EXPECT_TRUE(w.windowTitle().endsWith("*")) << w.windowTitle().toStdString();
    GraphMgr::instance()->newProj();
    EXPECT_EQ(w.windowTitle(), untitled);
}

// The title follows a load only once the load job has ended: while the job still runs, with
// the loaded file already in the scene, it names the state before; a failed load keeps it.
TEST(MainWindow, TitleNamesALoadedFileOnceTheLoadHasEnded) {
    MainWindow& w = freshWindow();
    GraphMgr* g = GraphMgr::instance();
    TestDir dir;
    const QString gcode =
        QString::fromStdString(dir.write("part.g", readBytes(testDataPath("scene_squares.gcode"))));
    const QString project = QString::fromStdString(dir.path("plate.dvx"));
    ASSERT_NE(load(dir.write("cube.stl", scenetest::cubeStl())), nullptr);
    ASSERT_TRUE(g->saveProjAs(project, nullptr));
    const QString missing = QString::fromStdString(dir.path("missing.dvx"));
    const struct {
        const char* what;
        QString file;
        bool loads;
    } cases[] = {
        {"G-code", gcode, true},
        {"project", project, true},
        {"missing project", missing, false},
    };
    for (const auto& c : cases) {
        freshWindow();
        const QString before = w.windowTitle();
        // The job thread waits at the job's last signal into the scene, a project handed over
        // or the switch to the G-code preview, until the window has taken the scene's change.
        std::atomic<bool> held{false}, go{false};
        const auto hold = [&] {
            if (QThread::currentThread() != TaskMgr::instance())
                return;
            held = true;
            QDeadlineTimer deadline(kStuckMs);
            while (!go && !deadline.hasExpired())
                QThread::msleep(2);
        };
        QObject gate;
        QObject::connect(g, &GraphMgr::_projectLoaded, &gate, hold, Qt::DirectConnection);
        QObject::connect(UiStateMgr::instance(), &UiStateMgr::uiModeChanged, &gate, hold,
                         Qt::DirectConnection);
        TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);
        const std::vector<BoxSeen> boxes = answerBoxes([&] {
            LoadDlgMgr::instance()->loadFile(c.file);
            if (c.loads) {
                EXPECT_TRUE(processUntil([&] { return held && g->projFileName() == c.file; }))
                    << c.what;
                EXPECT_EQ(w.windowTitle(), before) << c.what << ": the job still runs";
            }
            go = true;
            ASSERT_TRUE(log.waitForStops(1)) << c.what;
        });
        EXPECT_EQ(boxes.size(), c.loads ? 0u : 1u) << c.what;
        EXPECT_EQ(w.windowTitle(), c.loads ? "Ulmasquire - " + c.file : before) << c.what;
    }
    freshWindow();
}

// The fourteen actions (and Surface to Platform and Supports by content) in every mode.
TEST(MainWindow, ActionsFollowTheModeAndTheScene) {
    MainWindow& w = freshWindow();
    const MsgId actions[] = {29, 30, 31, 32, 33, 34, 37, 38, 39, 40, 42, 41, 43, 45};
    struct Case {
        const char* what;
        int mode;
        bool models;
        std::vector<MsgId> enabled;
    } cases[] = {
        {"model editing, empty",
         UiStateMgr::ModelEdit,
         false,
         {29, 30, 31, 32, 33, 34, 37, 38, 39, 40, 42, 45}},
        {"model editing with a model",
         UiStateMgr::ModelEdit,
         true,
         {29, 30, 31, 32, 33, 34, 37, 38, 39, 40, 42, 41, 43, 45}},
        {"G-code preview", UiStateMgr::GcodePreview, false, {31}},
        {"support editing", UiStateMgr::SupportEdit, true, {30, 32, 37, 38}},
        {"surface picking", UiStateMgr::Snap, true, {30, 32, 37, 38}},
    };
    TestDir dir;
    const std::string cube = dir.write("cube.stl", scenetest::cubeStl());
    for (const Case& c : cases) {
        freshWindow();
        if (c.models) {
            ASSERT_NE(load(cube), nullptr) << c.what;
        }
        UiStateMgr::instance()->setUiMode(c.mode, nullptr);
        for (MsgId id : actions) {
            QAction* a = action(w, id);
            ASSERT_NE(a, nullptr) << MessageCatalog::text(id).toStdString();
            const bool expected =
                std::find(c.enabled.begin(), c.enabled.end(), id) != c.enabled.end();
            EXPECT_EQ(a->isEnabled(), expected)
                << c.what << ": " << MessageCatalog::text(id).toStdString();
        }
    }
    freshWindow();
}

// Enters support editing and generates supports for every model with the window's own job,
// staying in support editing.
void generateSupports() {
    UiStateMgr::instance()->setUiMode(UiStateMgr::SupportEdit, nullptr);
    static TaskGenSupport supportJob;
    bool stopped = false;
    QObject receiver;
    QObject::connect(TaskMgr::instance(), &TaskMgr::taskStoped, &receiver, [&] { stopped = true; });
    answerBoxes([&] {
        ASSERT_TRUE(TaskMgr::instance()->addTask(&supportJob));
        ASSERT_TRUE(processUntil([&] { return stopped; }));
    });
}

// Undo in model editing with supports present asks first; No leaves history and supports,
// Yes clears the supports without an undo record and then undoes the user's edit.
TEST(MainWindow, UndoWithSupportsAsksAndClearsThemFirst) {
    MainWindow& w = freshWindow();
    GraphMgr* g = GraphMgr::instance();
    TestDir dir;
    ASSERT_NE(load(dir.write("table.stl", scenetest::tableStl())), nullptr);
    g->pickAll();
    ASSERT_TRUE(g->movePickedModel(5, 0, 0));
    generateSupports();
    ASSERT_GT(g->supportCount(), 0);
    // Leaving support editing offers to save the supports; not now.
    answerBoxes([] { UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, nullptr); },
                {QMessageBox::No});
    const int supports = g->supportCount();
    float x = 0, y = 0, z = 0;
    g->pickAll();
    g->pickedModelPos(&x, &y, &z);

    QAction* undo = action(w, 37);
    std::vector<BoxSeen> no = answerBoxes([&] { undo->trigger(); }, {QMessageBox::No});
    ASSERT_EQ(no.size(), 1u);
    EXPECT_EQ(no[0].text, MessageCatalog::text(246));
    EXPECT_EQ(g->supportCount(), supports);
    EXPECT_TRUE(g->canUndo());

    std::vector<BoxSeen> yes = answerBoxes([&] { undo->trigger(); }, {QMessageBox::Yes});
    ASSERT_EQ(yes.size(), 1u);
    EXPECT_EQ(g->supportCount(), 0);
    float ux = 0, uy = 0, uz = 0;
    g->pickAll();
    g->pickedModelPos(&ux, &uy, &uz);
    EXPECT_NEAR(ux, x - 5, 1e-3) << "the move was not the step undone";
    // Redo brings the move back, and nothing brings the cleared supports back.
    action(w, 38)->trigger();
    EXPECT_EQ(g->supportCount(), 0);
}

// A model keeps its supports only while it is not moved, rotated or scaled: entering such a
// mode, or picking a supported model in one, asks; Yes deletes the supports for good, No
// returns to the view mode with the model and its supports untouched. Other modes, and
// models without supports, never ask.
TEST(SupportState, TransformModesAskBeforeDeletingSupports) {
    GraphMgr* g = GraphMgr::instance();
    UiStateMgr* ui = UiStateMgr::instance();
    TestDir dir;
    const std::string table = dir.write("table.stl", scenetest::tableStl());
    struct Case {
        const char* what;
        bool supports;
        int mode;
        bool pickAfterMode;                 // pick the model only once the mode is set
        QMessageBox::StandardButton answer; // NoButton: no question expected
        int modeAfter;
    } cases[] = {
        {"move, No", true, UiStateMgr::Move, false, QMessageBox::No, UiStateMgr::View},
        {"scale, Yes", true, UiStateMgr::Scale, false, QMessageBox::Yes, UiStateMgr::Scale},
        {"pick while rotating, No", true, UiStateMgr::Rotate, true, QMessageBox::No,
         UiStateMgr::View},
        {"pick while rotating, Yes", true, UiStateMgr::Rotate, true, QMessageBox::Yes,
         UiStateMgr::Rotate},
        {"extruder", true, UiStateMgr::Extruder, false, QMessageBox::NoButton,
         UiStateMgr::Extruder},
        {"view", true, UiStateMgr::View, true, QMessageBox::NoButton, UiStateMgr::View},
        {"move without supports", false, UiStateMgr::Move, true, QMessageBox::NoButton,
         UiStateMgr::Move},
    };
    // The edit menu's buttons run View, Move, Rotate, Scale, Extruder; the modes Move (0) to
    // Extruder (3), then View (4).
    const auto buttonOf = [](int mode) { return (mode + 1) % EditMenu::kButtons; };
    for (const Case& c : cases) {
        EditMenu* menu = freshWindow().overlay()->editMenu();
        ui->setModelEditMode(UiStateMgr::View, nullptr);
        ASSERT_NE(load(table), nullptr) << c.what;
        if (c.supports) {
            generateSupports();
            answerBoxes([&] { ui->setUiMode(UiStateMgr::ModelEdit, nullptr); }, {QMessageBox::No});
            ASSERT_GT(g->supportCount(), 0) << c.what;
        }
        g->unpickAll();
        const int supports = g->supportCount();
        const bool couldUndo = g->canUndo();
        float x = 0, y = 0, z = 0;
        g->pickAll();
        g->pickedModelPos(&x, &y, &z);
        if (c.pickAfterMode)
            g->unpickAll();

        std::vector<QMessageBox::StandardButton> script;
        if (c.answer != QMessageBox::NoButton)
            script.push_back(c.answer);
        const std::vector<BoxSeen> seen = answerBoxes(
            [&] {
                // The edit menu's own button, as a person chooses the mode.
                menu->buttons()[buttonOf(c.mode)]->click();
                if (c.pickAfterMode)
                    g->pickAll();
            },
            script);
        ASSERT_EQ(seen.size(), script.size()) << c.what;
        if (!seen.empty()) {
            EXPECT_EQ(seen[0].title, MessageCatalog::text(10)) << c.what;
            EXPECT_EQ(seen[0].text, MessageCatalog::text(246)) << c.what;
        }
        EXPECT_EQ(ui->modelEditMode(), c.modeAfter) << c.what;
        EXPECT_EQ(menu->checkedButton(), menu->buttons()[buttonOf(c.modeAfter)]) << c.what;
        EXPECT_EQ(g->supportCount(), c.answer == QMessageBox::Yes ? 0 : supports) << c.what;
        EXPECT_EQ(g->canUndo(), couldUndo) << c.what << ": the deletion left an undo step";
        float ax = 0, ay = 0, az = 0;
        g->pickedModelPos(&ax, &ay, &az);
        EXPECT_EQ(QVector3D(ax, ay, az), QVector3D(x, y, z)) << c.what;
        if (c.answer == QMessageBox::Yes) {
            // Undo takes back the user's last step and never the deleted supports.
            ui->setModelEditMode(UiStateMgr::View, nullptr);
            answerBoxes([] { GraphMgr::instance()->undoEdit(); });
            EXPECT_EQ(g->supportCount(), 0) << c.what;
        }
    }
    UiStateMgr::instance()->setModelEditMode(UiStateMgr::View, nullptr);
    freshWindow();
}

// Leaving support editing with supports the project has not saved offers to save them; Yes
// saves the project (asking for its name), after which leaving again does not ask. A modified
// project without supports does not ask either.
TEST(SupportState, LeavingSupportEditingOffersToSave) {
    useWidgetFileDialogs();
    GraphMgr* g = GraphMgr::instance();
    UiStateMgr* ui = UiStateMgr::instance();
    TestDir dir;
    freshWindow();
    ASSERT_NE(load(dir.write("table.stl", scenetest::tableStl())), nullptr);
    generateSupports();
    ASSERT_GT(g->supportCount(), 0);
    const QString project = QString::fromStdString(dir.path("supported.dvx"));
    bool saved = false;
    QObject receiver;
    QObject::connect(TaskMgr::instance(), &TaskMgr::taskStoped, &receiver, [&] { saved = true; });
    const std::vector<DialogSeen> offer = answerDialogs(
        [&] {
            ui->setUiMode(UiStateMgr::ModelEdit, nullptr);
            ASSERT_TRUE(processUntil([&] { return saved; }));
        },
        {DialogAnswer::box(QMessageBox::Yes), DialogAnswer::save(project)});
    ASSERT_EQ(offer.size(), 2u);
    EXPECT_EQ(offer[0].text, MessageCatalog::text(248));
    EXPECT_FALSE(g->isProjModified());
    EXPECT_TRUE(QFileInfo::exists(project));

    struct Case {
        const char* what;
        std::function<void()> setUp;
    } quiet[] = {
        {"saved supports", [] {}},
        {"modified project without supports",
         [&] {
             freshWindow();
             ASSERT_NE(load(dir.write("cube.stl", scenetest::cubeStl())), nullptr);
             ASSERT_TRUE(g->isProjModified());
         }},
    };
    for (const Case& c : quiet) {
        c.setUp();
        ui->setUiMode(UiStateMgr::SupportEdit, nullptr);
        EXPECT_TRUE(
            answerDialogs([&] { ui->setUiMode(UiStateMgr::ModelEdit, nullptr); }, {}).empty())
            << c.what;
    }
    freshWindow();
}

// Files dropped on the view load when the mode can load them all; the drop cursor is refused
// otherwise.
TEST(MainWindow, DroppedFilesLoadByTheModesRule) {
    MainWindow& w = freshWindow();
    TestDir dir;
    const QString a = QString::fromStdString(dir.write("a.stl", scenetest::cubeStl()));
    const QString b = QString::fromStdString(dir.write("b.stl", scenetest::tableStl()));
    const QString g = QString::fromStdString(dir.write("c.g", "G1 X1 Y1 Z0.2 E1\n"));
    struct Case {
        const char* what;
        QStringList files;
        bool accepted;
        int models;
    } cases[] = {
        {"two models", {a, b}, true, 2},
        {"a model and G-code", {a, g}, false, 0},
    };
    for (const Case& c : cases) {
        freshWindow();
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& f : c.files)
            urls << QUrl::fromLocalFile(f);
        data.setUrls(urls);
        QWidget* target = w.view()->viewport();
        const QPoint at(100, 100);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted) << c.what;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        processUntil([&] { return GraphMgr::instance()->modelCount() == c.models; });
        processUntil([] { return !TaskMgr::instance()->isBusy(); });
        EXPECT_EQ(GraphMgr::instance()->modelCount(), c.models) << c.what;
    }
    freshWindow();
}

// A G-code file named ".gcode" is offered and taken by the window's load paths, Load File and
// a drop on the view, and shows in the preview.
TEST(MainWindow, AGcodeFileOpensInThePreviewFromEveryEntry) {
    useWidgetFileDialogs();
    MainWindow& w = freshWindow();
    TestDir dir;
    const QString file = QString::fromStdString(
        dir.write("sliced.gcode", readBytes(testDataPath("scene_squares.gcode"))));
    const struct {
        const char* what;
        std::function<void()> open;
    } cases[] = {
        {"Load File",
         [&] {
             const std::vector<DialogSeen> seen =
                 answerDialogs([&] { action(w, 31)->trigger(); }, {DialogAnswer::open(file)});
             ASSERT_EQ(seen.size(), 1u);
             EXPECT_TRUE(seen[0].filters.contains("*.g *.gcode *.gx"))
                 << seen[0].filters.join(";;").toStdString();
         }},
        {"drop",
         [&] {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(file)});
             QWidget* target = w.view()->viewport();
             QDragEnterEvent enter({100, 100}, Qt::CopyAction, &data, Qt::LeftButton,
                                   Qt::NoModifier);
             QApplication::sendEvent(target, &enter);
             EXPECT_TRUE(enter.isAccepted());
             QDropEvent drop({100, 100}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(target, &drop);
         }},
    };
    for (const auto& c : cases) {
        freshWindow();
        QSignalSpy posted(LoadDlgMgr::instance(), &LoadDlgMgr::fileLoaded);
        TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);
        c.open();
        ASSERT_TRUE(log.waitForStops(1)) << c.what;
        ASSERT_EQ(posted.size(), 1) << c.what;
        EXPECT_EQ(posted[0].at(0).toString(), file) << c.what;
        EXPECT_EQ(startedJobs(log), std::vector<TaskBase*>({LoadDlgMgr::loadTask()})) << c.what;
        ASSERT_TRUE(processUntil([&] { return w.windowTitle() == "Ulmasquire - " + file; }))
            << c.what << ": " << w.windowTitle().toStdString();
        EXPECT_EQ(UiStateMgr::instance()->uiMode(), UiStateMgr::GcodePreview) << c.what;
        EXPECT_GT(GraphMgr::instance()->gcodeLayerCount(), 0) << c.what;
    }
    freshWindow();
}

// A stored rectangle that lies on no screen, or does not fit one, falls back to the default.
TEST(MainWindow, WindowRectangleOnNoScreenFallsBack) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect onScreen(screen.topLeft() + QPoint(20, 30), QSize(640, 480));
    EXPECT_EQ(MainWindow::windowRectOnScreen(onScreen), onScreen);
    const QRect gone(screen.right() + 5000, 100, 640, 480);
    EXPECT_EQ(MainWindow::windowRectOnScreen(gone), AppSettings::defaultWindowRect());
    EXPECT_EQ(MainWindow::windowRectOnScreen(QRect()), AppSettings::defaultWindowRect());

    // Stored numbers that overflow, cover far more than the screen or leave too little on it.
    const QRect fallBack[] = {
        QRect(0, 0, 2147483647, 2147483647),
        QRect(-50000, -50000, 999999, 999999),
        QRect(screen.left(), screen.top(), screen.width() + 1, 200),
        QRect(screen.left() - 630, screen.top() + 10, 640, 480),
        QRect(screen.left() + 10, screen.bottom() - 20, 640, 480),
        QRect(-2147483647 - 1, -2147483647 - 1, 640, 480),
    };
    for (const QRect& rect : fallBack)
        EXPECT_EQ(MainWindow::windowRectOnScreen(rect), AppSettings::defaultWindowRect())
            << rect.x() << " " << rect.y() << " " << rect.width() << " " << rect.height();
    EXPECT_EQ(MainWindow::windowRectOnScreen(screen), screen);
}

// Closing: the save question's Cancel keeps the window; a job that cannot be aborted is waited
// for under a busy cursor before the window goes; the frame rectangle is stored.
TEST(MainWindow, CloseAsksWaitsAndStoresTheRectangle) {
    MainWindow& w = freshWindow();
    TestDir dir;
    ASSERT_NE(load(dir.write("cube.stl", scenetest::cubeStl())), nullptr);
    std::vector<BoxSeen> cancel = answerBoxes([&] { w.close(); }, {QMessageBox::Cancel});
    ASSERT_EQ(cancel.size(), 1u);
    EXPECT_EQ(cancel[0].text, MessageCatalog::text(247));
    EXPECT_TRUE(w.isVisible());

    GraphMgr::instance()->newProj();
    // The job runs until the busy cursor has been seen (or a long while), so a slow machine
    // cannot end it before the close starts waiting.
    std::atomic<bool> ended{false};
    std::atomic<bool> busyCursor{false};
    ScriptJob slow([&](ScriptJob&) {
        QDeadlineTimer deadline(kStuckMs);
        while (!busyCursor && !deadline.hasExpired())
            QThread::msleep(5);
        QThread::msleep(50);
        ended = true;
    });
    ASSERT_TRUE(TaskMgr::instance()->addTask(&slow));
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QApplication::overrideCursor() &&
            QApplication::overrideCursor()->shape() == Qt::WaitCursor)
            busyCursor = true;
    });
    poll.start(5);
    w.move(w.pos() + QPoint(7, 9));
    QCoreApplication::processEvents();
    const QRect frame = w.frameGeometry();
    EXPECT_TRUE(answerBoxes([&] { EXPECT_TRUE(w.close()); }).empty());
    EXPECT_TRUE(ended) << "the window closed under a running job";
    EXPECT_TRUE(busyCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(AppSettings::historySettings().windowRect, frame);
    AppSettings stored(AppSettings::instance().fileName());
    EXPECT_EQ(stored.history.windowRect, frame);
}

// A second close request while the first waits for the job (a timer, the Quit entry) is
// answered at once: no second save question, no second wait, no second busy cursor; the
// window still goes only after the job has ended.
TEST(MainWindow, SecondCloseWhileWaitingReturnsAtOnce) {
    MainWindow& w = freshWindow();
    TestDir dir;
    ASSERT_NE(load(dir.write("cube.stl", scenetest::cubeStl())), nullptr);
    // The job ends only after the second close has returned (or after a long while, which
    // the checks below then report), so no machine is too slow for the order of events.
    std::atomic<bool> ended{false};
    std::atomic<bool> secondDone{false};
    ScriptJob slow([&](ScriptJob&) {
        QDeadlineTimer deadline(kStuckMs);
        while (!secondDone && !deadline.hasExpired())
            QThread::msleep(5);
        ended = true;
    });
    ASSERT_TRUE(TaskMgr::instance()->addTask(&slow));
    int seconds = 0;
    bool secondClosed = false;
    bool endedAtSecond = true;
    // The second close comes once the first waits for the job under the busy cursor.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (seconds > 0 || !QApplication::overrideCursor() ||
            QApplication::overrideCursor()->shape() != Qt::WaitCursor)
            return;
        ++seconds;
        secondClosed = w.close();
        endedAtSecond = ended;
        secondDone = true;
    });
    poll.start(5);
    std::vector<BoxSeen> boxes = answerBoxes([&] { EXPECT_TRUE(w.close()); }, {QMessageBox::No});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, MessageCatalog::text(247));
    EXPECT_EQ(seconds, 1);
    EXPECT_TRUE(secondClosed);
    EXPECT_FALSE(endedAtSecond) << "the second close waited for the job";
    EXPECT_TRUE(ended) << "the window closed under a running job";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(w.isVisible());
}

// The overlay's controls as they lie over the view: the overlay's visible children, the two
// menus taken apart into their buttons, labels and open panel, in overlay coordinates.
std::vector<QWidget*> overlayControls(OverlayMenu* overlay) {
    std::vector<QWidget*> controls;
    const auto visibleChildren = [](QWidget* parent) {
        std::vector<QWidget*> children;
        for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                children.push_back(child);
        return children;
    };
    for (QWidget* child : visibleChildren(overlay)) {
        if (child == overlay->editMenu() || child == overlay->supportMenu()) {
            for (QWidget* inner : visibleChildren(child))
                controls.push_back(inner);
        } else {
            controls.push_back(child);
        }
    }
    return controls;
}

// What covers what or sticks out of the view, one line each; empty when all is in order.
std::string overlapsIn(MainWindow& w) {
    OverlayMenu* overlay = w.overlay();
    std::string faults;
    const auto name = [&](QWidget* widget) {
        QString text = widget->metaObject()->className();
        if (auto* label = qobject_cast<QLabel*>(widget))
            text += " \"" + label->text() + "\"";
        return text.toStdString();
    };
    const auto place = [&](QWidget* widget) {
        return QRect(widget->mapTo(overlay, QPoint(0, 0)), widget->size());
    };
    const QRect view(QPoint(0, 0), w.view()->size());
    if (overlay->geometry() != view)
        faults += "the overlay does not cover the view\n";
    const std::vector<QWidget*> controls = overlayControls(overlay);
    for (size_t i = 0; i < controls.size(); ++i) {
        if (!view.contains(place(controls[i])))
            faults += name(controls[i]) + " sticks out of the view\n";
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (place(controls[i]).intersects(place(controls[j])))
                faults += name(controls[i]) + " covers " + name(controls[j]) + "\n";
    }
    return faults;
}

// At the window's smallest size, in every arrangement of the overlay and with each edit panel
// and the print status panel open, no control covers another and all lie inside the view;
// the window cannot be made smaller. It still fits on a screen of 800 x 600.
TEST(MainWindow, AtItsMinimumSizeTheOverlayControlsDoNotOverlap) {
    MainWindow& w = freshWindow();
    TestDir dir;
    ASSERT_NE(load(dir.write("cube.stl", scenetest::cubeStl())), nullptr);
    // A picked model gives the edit panels their controls and Reset.
    GraphMgr::instance()->pickAll();
    const QSize before = w.size();
    const QSize minimum = w.minimumSize();
    EXPECT_LE(minimum.width(), 800);
    EXPECT_LE(minimum.height(), 600);
    w.resize(minimum.width() - 100, minimum.height() - 100);
    EXPECT_EQ(w.size(), minimum);
    w.resize(minimum);

    EditMenu* edit = w.overlay()->editMenu();
    const struct {
        const char* what;
        int mode;
        int panel; // the edit panel opened, or -1
        bool statusPanel;
    } cases[] = {
        {"model editing", UiStateMgr::ModelEdit, -1, false},
        {"view panel", UiStateMgr::ModelEdit, 0, false},
        {"move panel", UiStateMgr::ModelEdit, 1, false},
        {"rotate panel", UiStateMgr::ModelEdit, 2, true},
        {"scale panel", UiStateMgr::ModelEdit, 3, false},
        {"extruder panel", UiStateMgr::ModelEdit, 4, true},
        {"print status panel", UiStateMgr::ModelEdit, -1, true},
        {"support editing", UiStateMgr::SupportEdit, -1, true},
        {"G-code preview", UiStateMgr::GcodePreview, -1, true},
        {"surface picking", UiStateMgr::Snap, -1, true},
    };
    for (const auto& c : cases) {
        answerBoxes([&] { UiStateMgr::instance()->setUiMode(c.mode, nullptr); });
        // As the machine-status button shows it while a printer is connected.
        w.overlay()->statusPanel()->setVisible(c.statusPanel);
        if (c.panel >= 0) {
            ImgExpandBtn* button = edit->buttons()[c.panel];
            // The first click chooses the tool, the next opens its panel.
            for (int click = 0; click < 2 && !button->isExpanded(); ++click)
                answerBoxes([&] { QTest::mouseClick(button, Qt::LeftButton, {}, {24, 24}); });
            ASSERT_TRUE(button->isExpanded()) << c.what;
            ASSERT_EQ(edit->openPanel(), edit->panels()[c.panel]) << c.what;
        }
        std::string faults;
        EXPECT_TRUE(processUntil([&] {
            faults = overlapsIn(w);
            return faults.empty() && w.view()->size() == w.overlay()->size();
        })) << c.what
            << ":\n"
            << faults;
        EXPECT_EQ(w.size(), minimum) << c.what;
        keepShot(&w, QString("minimum-size-%1").arg(&c - cases));
        if (c.panel >= 0)
            QTest::mouseClick(edit->buttons()[c.panel], Qt::LeftButton, {}, {24, 24});
    }
    w.overlay()->statusPanel()->hide();
    answerBoxes([] { UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, nullptr); });
    w.resize(before);
    freshWindow();
}

} // namespace
