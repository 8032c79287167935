// The 3D view's mouse handling, through real mouse events on the view and a recorder in place
// of the scene front: which calls each press, move, release, double click and wheel makes, by
// mode, buttons and modifiers; window points count y upwards from the view's bottom.

#include "ViewTestUtil.h"
#include "scene/interface/SceneLabel.h"
#include "ui/main/SceneInput.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QPushButton>
#include <QSignalSpy>
#include <string>
#include <vector>

using namespace viewtest;

namespace {

// Nine significant digits tell any two floats apart. Whole values come out plain, so 10 can be
// written by hand in the tables, while 1.1f prints as 1.10000002 and the rows must call num for
// it.
std::string num(float value) {
    return QString::number(static_cast<double>(value), 'g', 9).toStdString();
}

// Answers the scene's questions from its fields and records every action it is asked for.
class Recorder : public SceneInput {
public:
    int mode = UiStateMgr::ModelEdit;
    int editMode = UiStateMgr::View;
    int supportMode = UiStateMgr::Add;
    bool busy = false;
    // The answer of pickAt for picks and hovers alike. When a press hits nothing and its release
    // comes at the same point, unpickAll is expected.
    bool hits = false;
    int picked = 0;
    bool supportStarts = true;
    // In the order they were made. The tests compare the whole list, so a missing, extra or
    // swapped call fails.
    std::vector<std::string> calls;

    // The questions are answered but not recorded, so the scene may ask them as often as it likes
    // without changing the result.
    int uiMode() override { return mode; }
    // Decides what a left drag in model editing does: with View or Extruder it pans even when a
    // model is picked, with Move, Rotate or Scale it drags the picked models.
    int modelEditMode() override { return editMode; }
    int supportEditMode() override { return supportMode; }
    // Busy holds back only the support work: no support is removed or begun, yet a Shift drag
    // still turns the view.
    bool isBusy() override { return busy; }
    // With a drag tool and nothing picked, a left move only hovers; one or two picked models make
    // the same move begin a drag.
    int pickedModelCount() override { return picked; }

