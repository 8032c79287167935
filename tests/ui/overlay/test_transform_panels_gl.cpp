// The move, rotate and scale panels over the real scene front: the edits, and the undo steps,
// that typed values and buttons make, and the typing that Escape drops; the refresh from edits
// made elsewhere, drags in the view among them; the hint page; and flat models, whose missing
// extent no factor can fill.

#include "ViewTestUtil.h"
#include "WaitLimits.h"
#include "appcore/MessageCatalog.h"
#include "ui/kit/ImgExpandBtn.h"
#include "ui/overlay/EditMenu.h"
#include "ui/overlay/MoveDlg.h"
#include "ui/overlay/RotateDlg.h"
#include "ui/overlay/ScaleDlg.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalBlocker>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

using namespace viewtest;

namespace {

using Vec = std::array<float, 3>;

GraphMgr* graph() {
    return GraphMgr::instance();
}

Vec pickedPos() {
    Vec v{};
    graph()->pickedModelPos(&v[0], &v[1], &v[2]);
    return v;
}

Vec pickedSize() {
    Vec v{};
    graph()->pickedModelSize(&v[0], &v[1], &v[2]);
    return v;
}

std::string text(const Vec& v) {
    return std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]);
}

bool near(const Vec& a, const Vec& b, float tolerance = 0.01f) {
    for (int k = 0; k < 3; ++k) {
        if (!(std::fabs(a[k] - b[k]) <= tolerance))
            return false;
    }
    return true;
}

// The number of steps in the undo history, found by undoing them all and redoing them again;
// every model is picked afterwards.
int historyDepth() {
    GraphMgr* g = graph();
    int steps = 0;
    while (g->canUndo() && steps < 100) {
        g->undoEdit();
        ++steps;
    }
    for (int k = 0; k < steps; ++k)
        g->redoEdit();
    g->pickAll();
    return steps;
}

// A new scene in the view holding one picked model, and the undo steps made since.
struct Scene {
    TestDir dir;
    graph::MeshId* id = nullptr;
    int baseSteps = 0;

    explicit Scene(const std::string& stl) {
        freshView();
        id = scenetest::loadNow(graph(), dir.write("model.stl", stl));
        EXPECT_NE(id, nullptr);
        graph()->pickAll();
        baseSteps = historyDepth();
    }
    int steps() const { return historyDepth() - baseSteps; }
};

// Types into a spin box as a person does: the whole text replaced, then Enter.
void type(QDoubleSpinBox* box, const QString& value) {
    box->selectAll();
    QTest::keyClicks(box, value);
    QTest::keyClick(box, Qt::Key_Enter);
}

// Shows a panel as a window of its own, where a person would click and type into it.
void showPanel(EditDlg& panel) {
    panel.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel, kStuckMs));
}

void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Puts a value into a box without a signal, as a box shows it that missed a refresh.
void putStale(QDoubleSpinBox* box, double value) {
    const QSignalBlocker blocker(box);
    box->setValue(value);
}

// A square plate 20 x 10 mm without thickness: its z extent is 0.
std::string flatPlateStl() {
    return "solid plate\n"
           " facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 20 0 0\n"
           "   vertex 20 10 0\n  endloop\n endfacet\n"
           " facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 20 10 0\n"
           "   vertex 0 10 0\n  endloop\n endfacet\n"
           "endsolid plate\n";
}

// The corner coordinates of a binary STL file; empty when it is not one.
std::vector<float> stlCoordinates(const std::string& bytes) {
    std::vector<float> values;
    if (bytes.size() < 84)
        return values;
    uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    if (bytes.size() != 84 + size_t(count) * 50)
        return values;
    for (uint32_t t = 0; t < count; ++t) {
        for (int k = 3; k < 12; ++k) {
            float v = 0;
            std::memcpy(&v, bytes.data() + 84 + t * 50 + k * 4, 4);
            values.push_back(v);
        }
    }
    return values;
}

