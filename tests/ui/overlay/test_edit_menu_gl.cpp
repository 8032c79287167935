// The model edit menu and its view and extruder panels over the real 3D view: real clicks on
// the buttons select the model edit mode and open and close the panels; modes set elsewhere and
// interface mode changes keep the menu in step; the panels drive the camera and the picked
// models' extruder; a press on a panel never reaches the view under it.

#include "../../appcore/SceneTestUtil.h"
#include "GlTestContext.h"
#include "TestFiles.h"
#include "WaitLimits.h"
#include "ui/kit/ImgExpandBtn.h"
#include "ui/kit/ImgPushBtn.h"
#include "ui/kit/UiImages.h"
#include "ui/main/GraphicsView.h"
#include "ui/overlay/EditMenu.h"
#include "ui/overlay/ExtruderDlg.h"
#include "ui/overlay/ViewDlg.h"

#include <QApplication>
#include <QGLWidget>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The process's 3D view (its constructor starts the job thread, which happens once), without
// the overlay, whose own edit menu would follow UiStateMgr's signals too: each test lays one
// menu of its own over the view.
GraphicsView& view() {
    static GraphicsView* v = [] {
        useTemporaryHome();
        ensureTestApplication();
        initUiImages();
        auto* made = new GraphicsView;
        made->resize(kWidth, kHeight);
        made->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(made, kStuckMs));
        return made;
    }();
    return *v;
}

// Empties the scene after the last test with the view's context current.
class EmptyViewAtEnd : public ::testing::Environment {
public:
    void TearDown() override {
        if (!used)
            return;
        view().glWidget()->makeCurrent();
        UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, nullptr);
        GraphMgr::instance()->newProj();
    }
    static inline bool used = false;
};
::testing::Environment* const emptyViewAtEnd =
    ::testing::AddGlobalTestEnvironment(new EmptyViewAtEnd);

QImage frame() {
    view().viewport()->repaint();
    return view().glWidget()->grabFrameBuffer().convertToFormat(QImage::Format_RGB32);
}

// A new edit menu laid over the view at its top left, as tall as its button column, over an
// empty scene in model editing with the View mode set and the home view. Deleting the proxy deletes
// the menu.
struct MenuOverView {
    MenuOverView() {
        EmptyViewAtEnd::used = true;
        view().glWidget()->makeCurrent();
        UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, nullptr);
        UiStateMgr::instance()->setModelEditMode(UiStateMgr::View, nullptr);
        GraphMgr::instance()->newProj();
        GraphMgr::instance()->setHomeView();
        menu = new EditMenu;
        menu->resize(300, menu->sizeHint().height());
        proxy = view().scene()->addWidget(menu);
        QApplication::processEvents();
    }
    ~MenuOverView() { delete proxy; }

    // The index of a button or panel in the column's order; -1 for none.
    int checkedIndex() const { return indexOf(menu->buttons(), menu->checkedButton()); }
    int openIndex() const { return indexOf(menu->panels(), menu->openPanel()); }
    template <typename A, typename T> static int indexOf(const A& all, T* one) {
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i] == one)
                return static_cast<int>(i);
        }
        return -1;
    }

    // A click inside the button's 48 x 48 picture, or in the 8-pixel strip right of it.
    void click(int button, int x = 24) {
        QTest::mouseClick(menu->buttons()[button], Qt::LeftButton, Qt::NoModifier, QPoint(x, 24));
        QApplication::processEvents();
    }

    EditMenu* menu = nullptr;
    QGraphicsProxyWidget* proxy = nullptr;
};

// Every modelEditModeChanged, with whether the menu sent it.
struct ModeLog : QObject {
    explicit ModeLog(const EditMenu* menu) {
        connect(UiStateMgr::instance(), &UiStateMgr::modelEditModeChanged, this,
                [this, menu](int mode, QObject* sender) {
                    modes.push_back(mode);
                    fromMenu += sender == menu ? 1 : 0;
                });
    }
    std::vector<int> modes;
    int fromMenu = 0;
};

enum Button { V = 0, M = 1, R = 2, S = 3, E = 4, None = -1 };

enum class Do {
    Click,      // a click inside the button's picture
    ClickStrip, // a click in the expand strip right of the picture (x 52)
    Close,      // a click on the open panel's close button
    Escape,     // Escape pressed on the open panel
    OtherMode,  // UiStateMgr::setModelEditMode(arg, someone else)
    MenuMode,   // UiStateMgr::setModelEditMode(arg, the menu)
    Ui,         // UiStateMgr::setUiMode(arg, nobody)
};