    // The rows expect 1 for Ctrl alone, and 0 for no modifier, Shift, or Ctrl with Shift. The
    // flags come before the pick they apply to.
    void setPickFlags(int flags) override { add("setPickFlags", {flags}); }
    bool pickAt(int x, int y, bool hover) override {
        // One method, recorded under two names, so that the tables can tell a hover from a pick
        // made by a press.
        add(hover ? "hover" : "pickAt", {x, y});
        return hits;
    }
    // Expected after a release exactly where the press was. A release at (101, 200) after a press
    // at (100, 200) is already no click and keeps the pick.
    void unpickAll() override { add("unpickAll", {}); }
    void pickSurface(int x, int y) override { add("pickSurface", {x, y}); }
    void snapSurface(int x, int y) override { add("snapSurface", {x, y}); }
    // Begun by the first move, not by the press: a press at (100, 200) and a move to (110, 230)
    // give "beginDrag 110 370".
    void beginDrag(int x, int y) override { add("beginDrag", {x, y}); }
    // The flag is recorded as 1 or 0, so "dragTo 120 360 1" is a move with Shift held.
    void dragTo(int x, int y, bool shiftOnly) override { add("dragTo", {x, y, shiftOnly}); }
    // Carries no point. Besides a release, the rows expect it when the focus is lost, at a move
    // with no button held, and ahead of the next press.
    void endDrag() override { add("endDrag", {}); }
    // The new point comes first, then the one before it. Middle moves to (130, 180) and (140, 170)
    // give "130 420 100 400" and then "140 430 130 420", so each step starts where the last one
    // ended.
    void panView(int x, int y, int px, int py) override { add("panView", {x, y, px, py}); }
    void rotateViewX(float a) override { calls.push_back("rotateViewX " + num(a)); }
    // The angle follows the viewport's y, which counts downwards: from 200 to 230 is 30, although
    // the window point falls from 400 to 370.
    void rotateViewY(float a) override { calls.push_back("rotateViewY " + num(a)); }
    // One wheel notch forward scales by 1.1 and one back by 1 / 1.1, so the two undo each other up
    // to rounding.
    void zoomAt(int x, int y, float f) override {
        calls.push_back("zoomAt " + std::to_string(x) + " " + std::to_string(y) + " " + num(f));
    }
    bool beginSupport(int x, int y) override {
        // Recorded even when the answer is no. After a refusal neither dragSupport nor endSupport
        // may follow.
        add("beginSupport", {x, y});
        return supportStarts;
    }
    void dragSupport(int x, int y) override { add("dragSupport", {x, y}); }
    // Takes the release point, or the last dragged point when the release was lost: after a drag
    // to (120, 240), a move with no button held gives "endSupport 120 360", not the point of that
    // move.
    void endSupport(int x, int y) override { add("endSupport", {x, y}); }
    void removeSupport(int x, int y) override { add("removeSupport", {x, y}); }

private:
    // Writes the name and the numbers with single spaces, as the tables spell them: panView with
    // 110, 370, 100, 400 becomes "panView 110 370 100 400". Without numbers the name stands alone.
    void add(const char* name, std::initializer_list<int> args) {
        std::string call = name;
        for (int a : args)
            call += " " + std::to_string(a);
        calls.push_back(call);
    }
};

// One mouse event on the view, at a viewport point.
struct Step {
    enum Kind { Press, Move, Release, Double, Wheel, FocusOut } kind;
    int x = 0;
    int y = 0;
    Qt::MouseButtons buttons = Qt::NoButton; // the button pressed or released, or those held
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    int delta = 0;
};

constexpr Qt::MouseButton L = Qt::LeftButton;
constexpr Qt::MouseButton R = Qt::RightButton;
constexpr Qt::MouseButton M = Qt::MiddleButton;
// A set of buttons rather than one button, since it fills the held buttons of a move or a wheel
// step.
constexpr Qt::MouseButtons None = Qt::NoButton;
constexpr Qt::KeyboardModifier Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifier Ctrl = Qt::ControlModifier;

Step press(int x, int y, Qt::MouseButton b, Qt::KeyboardModifiers m = Qt::NoModifier) {
    return {Step::Press, x, y, b, m};
}
// Takes the buttons held during the move, which may be several or none. A move with None after a
// press plays a release that never arrived.
Step move(int x, int y, Qt::MouseButtons held, Qt::KeyboardModifiers m = Qt::NoModifier) {
    return {Step::Move, x, y, held, m};
}
Step release(int x, int y, Qt::MouseButton b, Qt::KeyboardModifiers m = Qt::NoModifier) {
    return {Step::Release, x, y, b, m};
}
Step dclick(int x, int y, Qt::MouseButton b) {
    return {Step::Double, x, y, b};
}
Step turn(int x, int y, int delta) {
    // Qt counts wheel turns in eighths of a degree, and a common notch is 15 degrees, hence 120 in
    // the rows.
    return {Step::Wheel, x, y, None, Qt::NoModifier, delta};
}
Step focusOut() {
    return {Step::FocusOut};
}

void play(const Step& s) {
    const QPoint at(s.x, s.y);
    // Meaningful only for a press, release or double click, whose step names one button. A move
    // may hold L | R, but it does not use this value.
    const auto button = static_cast<Qt::MouseButton>(int(s.buttons));
    switch (s.kind) {
    case Step::Press:
        // Qt's held buttons already include the one just pressed, so the button is given twice.
        mouse(QEvent::MouseButtonPress, at, button, s.buttons, s.modifiers);
        break;
    case Step::Move:
        mouse(QEvent::MouseMove, at, Qt::NoButton, s.buttons, s.modifiers);
        // A move is caused by no button, so only the held ones are filled in.
        break;
    case Step::Release:
        // The released button no longer counts as held. As a step names just one button, nothing
        // is left.
        mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton, s.modifiers);
        break;
    case Step::Double:
        mouse(QEvent::MouseButtonDblClick, at, button, s.buttons, s.modifiers);
        break;
    case Step::Wheel:
        wheel(at, s.delta, s.modifiers);
        break;
    case Step::FocusOut: {
        QFocusEvent event(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        // Goes straight to the scene, not through the view. sendEvent returns only after the event
        // is handled, so an event on the stack is enough.
        QApplication::sendEvent(window().scene(), &event);
        break;
    }
    }
}

// Brings the scene back to idle between cases, unrecorded: a left release ends any drag.
void settle() {
    // Takes the calls that the closing release sets off, so that they reach no test's list.
    Recorder sink;
    window().scene()->setInput(&sink);
    play(release(700, 100, L));
    // Taken out while sink still exists, so that the scene is not left with a pointer to a dead
    // local.
    window().scene()->setInput(nullptr);
}

// Filled by position, so the order of the fields matters: the three modes are all plain ints, and
// a swapped pair would still compile.
struct Case {
    const char* what;
    int mode;
    int editMode;
    int supportMode;
    bool busy;
    bool hits;
    int picked;
    bool supportStarts;
    std::vector<Step> steps;
    // All the calls expected from the steps, and nothing of what ends a drag afterwards: a row may
    // stop in the middle of one.
    std::vector<std::string> calls;
};

std::vector<std::string> run(const Case& c) {
    // A new recorder for each case, with all its answers set before the scene can ask for them.
    Recorder rec;
    rec.mode = c.mode;
    rec.editMode = c.editMode;
    rec.supportMode = c.supportMode;
    rec.busy = c.busy;
    rec.hits = c.hits;
    rec.picked = c.picked;
    rec.supportStarts = c.supportStarts;
    window().scene()->setInput(&rec);
    for (const Step& s : c.steps)
        play(s);
    // Detached before settle(), so that an endDrag or endSupport for a drag still running does not
    // end up in this case's list. The focus-out row, for one, finishes with a second drag just
    // begun.
    window().scene()->setInput(nullptr);
    settle();
    return rec.calls;
}

// The first four fill the mode column, the next five, from View to Extruder, the editMode column,
// and Add and Remove the supportMode column. Move is a tool here; the kind of event is Step::Move.
constexpr int Edit = UiStateMgr::ModelEdit;
constexpr int Preview = UiStateMgr::GcodePreview;
constexpr int Supports = UiStateMgr::SupportEdit;
constexpr int Snap = UiStateMgr::Snap;
constexpr int View = UiStateMgr::View;
constexpr int Move = UiStateMgr::Move;
constexpr int Rotate = UiStateMgr::Rotate;
constexpr int Scale = UiStateMgr::Scale;
constexpr int Extruder = UiStateMgr::Extruder;
constexpr int Add = UiStateMgr::Add;
constexpr int Remove = UiStateMgr::Remove;

// Viewport (100, 200) is window point (100, 400) in the 800 x 600 view.
TEST(GraphicsScene, MouseActionsByModeButtonsAndModifiers) {
    window();
    // Expected y values are 600 minus the viewport's y. In the row that drags the picked models,
    // the press picks at 100 400, the move to (110, 230) begins the drag at 110 370, the Shift
    // move gives "dragTo 120 360 1", the plain one "dragTo 125 355 0", and the release "endDrag".
    // It is away from the press, so it is no click.
    const Case cases[] = {
        // Presses, releases and clicks.
        {"click on empty space unpicks",
         Edit,
         View,
         Add,
         false,
         false,
         0,
         true,
         {press(100, 200, L), release(100, 200, L)},
         {"setPickFlags 0", "pickAt 100 400", "unpickAll"}},
        {"click on a model keeps the pick",
         Edit,
         View,
         Add,
         false,
         true,
         0,
         true,
         {press(100, 200, L), release(100, 200, L)},
         {"setPickFlags 0", "pickAt 100 400"}},
        {"release elsewhere keeps the pick",
         Edit,
         View,
         Add,
         false,
         false,
         0,
         true,
         {press(100, 200, L), release(101, 200, L)},
         {"setPickFlags 0", "pickAt 100 400"}},
        {"Ctrl picks into the set",
         Edit,
         View,
         Add,
         false,
         true,
         0,
         true,
         {press(100, 200, L, Ctrl)},
         {"setPickFlags 1", "pickAt 100 400"}},
        {"Ctrl+Shift replaces the pick",
         Edit,
         View,
         Add,
         false,
         true,
         0,
         true,
         {press(100, 200, L, Ctrl | Shift)},
         {"setPickFlags 0", "pickAt 100 400"}},
        {"Shift replaces the pick",
         Edit,
         View,
         Add,
         false,
         true,
         0,
         true,
         {press(100, 200, L, Shift)},
         {"setPickFlags 0", "pickAt 100 400"}},
        {"right click does nothing",
         Edit,
         View,
         Add,
         false,
         false,
         0,
         true,
         {press(100, 200, R), release(100, 200, R)},
         {}},
        {"middle click does nothing",
         Edit,
         View,
         Add,
         false,
         false,
         0,
         true,
         {press(100, 200, M), release(100, 200, M)},
         {}},
        {"remove mode removes a support",
         Supports,
         View,
         Remove,
         false,
         false,
         0,
         true,
         {press(100, 200, L), release(100, 200, L)},
         {"removeSupport 100 400"}},
        {"remove mode while busy",
         Supports,
         View,
         Remove,
         true,
         false,
         0,
         true,
         {press(100, 200, L), release(100, 200, L)},
         {}},
        {"add mode press without a move adds nothing",
         Supports,
         View,
         Add,
         false,
         false,
         0,
         true,
         {press(100, 200, L), release(100, 200, L)},
         {}},
        {"snap press picks a surface, double click snaps it",
         Snap,
         View,
         Add,
         false,
         false,
         0,
         true,
         {press(100, 200, L), release(100, 200, L), dclick(100, 200, L), release(100, 200, L)},
         {"pickSurface 100 400", "snapSurface 100 400"}},
        {"right double click in snap",
         Snap,
         View,
         Add,
         false,
         false,
         0,
         true,
         {dclick(100, 200, R), release(100, 200, R)},
         {}},
        {"preview ignores presses",
         Preview,
         View,
         Add,
         false,
         false,
         0,
         true,
         {press(100, 200, L), release(100, 200, L), dclick(100, 200, L)},
         {}},
        {"double click in model editing",
         Edit,
         View,
         Add,
         false,
         true,
         0,
         true,
         {dclick(100, 200, L)},
         {}},
        // Wheel.
        {"wheel forward",
         Preview,
         View,
         Add,
         false,
         false,
         0,
         true,
         {turn(100, 200, 120)},
         {"zoomAt 100 400 " + num(1.1f)}},
        {"wheel back",
         Edit,
         View,
         Add,
         false,
         false,
         0,
         true,
         {turn(100, 200, -120)},
         {"zoomAt 100 400 " + num(1.0f / 1.1f)}},
        // Camera.
        {"left pans in preview",
         Preview,
         View,
         Add,
         false,
         false,
         0,
         true,
         {press(100, 200, L), move(110, 230, L)},
         {"panView 110 370 100 400"}},
        {"left pans in snap",
         Snap,
         View,
         Add,
         false,
         false,
         0,
         true,
         {press(100, 200, L), move(110, 230, L)},
         {"pickSurface 100 400", "panView 110 370 100 400"}},
        {"left pans with the view panel",
         Edit,
         View,
         Add,
         false,
         false,
         1,
         true,
         {press(100, 200, L), move(110, 230, L)},
         {"setPickFlags 0", "pickAt 100 400", "panView 110 370 100 400"}},
        {"left pans with the extruder panel",
         Edit,
         Extruder,
         Add,
         false,
         false,
         1,
         true,
         {press(100, 200, L), move(110, 230, L)},
         {"setPickFlags 0", "pickAt 100 400", "panView 110 370 100 400"}},
        {"left with Ctrl pans",
         Preview,
         View,
         Add,
         false,
         false,
         0,
         true,
         {press(100, 200, L), move(110, 230, L, Ctrl)},
         {"panView 110 370 100 400"}},
        {"middle pans",
         Edit,
         Move,
         Add,
         false,
         false,
         1,
         true,
         {press(100, 200, M), move(130, 180, M), move(140, 170, M)},
         {"panView 130 420 100 400", "panView 140 430 130 420"}},
        {"Shift right pans",
         Supports,
         View,
         Add,
         false,
         false,
         0,
         true,
         {press(100, 200, R), move(130, 180, R, Shift)},
         {"panView 130 420 100 400"}},
        {"right turns",
         Edit,
         Move,
         Add,
         false,
         false,
         1,
         true,
         {press(100, 200, R), move(110, 230, R), release(110, 230, R)},
         {"rotateViewX 10", "rotateViewY 30"}},
        {"right turns the other way",
         Preview,
         View,
         Add,
         false,
         false,
         0,
         true,
         {press(100, 200, R), move(95, 190, R)},
         {"rotateViewX -5", "rotateViewY -10"}},
        {"Shift left turns outside the tools",
         Preview,
         View,
         Add,
         false,
         false,
         0,
         true,
         {press(100, 200, L, Shift), move(110, 230, L, Shift)},
         {"rotateViewX 10", "rotateViewY 30"}},
        {"Shift left with a tool and no pick hovers",
         Edit,
         Move,
         Add,
         false,
         false,
         0,
         true,
         {press(100, 200, L, Shift), move(110, 230, L, Shift)},
         {"setPickFlags 0", "pickAt 100 400", "hover 110 370"}},
        {"left with a tool and no pick hovers",
         Edit,
         Rotate,
         Add,
         false,
         false,
         0,
         true,
         {press(100, 200, L), move(110, 230, L)},
         {"setPickFlags 0", "pickAt 100 400", "hover 110 370"}},
        {"left and right together is no drag",
         Preview,
         View,
         Add,
         false,
         false,
         0,
         true,
         {press(100, 200, L), move(110, 230, L | R)},
         {}},
        // Model drags.
        {"left drags the picked models",
         Edit,
         Move,
         Add,
         false,
         true,
         1,
         true,
         {press(100, 200, L), move(110, 230, L), move(120, 240, L, Shift), move(125, 245, L),
          release(125, 245, L)},
         {"setPickFlags 0", "pickAt 100 400", "beginDrag 110 370", "dragTo 120 360 1",
          "dragTo 125 355 0", "endDrag"}},
        {"a scale drag ends with a click spot release",
         Edit,
         Scale,
         Add,
         false,
         false,
         2,
         true,
         {press(100, 200, L), move(110, 230, L), release(100, 200, L)},
         {"setPickFlags 0", "pickAt 100 400", "beginDrag 110 370", "unpickAll", "endDrag"}},
        {"focus out ends a model drag",
         Edit,
         Rotate,
         Add,
         false,
         true,
         1,
         true,
         {press(100, 200, L), move(110, 230, L), focusOut(), move(120, 240, L)},
         {"setPickFlags 0", "pickAt 100 400", "beginDrag 110 370", "endDrag", "beginDrag 120 360"}},
        {"a drag that lost its release ends at the next move",
         Edit,
         Move,
         Add,
         false,
         true,
         1,
         true,
         {press(100, 200, L), move(110, 230, L), move(120, 240, None), move(130, 250, None)},
         {"setPickFlags 0", "pickAt 100 400", "beginDrag 110 370", "endDrag", "hover 120 360",
          "hover 130 350"}},
        {"a press after a lost release ends the drag first",
         Edit,
         Move,
         Add,
         false,
         true,
         1,
         true,
         {press(100, 200, L), move(110, 230, L), press(120, 240, L), move(130, 250, L)},
         {"setPickFlags 0", "pickAt 100 400", "beginDrag 110 370", "endDrag", "setPickFlags 0",
          "pickAt 120 360", "beginDrag 130 350"}},
        // Supports.
        {"add mode adds a support",
         Supports,
         View,
         Add,
         false,
         false,
         0,
         true,
         {press(100, 200, L), move(110, 230, L), move(120, 240, L), release(125, 245, L)},
         {"beginSupport 110 370", "dragSupport 120 360", "endSupport 125 355"}},
        {"add mode where no support starts",
         Supports,
         View,
         Add,
         false,
         false,
         0,
         false,
         {press(100, 200, L), move(110, 230, L), release(110, 230, L)},
         {"beginSupport 110 370"}},
        {"add mode while busy",
         Supports,
         View,
         Add,
         true,
         false,
         0,
         true,
         {press(100, 200, L), move(110, 230, L), release(110, 230, L)},
         {}},
        {"add mode while busy, Shift turns",
         Supports,
         View,
         Add,
         true,
         false,
         0,
         true,
         {press(100, 200, L, Shift), move(110, 230, L, Shift)},
         {"rotateViewX 10", "rotateViewY 30"}},
        {"a support that lost its release ends at its last point",
         Supports,
         View,
         Add,
         false,
         false,
         0,
         true,
         {press(100, 200, L), move(110, 230, L), move(120, 240, L), move(130, 250, None),
          move(140, 260, L)},
         {"beginSupport 110 370", "dragSupport 120 360", "endSupport 120 360",
          "beginSupport 140 340"}},
        {"a press after a lost support release ends it first",
         Supports,
         View,
         Add,
         false,
         false,
         0,
         true,
         {press(100, 200, L), move(110, 230, L), move(120, 240, L), press(130, 250, L)},
         {"beginSupport 110 370", "dragSupport 120 360", "endSupport 120 360"}},
        // Hover.
        {"hover in model editing",
         Edit,
         Move,
         Add,
         false,
         false,
         0,
         true,
         {move(100, 200, None), move(101, 200, None)},
         {"hover 100 400", "hover 101 400"}},
        {"hover in remove mode",
         Supports,
         View,
         Remove,
         false,
         false,
         0,
         true,
         {move(100, 200, None)},
         {"hover 100 400"}},
        {"no hover in add mode",
         Supports,
         View,
         Add,
         false,
         false,
         0,
         true,
         {move(100, 200, None)},
         {}},
        {"no hover in preview",
         Preview,
         View,
         Add,
         false,
         false,
         0,
         true,
         {move(100, 200, None)},
         {}},
        {"no hover in snap", Snap, View, Add, false, false, 0, true, {move(100, 200, None)}, {}},
        // The status bar's own area is no control: a press there reaches the scene.
        {"press on the status bar",
         Edit,
         View,
         Add,
         false,
         true,
         0,
         true,
         {press(400, 570, L)},
         {"setPickFlags 0", "pickAt 400 30"}},
    };
    // The rows share one window, and run() ends a drag left open, so no row depends on the one
    // before.
    for (const Case& c : cases)
        EXPECT_EQ(run(c), c.calls) << c.what;
}

TEST(GraphicsScene, PressesOnAnOverlayControlNeverReachThe3DLogic) {
    ViewWindow& w = window();
    auto* button = new QPushButton("control", w.overlay);
    // Covers x from 20 to 119 and y from 20 to 49, so (50, 30) is on the button and (150, 130) is
    // outside it.
    button->setGeometry(20, 20, 100, 30);
    // A child added to a parent that is already visible stays hidden until it is shown.
    button->show();
    QSignalSpy clicks(button, &QPushButton::clicked);
    // The second sequence leaves the button before the release: the scene must not take over the
    // drag, and the button counts no click.
    const std::vector<Step> onButton[] = {
        {press(50, 30, L), release(50, 30, L)},
        {press(50, 30, L), move(150, 130, L), release(150, 130, L)},
        {press(50, 30, L, Ctrl), release(50, 30, L, Ctrl)},
        {dclick(50, 30, L), release(50, 30, L)},
    };
    for (const int mode : {Edit, Supports, Snap, Preview}) {
        for (const auto& steps : onButton) {
            // The settings are chosen so that a leaked event would show: a press picks a model in
            // Edit, removes a support in Supports and picks a surface in Snap. In Preview a press
            // alone records nothing, but the drag would pan.
            const Case c{"", mode, Move, Remove, false, false, 1, true, steps, {}};
            EXPECT_EQ(run(c), std::vector<std::string>()) << "mode " << mode;
        }
    }
    // Four modes times the three sequences that release on the button; the one that drags away
    // gives no click.
    EXPECT_EQ(clicks.count(), 4 * 3) << "the button itself took the presses";
    // The window is used by other tests too, and a button left there would go on taking presses in
    // its area.
    delete button;
}

TEST(GraphicsScene, LabelsNearEachOtherSpreadApart) {
    // Font metrics need an application object, so this comes first.
    ensureTestApplication();
    const QFontMetrics metrics{QFont()};
    // Measured rather than written down, so that the expected places fit whatever font the machine
    // has.
    const QRect box = metrics.boundingRect("12.5 mm");
    const int h = box.height();
    const auto label = [](int y, const char* text) {
        SceneLabel l;
        // All labels share one x, so only their y values decide whether they meet.
        l.x = 10;
        l.y = y;
        l.text = text;
        return l;
    };
    // Rectangles of one text moved by y0 < y1 meet when y1 - y0 <= overlap.
    const int overlap = box.bottom() - box.top();
    // The overlap is one less than the height, because QRect's bottom is its last row. For a
    // height of 12 it is 11, and the half is rounded down to 5, so two labels at 100 go to 95 and
    // 105.
    const int half = overlap / 2;
    // Less than the overlap, so labels this far apart still meet. With a height of 12 they start
    // at 100 and 104, 7 of the overlap remains, each moves by 3, and they end at 97 and 107.
    const int third = h / 3;
    const struct {
        const char* what;
        // Some rows list the lower label first, so that the sorting is tested as well.
        std::vector<SceneLabel> in;
        // In a group of three the middle label stays and an outer one moves by the whole overlap:
        // with a height of 12, three at 100 go to 89, 100 and 111. If only the last two meet, the
        // third alone moves down. An empty text has an empty rectangle, which meets nothing.
        std::vector<int> ys; // after spreading, sorted by y as the function leaves them
    } cases[] = {
        {"one label stays", {label(100, "12.5 mm")}, {100}},
        {"two at one y move half the overlap each",
         {label(100, "12.5 mm"), label(100, "12.5 mm")},
         {100 - half, 100 + half}},
        {"two apart stay",
         {label(100 + 2 * h, "12.5 mm"), label(100, "12.5 mm")},
         {100, 100 + 2 * h}},
        {"two overlapping by a third",
         {label(100 + third, "12.5 mm"), label(100, "12.5 mm")},
         {100 - (overlap - third) / 2, 100 + third + (overlap - third) / 2}},
        {"three at one y: the outer ones move off the middle one",
         {label(100, "12.5 mm"), label(100, "12.5 mm"), label(100, "12.5 mm")},
         {100 - overlap, 100, 100 + overlap}},
        {"three apart stay",
         {label(100 + 4 * h, "12.5 mm"), label(100, "12.5 mm"), label(100 + 2 * h, "12.5 mm")},
         {100, 100 + 2 * h, 100 + 4 * h}},
        {"three, only the last two close",
         {label(100, "12.5 mm"), label(100 + 5 * h, "12.5 mm"), label(100 + 5 * h, "12.5 mm")},
         {100, 100 + 5 * h, 100 + 5 * h + overlap}},
        {"an empty text meets nothing", {label(100, ""), label(100, "12.5 mm")}, {100, 100}},
    };
    for (const auto& c : cases) {
        // spreadLabels sorts and moves the labels in place, and the table is const, so it works on
        // a copy.
        std::vector<SceneLabel> labels = c.in;
        GraphicsScene::spreadLabels(labels, metrics);
        std::vector<int> ys;
        for (const SceneLabel& l : labels)
            ys.push_back(l.y);
        EXPECT_EQ(ys, c.ys) << c.what;
    }
}

} // namespace