// A typed position is reached by one relative move along its axis, from wherever the models
// are; a box that missed a refresh (as after a rotation) still moves by the true difference.
TEST(MovePanel, TypedPositionsMoveAlongOneAxis) {
    freshView();
    const struct {
        const char* what;
        int axis;
        float before; // a move along the axis from outside the panel first, 0 for none
        bool stale;   // the box shows 0 instead of the position
        const char* typed;
        int steps; // since the model was loaded, the move from outside included
        Vec pos;
    } cases[] = {
        {"10 in X", 0, 0, false, "10", 1, {10, -1, 0}},
        {"-7.5 in Y", 1, 0, false, "-7.5", 1, {5, -7.5, 0}},
        {"3 in Z lifts the models", 2, 0, false, "3", 1, {5, -1, 3}},
        {"10 in X after a move from outside", 0, 2.5f, false, "10", 2, {10, -1, 0}},
        {"the current X into a stale box", 0, 0, true, "5", 0, {5, -1, 0}},
        {"the current Z into a stale box", 2, 0, true, "0", 0, {5, -1, 0}},
        {"within 0.001 of X", 0, 0.0004f, true, "5", 1, {5.0004f, -1, 0}},
        {"0.005 from X", 0, 0.005f, true, "5", 2, {5, -1, 0}},
    };
    MoveDlg panel;
    showPanel(panel);
    QDoubleSpinBox* boxes[3] = {panel.xBox(), panel.yBox(), panel.zBox()};
    for (const auto& c : cases) {
        // The model's box centre is at 5, -1 and its bottom at 0.
        Scene scene(scenetest::boxesStl({{2, -3, 0, 8, 1, 5}}));
        if (c.before != 0) {
            Vec d{0, 0, 0};
            d[c.axis] = c.before;
            ASSERT_TRUE(graph()->movePickedModel(d[0], d[1], d[2])) << c.what;
        }
        if (c.stale)
            putStale(boxes[c.axis], c.axis == 2 ? 50 : 0);
        type(boxes[c.axis], c.typed);
        const Vec pos = pickedPos();
        EXPECT_TRUE(near(pos, c.pos, 0.0001f)) << c.what << ": " << text(pos);
        EXPECT_EQ(boxes[c.axis]->value(), QString(c.typed).toDouble()) << c.what;
        EXPECT_EQ(scene.steps(), c.steps) << c.what;
    }
}

// The 90-degree buttons leave the typed angle alone; a typed angle turns by its difference to
// the angle typed before.
TEST(RotatePanel, ButtonsAndTypedAnglesTurnTheModels) {
    freshView();
    const struct {
        const char* what;
        std::function<void(RotateDlg&)> act;
        int steps;
        Vec size;
        Vec boxes;
    } cases[] = {
        {"+90 once about X", [](RotateDlg& p) { click(p.plusButton(0)); }, 1, {20, 4, 10}, {}},
        {"+90 twice about X",
         [](RotateDlg& p) {
             click(p.plusButton(0));
             click(p.plusButton(0));
         },
         2,
         {20, 10, 4},
         {}},
        {"-90 about Y", [](RotateDlg& p) { click(p.minusButton(1)); }, 1, {4, 10, 20}, {}},
        {"45, then 90 about Z",
         [](RotateDlg& p) {
             type(p.angleBox(2), "45");
             type(p.angleBox(2), "90");
         },
         2,
         {10, 20, 4},
         {0, 0, 90}},
        {"45 about Z, then 45 again into a stale box",
         [](RotateDlg& p) {
             type(p.angleBox(2), "45");
             putStale(p.angleBox(2), 0);
             type(p.angleBox(2), "45");
         },
         1,
         {21.2132f, 21.2132f, 4},
         {0, 0, 45}},
        {"+90 about X, then 45 typed about Z",
         [](RotateDlg& p) {
             click(p.plusButton(0));
             type(p.angleBox(2), "45");
         },
         2,
         {16.9706f, 16.9706f, 10},
         {0, 0, 45}},
        {"-30 about Y, +90, then 0 typed",
         [](RotateDlg& p) {
             type(p.angleBox(1), "-30");
             click(p.plusButton(1));
             EXPECT_EQ(p.angleBox(1)->value(), -30) << "the button changed the box";
             type(p.angleBox(1), "0");
         },
         3,
         {4, 10, 20},
         {0, 0, 0}},
    };
    for (const auto& c : cases) {
        RotateDlg panel;
        showPanel(panel);
        Scene scene(scenetest::boxesStl({{0, 0, 0, 20, 10, 4}}));
        c.act(panel);
        const Vec size = pickedSize();
        EXPECT_TRUE(near(size, c.size)) << c.what << ": " << text(size);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(panel.angleBox(axis)->value(), c.boxes[axis]) << c.what << " axis " << axis;
        EXPECT_EQ(scene.steps(), c.steps) << c.what;
    }
}