struct Step {
    Do what;
    int arg; // a button for clicks, else a mode
    int checked;
    int open;
    int mode;     // UiStateMgr::modelEditMode afterwards
    int fromMenu; // modelEditModeChanged signals sent with the menu as sender during the step
};

const struct {
    const char* what;
    std::vector<Step> steps;
} kSequences[] = {
    {"View opens its panel, another button takes the panel over, its own button closes it",
     {{Do::Click, V, V, V, UiStateMgr::View, 0},
      {Do::Click, M, M, M, UiStateMgr::Move, 1},
      {Do::Click, M, M, None, UiStateMgr::Move, 0},
      {Do::Click, M, M, M, UiStateMgr::Move, 0},
      {Do::Click, R, R, R, UiStateMgr::Rotate, 1},
      {Do::Click, E, E, E, UiStateMgr::Extruder, 1}}},
    {"the expand strip right of the picture takes no click",
     {{Do::ClickStrip, V, V, None, UiStateMgr::View, 0},
      {Do::ClickStrip, M, V, None, UiStateMgr::View, 0},
      {Do::Click, M, M, None, UiStateMgr::Move, 1},
      {Do::ClickStrip, M, M, None, UiStateMgr::Move, 0},
      {Do::Click, M, M, M, UiStateMgr::Move, 0},
      {Do::ClickStrip, M, M, M, UiStateMgr::Move, 0},
      {Do::ClickStrip, S, M, M, UiStateMgr::Move, 0}}},
    {"the close button hides the panel and leaves its button checked",
     {{Do::Click, S, S, None, UiStateMgr::Scale, 1},
      {Do::Click, S, S, S, UiStateMgr::Scale, 0},
      {Do::Close, S, S, None, UiStateMgr::Scale, 0},
      {Do::Click, S, S, S, UiStateMgr::Scale, 0},
      {Do::Close, S, S, None, UiStateMgr::Scale, 0},
      {Do::Click, E, E, None, UiStateMgr::Extruder, 1}}},
    {"Escape closes a panel as its close button does",
     {{Do::Click, E, E, None, UiStateMgr::Extruder, 1},
      {Do::Click, E, E, E, UiStateMgr::Extruder, 0},
      {Do::Escape, E, E, None, UiStateMgr::Extruder, 0},
      {Do::Click, E, E, E, UiStateMgr::Extruder, 0}}},
    {"a mode set elsewhere checks its button, which sets it again from the menu",
     {{Do::OtherMode, UiStateMgr::Scale, S, None, UiStateMgr::Scale, 1},
      {Do::OtherMode, UiStateMgr::Scale, S, None, UiStateMgr::Scale, 0},
      // The step's own signal is the one from the menu.
      {Do::MenuMode, UiStateMgr::Move, S, None, UiStateMgr::Move, 1},
      {Do::OtherMode, 9, S, None, 9, 0},
      {Do::OtherMode, UiStateMgr::Rotate, R, None, UiStateMgr::Rotate, 1},
      {Do::Click, R, R, R, UiStateMgr::Rotate, 0},
      {Do::OtherMode, UiStateMgr::Extruder, E, None, UiStateMgr::Extruder, 1}}},
    {"G-code preview and surface picking set View and keep the button for the way back",
     {{Do::Click, R, R, None, UiStateMgr::Rotate, 1},
      {Do::Ui, UiStateMgr::GcodePreview, R, None, UiStateMgr::View, 1},
      {Do::Ui, UiStateMgr::ModelEdit, R, None, UiStateMgr::Rotate, 1},
      {Do::Click, R, R, R, UiStateMgr::Rotate, 0},
      {Do::Ui, UiStateMgr::GcodePreview, R, R, UiStateMgr::View, 1},
      {Do::Ui, UiStateMgr::ModelEdit, R, R, UiStateMgr::Rotate, 1},
      {Do::Click, E, E, E, UiStateMgr::Extruder, 1},
      {Do::Ui, UiStateMgr::Snap, E, E, UiStateMgr::View, 1},
      {Do::Ui, UiStateMgr::ModelEdit, E, E, UiStateMgr::Extruder, 1}}},
    {"coming back from support editing checks View",
     {{Do::Click, S, S, None, UiStateMgr::Scale, 1},
      {Do::Click, S, S, S, UiStateMgr::Scale, 0},
      {Do::Ui, UiStateMgr::SupportEdit, S, S, UiStateMgr::View, 1},
      // Checking View sets its mode, then the checked button's mode is set.
      {Do::Ui, UiStateMgr::ModelEdit, V, None, UiStateMgr::View, 2},
      {Do::Click, V, V, V, UiStateMgr::View, 0}}},
};