// Sizes and percentages scale the three axes or one; the percentage record follows, and the
// unit button converts every picked model and remembers the conversion in its label.
TEST(ScalePanel, TypedSizesAndPercentagesScaleTheModels) {
    freshView();
    const QString toMm = MessageCatalog::text(72);
    const QString toInches = MessageCatalog::text(73);
    const struct {
        const char* what;
        bool uniform;
        std::function<void(ScaleDlg&)> act;
        int steps;
        Vec size;
        Vec percents;
        QString unit;
        float keptX = 0; // a value typed into the X size box that made no edit stays there
    } cases[] = {
        {"uniform 200% in X",
         true,
         [](ScaleDlg& p) { type(p.percentBox(0), "200"); },
         1,
         {40, 20, 8},
         {200, 200, 200},
         toMm},
        {"per axis 200% in X",
         false,
         [](ScaleDlg& p) { type(p.percentBox(0), "200"); },
         1,
         {40, 10, 4},
         {200, 100, 100},
         toMm},
        {"uniform 30 mm in X",
         true,
         [](ScaleDlg& p) { type(p.sizeBox(0), "30"); },
         1,
         {30, 15, 6},
         {150, 150, 150},
         toMm},
        {"per axis 5 mm in Z",
         false,
         [](ScaleDlg& p) { type(p.sizeBox(2), "5"); },
         1,
         {20, 10, 5},
         {100, 100, 125},
         toMm},
        {"uniform 200%, then 300% in Y",
         true,
         [](ScaleDlg& p) {
             type(p.percentBox(1), "200");
             type(p.percentBox(1), "300");
         },
         2,
         {60, 30, 12},
         {300, 300, 300},
         toMm},
        {"100.05% in X",
         true,
         [](ScaleDlg& p) { type(p.percentBox(0), "100.05"); },
         0,
         {20, 10, 4},
         {100.05f, 100, 100},
         toMm},
        {"20.01 mm in X",
         true,
         [](ScaleDlg& p) { type(p.sizeBox(0), "20.01"); },
         0,
         {20, 10, 4},
         {100, 100, 100},
         toMm,
         20.01f},
        {"Inches->mm",
         true,
         [](ScaleDlg& p) { click(p.unitButton()); },
         1,
         {508, 254, 101.6f},
         {100, 100, 100},
         toInches},
        {"Inches->mm, then 200% in X",
         true,
         [](ScaleDlg& p) {
             click(p.unitButton());
             type(p.percentBox(0), "200");
         },
         2,
         {1016, 508, 203.2f},
         {200, 200, 200},
         toInches},
        {"Inches->mm and back",
         true,
         [](ScaleDlg& p) {
             click(p.unitButton());
             click(p.unitButton());
         },
         2,
         {20, 10, 4},
         {100, 100, 100},
         toMm},
    };
    for (const auto& c : cases) {
        ScaleDlg panel;
        showPanel(panel);
        Scene scene(scenetest::boxesStl({{0, 0, 0, 20, 10, 4}}));
        if (panel.uniformCheck()->isChecked() != c.uniform)
            click(panel.uniformCheck());
        c.act(panel);
        const Vec size = pickedSize();
        EXPECT_TRUE(near(size, c.size)) << c.what << ": " << text(size);
        for (int axis = 0; axis < 3; ++axis) {
            const float shown = axis == 0 && c.keptX != 0 ? c.keptX : size[axis];
            EXPECT_NEAR(panel.sizeBox(axis)->value(), shown, 0.006) << c.what << " " << axis;
            EXPECT_NEAR(panel.percentBox(axis)->value(), c.percents[axis], 0.006)
                << c.what << " " << axis;
        }
        EXPECT_EQ(panel.unitButton()->text(), c.unit) << c.what;
        EXPECT_EQ(scene.steps(), c.steps) << c.what;
    }
}