TEST(EditMenu, ClickSequencesSelectModesAndOpenPanels) {
    for (const auto& sequence : kSequences) {
        MenuOverView m;
        QObject stranger;
        ASSERT_EQ(m.checkedIndex(), V) << sequence.what;
        ASSERT_EQ(m.openIndex(), None) << sequence.what;
        for (size_t n = 0; n < sequence.steps.size(); ++n) {
            const Step& step = sequence.steps[n];
            const std::string where = std::string(sequence.what) + ", step " + std::to_string(n);
            ModeLog log(m.menu);
            switch (step.what) {
            case Do::Click:
                m.click(step.arg);
                break;
            case Do::ClickStrip:
                m.click(step.arg, 52);
                break;
            case Do::Close:
                ASSERT_NE(m.menu->openPanel(), nullptr) << where;
                QTest::mouseClick(m.menu->openPanel()->closeButton(), Qt::LeftButton);
                break;
            case Do::Escape:
                ASSERT_NE(m.menu->openPanel(), nullptr) << where;
                QTest::keyClick(m.menu->openPanel(), Qt::Key_Escape);
                break;
            case Do::OtherMode:
                UiStateMgr::instance()->setModelEditMode(step.arg, &stranger);
                break;
            case Do::MenuMode:
                UiStateMgr::instance()->setModelEditMode(step.arg, m.menu);
                break;
            case Do::Ui:
                UiStateMgr::instance()->setUiMode(step.arg, nullptr);
                break;
            }
            QApplication::processEvents();
            EXPECT_EQ(m.checkedIndex(), step.checked) << where;
            EXPECT_EQ(m.openIndex(), step.open) << where;
            EXPECT_EQ(UiStateMgr::instance()->modelEditMode(), step.mode) << where;
            EXPECT_EQ(log.fromMenu, step.fromMenu) << where;
            for (int i = 0; i < EditMenu::kButtons; ++i) {
                EXPECT_EQ(m.menu->panels()[i]->isVisible(), i == step.open) << where << ": " << i;
                EXPECT_EQ(m.menu->buttons()[i]->isExpanded(), i == step.open) << where << ": " << i;
            }
        }
    }
}

// Each panel opens right of the column with its button within its height: the stretches
// above and below it split the column's spare height 0:4, 1:3, 2:2, 3:1 and 4:0.
TEST(EditMenu, EachPanelStandsLevelWithItsButton) {
    MenuOverView m;
    const int spare = m.menu->height() - 265;
    ASSERT_GT(spare, 0);
    m.click(V);
    for (int i = 0; i < EditMenu::kButtons; ++i) {
        if (i > 0)
            m.click(i);
        ASSERT_EQ(m.openIndex(), i);
        m.menu->layout()->activate();
        ImgExpandBtn* button = m.menu->buttons()[i];
        const QRect b(button->mapTo(m.menu, QPoint(0, 0)), button->size());
        const QRect panel = m.menu->panels()[i]->geometry();
        EXPECT_EQ(panel.size(), QSize(207, 265)) << i;
        EXPECT_GT(panel.left(), b.right()) << i;
        EXPECT_LE(panel.top(), b.top()) << i;
        EXPECT_GE(panel.bottom(), b.bottom()) << i;
        EXPECT_NEAR(panel.top(), spare * i / 4, 1) << i;
    }
    const QRect view(m.menu->buttons()[V]->mapTo(m.menu, QPoint(0, 0)), QSize(56, 48));
    m.click(V);
    EXPECT_EQ(m.menu->panels()[V]->geometry().top(), view.top());
}

// The mode that a click selects reaches the 3D view as its drag tool: a left drag over the
// picked model moves it after Move, and leaves it after Extruder.
TEST(EditMenu, TheSelectedModeIsTheViewsDragTool) {
    MenuOverView m;
    TestDir dir;
    GraphMgr* graph = GraphMgr::instance();
    ASSERT_NE(scenetest::loadNow(
                  graph, dir.write("box.stl", scenetest::boxesStl({{-25, -25, 0, 25, 25, 50}}))),
              nullptr);
    graph->pickAll();
    auto drag = [] {
        QWidget* viewport = view().viewport();
        frame();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
        for (const int x : {420, 460, 500}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(x, 300),
                             viewport->mapToGlobal(QPoint(x, 300)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(500, 300));
    };
    auto position = [graph] {
        float x = 0, y = 0, z = 0;
        graph->pickedModelPos(&x, &y, &z);
        return QVector3D(x, y, z);
    };
    m.click(E);
    const QVector3D start = position();
    drag();
    EXPECT_EQ(position(), start) << "no drag tool with Extruder";
    m.click(M);
    drag();
    EXPECT_GT((position() - start).length(), 1.0f) << "the move tool with Move";
}

// Presses on a panel stop there: a click on the open panel over a model picks nothing, while
// the same click with the panel away picks the model.
TEST(EditDlg, APressOnAPanelNeverReachesTheView) {
    MenuOverView m;
    TestDir dir;
    GraphMgr* graph = GraphMgr::instance();
    ASSERT_NE(scenetest::loadNow(
                  graph, dir.write("box.stl", scenetest::boxesStl({{-25, -25, 0, 25, 25, 50}}))),
              nullptr);
    for (const int panel : {V, E}) {
        m.click(panel);
        if (m.openIndex() != panel)
            m.click(panel);
        ASSERT_EQ(m.openIndex(), panel);
        m.menu->layout()->activate();
        // The panel's title row, between the title and the close button, over the view's
        // middle.
        const QRect rect = m.menu->panels()[panel]->geometry();
        m.proxy->setPos(QPointF(kWidth / 2, kHeight / 2) -
                        QPointF(rect.center().x(), rect.top() + 14));
        frame();
        QTest::mouseClick(view().viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(kWidth / 2, kHeight / 2));
        EXPECT_EQ(graph->pickedModelCount(), 0) << panel;
        m.proxy->hide();
        frame();
        QTest::mouseClick(view().viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(kWidth / 2, kHeight / 2));
        EXPECT_EQ(graph->pickedModelCount(), 1) << "the control click: " << panel;
        graph->unpickAll();
        m.proxy->show();
        m.proxy->setPos(0, 0);
    }
}

// Extruder panel: the hint without Reset until a model is picked; the two buttons put the
// picked models on their extruder, one undo step each; Reset goes back to the model's own.
TEST(ExtruderDlg, PicksShowTheButtonsWhichSetTheExtruder) {
    MenuOverView m;
    TestDir dir;
    GraphMgr* graph = GraphMgr::instance();
    ASSERT_NE(scenetest::loadNow(graph, dir.write("box.stl", scenetest::cubeStl())), nullptr);
    m.click(E);
    m.click(E);
    auto* panel = static_cast<ExtruderDlg*>(m.menu->panels()[E]);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->isContentShown());
    EXPECT_FALSE(panel->resetButton()->isVisible());
    EXPECT_FALSE(panel->leftButton()->isVisible());

    graph->pickAll();
    EXPECT_TRUE(panel->isContentShown());
    EXPECT_TRUE(panel->resetButton()->isVisible());
    ASSERT_TRUE(panel->leftButton()->isVisible());
    ASSERT_TRUE(panel->rightButton()->isVisible());

    // Right (extruder 2) is where a loaded model starts.
    auto used = [graph] {
        bool right = false, left = false;
        graph->usedExtruders(&right, &left);
        return std::string(right ? "R" : "") + (left ? "L" : "");
    };
    ASSERT_EQ(used(), "R");
    QTest::mouseClick(panel->leftButton(), Qt::LeftButton);
    EXPECT_EQ(used(), "L");
    // One click, one undo step: the step before it is the model's loading.
    graph->undoEdit();
    EXPECT_EQ(used(), "R");
    EXPECT_EQ(graph->modelCount(), 1);
    graph->undoEdit();
    EXPECT_EQ(graph->modelCount(), 0);
    EXPECT_FALSE(graph->canUndo());
    graph->redoEdit();
    graph->redoEdit();
    EXPECT_EQ(used(), "L");
    graph->pickAll();
    QTest::mouseClick(panel->rightButton(), Qt::LeftButton);
    EXPECT_EQ(used(), "R");
    graph->undoEdit();
    EXPECT_EQ(used(), "L");
    QTest::mouseClick(panel->resetButton(), Qt::LeftButton);
    EXPECT_EQ(used(), "R");
    graph->undoEdit();
    EXPECT_EQ(used(), "L") << "Reset is one undo step too";

    graph->unpickAll();
    EXPECT_FALSE(panel->isContentShown());
    EXPECT_FALSE(panel->resetButton()->isVisible());
    QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
}