// A flat plate has no z extent: no factor gives it a height, so a typed height makes no edit,
// the boxes show the scene again, and the model (and the file saved from it) stays finite.
TEST(ScalePanel, AHeightTypedForAFlatPlateChangesNothing) {
    freshView();
    const struct {
        const char* what;
        bool uniform;
        int axis; // of the size box typed into
        const char* typed;
        int steps;
        Vec size;
        double percent; // shown in every percent box
    } cases[] = {
        {"uniform height", true, 2, "5", 0, {20, 10, 0}, 100},
        {"per axis height", false, 2, "5", 0, {20, 10, 0}, 100},
        {"uniform width still scales", true, 0, "40", 1, {40, 20, 0}, 200},
    };
    for (const auto& c : cases) {
        ScaleDlg panel;
        Scene scene(flatPlateStl());
        ASSERT_EQ(pickedSize()[2], 0) << c.what;
        if (panel.uniformCheck()->isChecked() != c.uniform)
            panel.uniformCheck()->click();
        type(panel.sizeBox(c.axis), c.typed);
        const Vec size = pickedSize();
        EXPECT_TRUE(near(size, c.size)) << c.what << ": " << text(size);
        // A size of 0 shows as the box's least value.
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(panel.sizeBox(axis)->value(), std::max(size[axis], 0.01f), 0.006)
                << c.what << " " << axis;
            EXPECT_EQ(panel.percentBox(axis)->value(), c.percent) << c.what << " " << axis;
        }

        const std::string saved = scene.dir.path("saved.stl");
        ASSERT_TRUE(graph()->saveModel(QString::fromStdString(saved), nullptr)) << c.what;
        const std::vector<float> corners = stlCoordinates(readBytes(saved));
        ASSERT_EQ(corners.size(), 18u) << c.what;
        for (size_t k = 0; k < corners.size(); ++k) {
            EXPECT_TRUE(std::isfinite(corners[k])) << c.what << " value " << k;
            if (k % 3 == 2) {
                EXPECT_EQ(corners[k], corners[2]) << c.what << ": the plate stays flat";
            }
        }
        EXPECT_EQ(scene.steps(), c.steps) << c.what;
    }
}

// The three panels as the edit menu holds them, with what each shows.
struct Panels {
    MoveDlg move;
    RotateDlg rotate;
    ScaleDlg scale;

    // Puts a value into every box that no refresh would write.
    void putStaleEverywhere() {
        for (QDoubleSpinBox* box : {move.xBox(), move.yBox(), move.zBox()})
            putStale(box, 1234);
        for (int axis = 0; axis < 3; ++axis) {
            putStale(rotate.angleBox(axis), 77);
            putStale(scale.sizeBox(axis), 4321);
            putStale(scale.percentBox(axis), 55);
        }
    }
    // The boxes show the picked models' position.
    bool moveShowsTheScene() const {
        const Vec pos = pickedPos();
        const Vec shown{float(move.xBox()->value()), float(move.yBox()->value()),
                        float(move.zBox()->value())};
        return near(shown, pos, 0.006f);
    }
    bool rotateShowsZero() const {
        for (int axis = 0; axis < 3; ++axis) {
            if (rotate.angleBox(axis)->value() != 0)
                return false;
        }
        return true;
    }
    // The boxes show the picked models' size at 100%.
    bool scaleShowsTheScene() const {
        const Vec size = pickedSize();
        for (int axis = 0; axis < 3; ++axis) {
            if (std::fabs(scale.sizeBox(axis)->value() - size[axis]) > 0.006 ||
                scale.percentBox(axis)->value() != 100)
                return false;
        }
        return true;
    }
};

// Drags with the left button across the middle of the view, where the model is, with the
// drag tool of the edit mode.
void dragInView(int mode) {
    UiStateMgr::instance()->setModelEditMode(mode, nullptr);
    window().frame();
    mouse(QEvent::MouseButtonPress, QPoint(400, 300), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, QPoint(410, 295), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, QPoint(440, 280), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, QPoint(440, 280), Qt::LeftButton, Qt::NoButton);
    UiStateMgr::instance()->setModelEditMode(UiStateMgr::View, nullptr);
}

// The same drag as the view hands it to the scene front, without the press's picking.
void dragThroughGraph(int mode) {
    UiStateMgr::instance()->setModelEditMode(mode, nullptr);
    window().frame();
    graph()->beginDrag(410, 295);
    graph()->dragTo(440, 280, false);
    graph()->dragTo(470, 260, false);
    graph()->endDrag();
    UiStateMgr::instance()->setModelEditMode(UiStateMgr::View, nullptr);
}

// Lays the face under the view's middle on the platform, as a double click in surface picking
// does, and returns to model editing.
void layFlatInView() {
    UiStateMgr::instance()->setUiMode(UiStateMgr::Snap, nullptr);
    window().frame();
    const QPoint at(400, 300);
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, nullptr);
}

// The move panel follows every change of the picked models' place, whatever made it: a
// rotation or a scaling moves their centre and bottom too. The rotate panel, whose angles count
// from its last refresh, follows pick changes and rotations (laying a face flat among them), the
// scale panel pick changes and every edit that changes the sizes.
TEST(TransformPanels, EditsMadeElsewhereRefreshThePanels) {
    freshView();
    Panels* shown = nullptr;
    graph::MeshId* model = nullptr;
    const struct {
        const char* what;
        std::function<void()> act;
        bool move, rotate, scale; // show the scene afterwards
        bool changesPos;          // the boxes could not show the scene by chance
    } cases[] = {
        {"a pick change",
         [] {
             graph()->unpickAll();
             graph()->pickAll();
         },
         true, true, true, false},
        {"a move", [] { graph()->movePickedModel(3, -2, 1); }, true, false, false, true},
        {"a rotation", [] { graph()->rotatePickedModel(0, 1, 0, 30); }, true, true, true, true},
        // Scalings keep the centre and the bottom; the panel reads them again all the same.
        {"a scaling", [] { graph()->scalePickedModel(1.5f, 1, 1); }, true, false, true, false},
        {"Center", [&] { click(shown->move.centerButton()); }, true, false, false, true},
        {"On Platform", [&] { click(shown->move.platformButton()); }, true, false, false, true},
        {"+90 about X in the rotate panel", [&] { click(shown->rotate.plusButton(0)); }, true,
         false, true, true},
        {"Maximun", [&] { click(shown->scale.maxButton()); }, true, false, true, true},
        {"Inches->mm", [&] { click(shown->scale.unitButton()); }, true, false, true, false},
        {"a move drag with the mouse", [] { dragInView(UiStateMgr::Move); }, true, false, false,
         true},
        {"a move drag", [] { dragThroughGraph(UiStateMgr::Move); }, true, false, false, true},
        {"a rotate drag", [] { dragThroughGraph(UiStateMgr::Rotate); }, true, true, true, false},
        {"a scale drag", [] { dragThroughGraph(UiStateMgr::Scale); }, true, false, true, false},
        {"laying a face flat", [] { layFlatInView(); }, true, true, true, true},
        {"undo", [] { graph()->undoEdit(); }, true, true, true, true},
        {"undo, then redo",
         [&] {
             graph()->undoEdit();
             shown->putStaleEverywhere();
             graph()->redoEdit();
         },
         true, true, true, false},
        {"centring and laying down after the load", [&] { graph()->centerAndPlatformModel(model); },
         true, false, false, true},
    };
    for (const auto& c : cases) {
        Panels panels;
        shown = &panels;
        // A slab with a tower at one end: a turn about X or Y moves its box's centre and bottom.
        Scene scene(scenetest::boxesStl({{-25, -15, 0, 25, 15, 10}, {-25, -15, 10, -5, 15, 40}}));
        model = scene.id;
        // Picked by a click in the view, as a drag finds it, then lifted off the centre.
        window().frame();
        QTest::mouseClick(window().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
        ASSERT_EQ(graph()->pickedModelCount(), 1);
        ASSERT_TRUE(graph()->movePickedModel(2, 1, 6));
        const Vec before = pickedPos();
        panels.putStaleEverywhere();
        c.act();
        if (c.changesPos) {
            EXPECT_FALSE(near(pickedPos(), before)) << c.what << ": the models did not move";
        }
        EXPECT_EQ(panels.moveShowsTheScene(), c.move) << c.what << ": " << text(pickedPos());
        EXPECT_EQ(panels.rotateShowsZero(), c.rotate) << c.what;
        EXPECT_EQ(panels.scaleShowsTheScene(), c.scale) << c.what << ": " << text(pickedSize());
    }
}

// A point of a widget of the overlay as the view shows it.
QPoint inView(QWidget* w, QPoint at) {
    const QPointF inScene = window().proxy->mapToScene(QPointF(w->mapTo(window().overlay, at)));
    return window().view->mapFromScene(inScene);
}

// A click where the view shows a widget of the overlay, as a person clicks it.
void clickInView(QWidget* w, QPoint at) {
    window().frame();
    QTest::mouseClick(window().viewport(), Qt::LeftButton, Qt::NoModifier, inView(w, at));
}

// Keys as the view receives them, which hands them to the overlay's focus widget.
void keysInView(const QString& keys) {
    QTest::keyClicks(window().viewport(), keys);
}

void keyInView(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window().viewport(), key, modifiers);
}