// The swatches fill themselves with the extruders' model colours: right beside the right
// button, left beside the left one.
TEST(ExtruderDlg, SwatchesShowTheExtruderColours) {
    MenuOverView m;
    auto* panel = static_cast<ExtruderDlg*>(m.menu->panels()[E]);
    const QColor right = GraphMgr::instance()->extruderColor(2);
    const QColor left = GraphMgr::instance()->extruderColor(1);
    ASSERT_NE(right, left);
    const struct {
        const char* what;
        QWidget* swatch;
        QPushButton* button;
        QColor colour;
    } rows[] = {{"right", panel->rightSwatch(), panel->rightButton(), right},
                {"left", panel->leftSwatch(), panel->leftButton(), left}};
    m.click(E);
    m.click(E);
    ASSERT_TRUE(panel->isVisible());
    panel->showContent(true);
    panel->layout()->activate();
    for (const auto& row : rows) {
        EXPECT_EQ(row.swatch->size(), QSize(20, 20)) << row.what;
        const QImage picture = row.swatch->grab().toImage();
        EXPECT_EQ(QColor(picture.pixel(10, 10)), QColor(row.colour.rgb())) << row.what;
        const QPoint swatchAt = row.swatch->mapTo(panel, QPoint(10, 10));
        const QRect button(row.button->mapTo(panel, QPoint(0, 0)), row.button->size());
        EXPECT_TRUE(swatchAt.y() >= button.top() && swatchAt.y() <= button.bottom()) << row.what;
    }
}

// View panel: its buttons at once, with Reset; each button shows its own view of the scene,
// and Reset the home view again. Compared right of the menu, where only the scene is drawn.
TEST(ViewDlg, EachButtonShowsItsViewAndResetTheHomeView) {
    MenuOverView m;
    auto* panel = static_cast<ViewDlg*>(m.menu->panels()[V]);
    EXPECT_TRUE(panel->isContentShown());
    EXPECT_TRUE(panel->resetButton()->isVisibleTo(panel));

    TestDir dir;
    GraphMgr* graph = GraphMgr::instance();
    // A slab with a tower on one corner looks different from every side.
    ASSERT_NE(scenetest::loadNow(
                  graph, dir.write("tower.stl", scenetest::boxesStl({{-40, -40, 0, 40, 40, 8},
                                                                     {10, 10, 8, 40, 40, 60}}))),
              nullptr);
    graph->setHomeView();
    const QRect sceneOnly(320, 0, kWidth - 320, kHeight);
    const QImage home = frame().copy(sceneOnly);
    m.click(V);
    ASSERT_TRUE(panel->isVisible());
    ASSERT_LT(m.proxy->mapToScene(m.proxy->boundingRect()).boundingRect().right(), 320);

    // Each button against the picture of its view asked of the scene front directly.
    const struct {
        const char* name;
        void (*view)(GraphMgr*);
    } views[] = {{"top", [](GraphMgr* g) { g->setTopView(); }},
                 {"bottom", [](GraphMgr* g) { g->setBottomView(); }},
                 {"left", [](GraphMgr* g) { g->setLeftView(); }},
                 {"right", [](GraphMgr* g) { g->setRightView(); }},
                 {"front", [](GraphMgr* g) { g->setFrontView(); }},
                 {"back", [](GraphMgr* g) { g->setBackView(); }}};
    std::vector<QImage> pictures = {home};
    for (size_t i = 0; i < panel->viewButtons().size(); ++i) {
        views[i].view(graph);
        const QImage expected = frame().copy(sceneOnly);
        graph->setHomeView();
        QTest::mouseClick(panel->viewButtons()[i], Qt::LeftButton);
        EXPECT_EQ(GlTestContext::differingPixels(frame().copy(sceneOnly), expected), 0)
            << views[i].name;
        pictures.push_back(expected);
    }
    // The six views and the home view are all different pictures.
    for (size_t a = 0; a < pictures.size(); ++a) {
        for (size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_GT(GlTestContext::differingPixels(pictures[a], pictures[b]), 2000)
                << (a == 0 ? "home" : views[a - 1].name) << " and " << views[b - 1].name;
    }
    QTest::mouseClick(panel->resetButton(), Qt::LeftButton);
    EXPECT_EQ(GlTestContext::differingPixels(frame().copy(sceneOnly), home), 0);
}

} // namespace