// The overlay's own edit panel i (1 move, 2 rotate, 3 scale), opened as a person opens it:
// a click selects its button, the next one opens the panel.
EditDlg* openInOverlay(int i) {
    EditMenu* menu = window().overlay->editMenu();
    for (int n = 0; n < 3 && !menu->panels()[i]->isVisible(); ++n)
        clickInView(menu->buttons()[i], QPoint(24, 24));
    EXPECT_TRUE(menu->panels()[i]->isVisible()) << i;
    return menu->panels()[i];
}

// The value boxes of a move (1), rotate (2) or scale (3) panel: x, y, z; for the scale panel
// the three sizes, then the three percentages.
std::vector<QDoubleSpinBox*> boxesOf(int panel, EditDlg* p) {
    if (panel == 1) {
        auto* move = static_cast<MoveDlg*>(p);
        return {move->xBox(), move->yBox(), move->zBox()};
    }
    std::vector<QDoubleSpinBox*> boxes;
    for (int axis = 0; axis < 3; ++axis)
        boxes.push_back(panel == 2 ? static_cast<RotateDlg*>(p)->angleBox(axis)
                                   : static_cast<ScaleDlg*>(p)->sizeBox(axis));
    for (int axis = 0; axis < 3 && panel == 3; ++axis)
        boxes.push_back(static_cast<ScaleDlg*>(p)->percentBox(axis));
    return boxes;
}

// Escape drops what is being typed into a panel's box and closes the panel: no edit, no undo
// step, and the box shows its value again. Enter, or a click into another box, still makes the
// edit, which the Escape after it leaves alone.
TEST(TransformPanels, EscapeDropsTheTypingAndClosesThePanel) {
    freshView();
    // Keys reach the window that has the focus.
    window().view->activateWindow();
    ASSERT_TRUE(scenetest::processUntil([] { return window().view->isActiveWindow(); }));
    enum Then { Escape, EnterThenEscape, ClickThenEscape };
    const struct {
        const char* what;
        int panel;
        int box; // of boxesOf
        const char* typed;
        Then then;
        Vec pos;
        Vec size;
    } cases[] = {
        {"X position", 1, 0, "20", Escape, {10, 5, 0}, {20, 10, 4}},
        {"Z position", 1, 2, "7", Escape, {10, 5, 0}, {20, 10, 4}},
        {"Z angle", 2, 2, "90", Escape, {10, 5, 0}, {20, 10, 4}},
        {"Y size", 3, 1, "30", Escape, {10, 5, 0}, {20, 10, 4}},
        {"X percentage", 3, 3, "200", Escape, {10, 5, 0}, {20, 10, 4}},
        {"X position, Enter", 1, 0, "20", EnterThenEscape, {20, 5, 0}, {20, 10, 4}},
        {"X percentage, Enter", 3, 3, "200", EnterThenEscape, {10, 5, 0}, {40, 20, 8}},
        {"X position, a click into Y", 1, 0, "20", ClickThenEscape, {20, 5, 0}, {20, 10, 4}},
        {"Z angle, a click into X", 2, 2, "90", ClickThenEscape, {10, 5, 0}, {10, 20, 4}},
    };
    for (const auto& c : cases) {
        Scene scene(scenetest::boxesStl({{0, 0, 0, 20, 10, 4}}));
        EditDlg* panel = openInOverlay(c.panel);
        ASSERT_TRUE(panel->isContentShown()) << c.what;
        const std::vector<QDoubleSpinBox*> boxes = boxesOf(c.panel, panel);
        QDoubleSpinBox* box = boxes[c.box];
        const double was = box->value();
        clickInView(box, QPoint(box->width() / 3, box->height() / 2));
        ASSERT_TRUE(box->hasFocus()) << c.what;
        keyInView(Qt::Key_A, Qt::ControlModifier);
        keysInView(c.typed);
        if (c.then == EnterThenEscape)
            keyInView(Qt::Key_Enter);
        if (c.then == ClickThenEscape) {
            QDoubleSpinBox* other = boxes[c.box == 0 ? 1 : 0];
            clickInView(other, QPoint(other->width() / 3, other->height() / 2));
        }
        keyInView(Qt::Key_Escape);

        const bool made = c.then != Escape;
        EXPECT_FALSE(panel->isVisible()) << c.what;
        EXPECT_EQ(window().overlay->editMenu()->openPanel(), nullptr) << c.what;
        // The box shows the value it holds: the typed one only when the edit was made.
        EXPECT_EQ(box->value(), made ? QString(c.typed).toDouble() : was) << c.what;
        EXPECT_EQ(box->cleanText().toDouble(), box->value()) << c.what;
        EXPECT_TRUE(near(pickedPos(), c.pos)) << c.what << ": " << text(pickedPos());
        EXPECT_TRUE(near(pickedSize(), c.size)) << c.what << ": " << text(pickedSize());
        EXPECT_EQ(scene.steps(), made ? 1 : 0) << c.what;
    }
}

// Without a picked model each panel shows its hint and no Reset button; picking shows the
// controls and Reset, unpicking the hint again.
TEST(TransformPanels, TheHintStandsWhileNothingIsPicked) {
    freshView();
    Panels panels;
    EditDlg* const all[] = {&panels.move, &panels.rotate, &panels.scale};
    const auto showsContent = [&](bool content, const char* when) {
        for (EditDlg* panel : all) {
            EXPECT_EQ(panel->isContentShown(), content)
                << panel->metaObject()->className() << " " << when;
            EXPECT_EQ(panel->resetButton()->isVisibleTo(panel), content)
                << panel->metaObject()->className() << " " << when;
        }
    };
    showsContent(false, "at first");
    TestDir dir;
    ASSERT_NE(scenetest::loadNow(graph(), dir.write("cube.stl", scenetest::cubeStl())), nullptr);
    graph()->unpickAll();
    showsContent(false, "with a model not picked");
    graph()->pickAll();
    showsContent(true, "with the model picked");
    graph()->unpickAll();
    showsContent(false, "unpicked again");
}

// Reset undoes the kind of edit that its panel makes, and the panel shows the result.
TEST(TransformPanels, ResetUndoesThePanelsKindOfEdit) {
    freshView();
    Panels panels;
    const struct {
        const char* what;
        EditDlg* panel;
        std::function<void()> edit;
        bool restoresPos, restoresSize;
    } cases[] = {
        {"move", &panels.move, [&] { type(panels.move.yBox(), "12"); }, true, false},
        {"rotate", &panels.rotate, [&] { click(panels.rotate.plusButton(0)); }, false, true},
        {"scale", &panels.scale, [&] { type(panels.scale.percentBox(2), "50"); }, false, true},
    };
    for (const auto& c : cases) {
        Scene scene(scenetest::boxesStl({{0, 0, 0, 20, 10, 4}}));
        const Vec pos = pickedPos();
        const Vec size = pickedSize();
        c.edit();
        EXPECT_FALSE(near(pickedPos(), pos) && near(pickedSize(), size)) << c.what;
        click(c.panel->resetButton());
        if (c.restoresPos) {
            EXPECT_TRUE(near(pickedPos(), pos)) << c.what << ": " << text(pickedPos());
        }
        if (c.restoresSize) {
            EXPECT_TRUE(near(pickedSize(), size)) << c.what << ": " << text(pickedSize());
        }
        EXPECT_TRUE(panels.moveShowsTheScene()) << c.what;
        EXPECT_TRUE(panels.rotateShowsZero()) << c.what;
        EXPECT_TRUE(panels.scaleShowsTheScene()) << c.what;
    }
}

// A job that holds the scene, as a load or a slice does, until the test lets it end. Like
// every job it outlives its runs, since the job thread's signals name it after it ends.
class SceneJob {
public:
    SceneJob() {
        static ScriptJob* const job = [] {
            auto* made = new ScriptJob([](ScriptJob&) {
                entered().release();
                release().acquire();
            });
            made->setUsesScene(true);
            return made;
        }();
        EXPECT_TRUE(TaskMgr::instance()->addTask(job));
        EXPECT_TRUE(entered().tryAcquire(1, kStuckMs));
    }
    ~SceneJob() {
        release().release();
        EXPECT_TRUE(scenetest::processUntil([] { return !TaskMgr::instance()->isBusy(); }));
    }

private:
    static QSemaphore& entered() {
        static QSemaphore semaphore;
        return semaphore;
    }
    static QSemaphore& release() {
        static QSemaphore semaphore;
        return semaphore;
    }
};

// While a job holds the scene, every edit of the panels is refused; the panels then show the
// scene as it is, so that the same input made after the job does what it says.
TEST(TransformPanels, EditsRefusedWhileAJobRunsLeaveThePanelsTrue) {
    freshView();
    const QString toMm = MessageCatalog::text(72);
    const struct {
        const char* what;
        std::function<void(Panels&)> act;
        Vec pos;
        Vec size;
    } cases[] = {
        {"a typed X", [](Panels& p) { type(p.move.xBox(), "30"); }, {30, 5, 0}, {20, 10, 4}},
        {"a typed angle",
         [](Panels& p) { type(p.rotate.angleBox(2), "90"); },
         {10, 5, 0},
         {10, 20, 4}},
        {"a typed percentage",
         [](Panels& p) { type(p.scale.percentBox(0), "200"); },
         {10, 5, 0},
         {40, 20, 8}},
        {"Inches->mm",
         [](Panels& p) { click(p.scale.unitButton()); },
         {10, 5, 0},
         {508, 254, 101.6f}},
    };
    for (const auto& c : cases) {
        Panels panels;
        for (EditDlg* panel :
             {static_cast<EditDlg*>(&panels.move), static_cast<EditDlg*>(&panels.rotate),
              static_cast<EditDlg*>(&panels.scale)})
            showPanel(*panel);
        Scene scene(scenetest::boxesStl({{0, 0, 0, 20, 10, 4}}));
        {
            SceneJob job;
            c.act(panels);
            EXPECT_TRUE(panels.moveShowsTheScene()) << c.what;
            EXPECT_TRUE(panels.rotateShowsZero()) << c.what;
            EXPECT_TRUE(panels.scaleShowsTheScene()) << c.what;
            EXPECT_EQ(panels.scale.unitButton()->text(), toMm) << c.what;
        }
        c.act(panels);
        EXPECT_TRUE(near(pickedPos(), c.pos)) << c.what << ": " << text(pickedPos());
        EXPECT_TRUE(near(pickedSize(), c.size)) << c.what << ": " << text(pickedSize());
        EXPECT_EQ(scene.steps(), 1) << c.what;
    }
}

} // namespace
