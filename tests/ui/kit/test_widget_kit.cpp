/*
 * Drives the image buttons, their group and the base dialog with synthetic events and reads the
 * result from what they draw. Pictures writes one solid colour per look, so lookOf can tell the
 * look from a single pixel of a grabbed button. The fixture sets up the home folder and the
 * application before a test creates widgets; ExpandGroup adds three grouped buttons and a record
 * of their signals. Most tests are tables of steps on one set of widgets, where a step starts from
 * the state the previous one left, so the rows cannot be reordered.
 */
#include "OffscreenApplication.h"
#include "TemporaryHome.h"
#include "WaitLimits.h"
#include "ui/kit/ConfigDlg.h"
#include "ui/kit/ExpandBtnGrp.h"
#include "ui/kit/ImgExpandBtn.h"
#include "ui/kit/ImgPushBtn.h"
#include "ui/kit/ImgRdoBtn.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDeadlineTimer>
#include <QFrame>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Widgets without a display, and a private home folder for the settings that the message
// catalog reads.
void app() {
    // The home folder is switched first, so that settings read from the application's start
    // onwards come from the temporary one.
    useTemporaryHome();
    ensureOffscreenApplication();
}

// One solid colour per picture, so that a grabbed button shows which picture it draws.
const QColor kNormal(200, 0, 0), kPress(0, 200, 0), kHover(0, 0, 200), kExpand(200, 200, 0),
    kDisabled(90, 90, 90);

// Tiny solid PNG files in a temporary folder, one per look.
class Pictures {
public:
    Pictures() {
        write("normal", kNormal);
        write("press", kPress);
        write("hover", kHover);
        write("expand", kExpand);
        write("disable", kDisabled);
    }
    // The path is only built, not checked. write() saves through the same operator, so the file
    // name and the name handed to a button cannot differ.
    QString operator[](const char* look) const { return dir_.filePath(QString(look) + ".png"); }

private:
    // A function of its own because ASSERT_TRUE returns from the function it stands in, which a
    // constructor does not allow.
    void write(const char* look, const QColor& colour) {
        // As the whole picture has one colour, it does not matter which part of it ends up under
        // the pixel that lookOf reads.
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save((*this)[look]));
    }
    // Deletes its folder when destroyed, so the paths are good only as long as the Pictures object
    // lives.
    QTemporaryDir dir_;
};

QColor lookOf(QWidget& w) {
    // grab() paints the widget into a pixmap at the time of the call, so the colour is that of the
    // current look, with no wait for a repaint.
    return w.grab().toImage().pixelColor(2, 2);
}

void send(QWidget& w, QEvent::Type type) {
    // sendEvent delivers at once instead of queueing, so the new look can be read as soon as this
    // returns.
    QEvent e(type);
    QApplication::sendEvent(&w, &e);
}

// A move with the left button held, the only moves that reach a widget without tracking.
void dragTo(QWidget& w, QPoint pos) {
    // No button caused the move, but the left one is reported as held. No press is sent before it,
    // so a drag alone does not start a click, and pos may lie outside the widget because the event
    // goes to it directly.
    QMouseEvent e(QEvent::MouseMove, pos, w.mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

class WidgetKit : public ::testing::Test {
protected:
    void SetUp() override { app(); }
    // Built with the fixture, so before SetUp creates the application; QImage and QTemporaryDir do
    // without one.
    Pictures pics;
};

TEST_F(WidgetKit, PushButtonLooksFollowTheMouseAndTheEnabledState) {
    ImgPushBtn btn(24, 24, pics["normal"], pics["press"], pics["hover"], pics["disable"]);
    EXPECT_EQ(btn.size(), QSize(24, 24));
    QSignalSpy clicks(&btn, &QAbstractButton::clicked);
    // 40 is past the button's width of 24, while 12 is within its height.
    const QPoint outside(40, 12);
    const struct {
        const char* what;
        std::function<void()> act;
        QColor look;
        int clicks;
    } steps[] = {
        {"construction", [] {}, kNormal, 0},
        {"enter", [&] { send(btn, QEvent::Enter); }, kHover, 0},
        {"leave", [&] { send(btn, QEvent::Leave); }, kNormal, 0},
        {"press", [&] { QTest::mousePress(&btn, Qt::LeftButton); }, kPress, 0},
        {"release inside", [&] { QTest::mouseRelease(&btn, Qt::LeftButton); }, kHover, 1},
        {"press again", [&] { QTest::mousePress(&btn, Qt::LeftButton); }, kPress, 1},
        {"drag inside",
         [&] {
             // Still inside the 24 by 24 button, so the press look has to stay.
             dragTo(btn, {20, 20});
         },
         kPress, 1},
        {"drag out", [&] { dragTo(btn, outside); }, kNormal, 1},
        {"release outside", [&] { QTest::mouseRelease(&btn, Qt::LeftButton, {}, outside); },
         kNormal, 1},
        {"disable", [&] { btn.setEnabled(false); }, kDisabled, 1},
        {"enter while disabled", [&] { send(btn, QEvent::Enter); }, kDisabled, 1},
        {"enable", [&] { btn.setEnabled(true); }, kNormal, 1},
        {"setDisabled", [&] { btn.setDisabled(true); }, kDisabled, 1},
        {"setDisabled(false)", [&] { btn.setDisabled(false); }, kNormal, 1},
    };
    // The click count is a running total: the release inside brings it to 1, and the release
    // outside must leave it there. After the release inside the mouse is still over the button,
    // hence the hover look and not the normal one.
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(lookOf(btn), s.look) << s.what;
        EXPECT_EQ(clicks.count(), s.clicks) << s.what;
    }
    EXPECT_TRUE(btn.isEnabled());
}

TEST_F(WidgetKit, PushButtonWithoutDisabledPictureKeepsItsNormalLook) {
    ImgPushBtn btn(24, 24, pics["normal"], pics["press"], pics["hover"], "");
    btn.setEnabled(false);
    // Asked separately, because here the look is the same whether the button is enabled or not.
    EXPECT_FALSE(btn.isEnabled());
    EXPECT_EQ(lookOf(btn), kNormal);
    // A disabled button must not react to the mouse either; the hover picture is there and would
    // show if it did.
    send(btn, QEvent::Enter);
    EXPECT_EQ(lookOf(btn), kNormal);
}

TEST_F(WidgetKit, RadioButtonTakesClicksAnywhereAndShowsItsState) {
    QWidget parent;
    auto* a = new ImgRdoBtn(pics["normal"], pics["press"], pics["hover"], pics["disable"]);
    auto* b = new ImgRdoBtn(pics["normal"], pics["press"], pics["hover"], pics["disable"]);
    // Radio buttons with the same parent exclude each other, which the steps below rely on. The
    // parent also deletes both.
    a->setParent(&parent);
    b->setParent(&parent);
    EXPECT_EQ(a->size(), QSize(48, 48));

    // A plain radio button without text takes clicks on its small indicator only.
    for (QPoint corner : {QPoint(1, 1), QPoint(47, 47), QPoint(47, 1)}) {
        // Checking b unchecks a, so the click at the next corner has to check a anew and cannot
        // pass on the result of the one before. 47 is the last pixel of a button 48 wide.
        b->setChecked(true);
        QTest::mouseClick(a, Qt::LeftButton, {}, corner);
        EXPECT_TRUE(a->isChecked()) << corner.x() << "," << corner.y();
    }

    const struct {
        const char* what;
        std::function<void()> act;
        QColor lookA;
        QColor lookB;
    } steps[] = {
        {"checked by a click", [] {}, kPress, kNormal},
        {"enter while checked", [&] { send(*a, QEvent::Enter); }, kPress, kNormal},
        {"enter while unchecked", [&] { send(*b, QEvent::Enter); }, kPress, kHover},
        {"leave while unchecked", [&] { send(*b, QEvent::Leave); }, kPress, kNormal},
        {"other one clicked", [&] { QTest::mouseClick(b, Qt::LeftButton); }, kNormal, kPress},
        {"check", [&] { a->check(); }, kPress, kNormal},
        {"check the other", [&] { b->check(); }, kNormal, kPress},
        {"disable", [&] { a->setEnabled(false); }, kDisabled, kPress},
        {"enable", [&] { a->setDisabled(false); }, kNormal, kPress},
    };
    // The first row does nothing and reads the state left by the corner clicks. In the last two
    // rows b is the checked one, so a goes from the disabled look back to the normal look and not
    // to the press look.
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(lookOf(*a), s.lookA) << s.what;
        EXPECT_EQ(lookOf(*b), s.lookB) << s.what;
    }
    EXPECT_TRUE(b->isChecked());
}

// Three expandable buttons in one group, with every expanded and readyed signal written
// down as "<button> <signal> <value>".
class ExpandGroup : public WidgetKit {
protected:
    void SetUp() override {
        // The application must exist before the first widget is made.
        WidgetKit::SetUp();
        for (int i = 0; i < 3; ++i) {
            auto* b = new ImgExpandBtn(pics["normal"], pics["press"], pics["hover"], pics["expand"],
                                       pics["disable"]);
            b->setParent(&parent);
            // The buttons start at 0, 60 and 120. At a width of 56 they do not overlap.
            b->move(60 * i, 0);
            group.addButton(b);
            // Gives the names a, b and c, the same letters that which() puts together.
            const std::string name(1, char('a' + i));
            // The name is captured by value, as the local variable is gone when the signal
            // arrives.
            QObject::connect(b, &ImgExpandBtn::expanded, [this, name](bool on) {
                signals_.push_back(name + " expanded " + (on ? "1" : "0"));
            });
            QObject::connect(b, &ImgExpandBtn::readyed, [this, name](bool on) {
                signals_.push_back(name + " readyed " + (on ? "1" : "0"));
            });
            btns.push_back(b);
        }
    }
    // Hands over the record and leaves it empty, so the next call returns just what was emitted in
    // between.
    std::vector<std::string> takeSignals() { return std::exchange(signals_, {}); }
    // "abc" style: the buttons for which pred holds.
    template <class Pred> std::string which(Pred pred) const {
        // The letters come in the order of the buttons: if pred holds for the first and the third,
        // the result is "ac".
        std::string out;
        for (size_t i = 0; i < btns.size(); ++i)
            if (pred(btns[i]))
                out += char('a' + i);
        return out;
    }

    QWidget parent;
    // Declared after parent and therefore destroyed before the buttons, which parent owns.
    ExpandBtnGrp group;
    // Plain pointers in the order of creation; parent deletes the buttons.
    std::vector<ImgExpandBtn*> btns;

private:
    std::vector<std::string> signals_;
};

TEST_F(ExpandGroup, ClicksCheckReadyExpandAndCollapse) {
    // A default QColor is invalid. It marks the one look that the table leaves open, that of the
    // button just collapsed under the mouse.
    const QColor none;
    const struct {
        const char* what;
        int button;
        QPoint pos;
        const char* checked;
        const char* expanded;
        const char* ready;
        QColor looks[3]; // an invalid colour is not checked
        std::vector<std::string> emitted;
    } steps[] = {
        {"first click checks and readies",
         0,
         {24, 24},
         "a",
         "",
         "a",
         {kPress, kNormal, kNormal},
         {}},
        {"second click expands and readies the others",
         0,
         {24, 24},
         "a",
         "a",
         "abc",
         {kExpand, kNormal, kNormal},
         {"a expanded 1", "a readyed 1"}},
        {"another one collapses the first and expands at once",
         1,
         {24, 24},
         "b",
         "b",
         "abc",
         {kNormal, kExpand, kNormal},
         {"a expanded 0", "b expanded 1", "b readyed 1"}},
        {"the expanded one collapses and takes the others' readiness",
         1,
         {24, 24},
         "b",
         "",
         "b",
         {kNormal, none, kNormal},
         {"b expanded 0", "b readyed 0"}},
        {"a not ready one is only checked",
         2,
         {47, 47},
         "c",
         "",
         "c",
         {kNormal, kNormal, kPress},
         {}},
        {"and expands at the next click",
         2,
         {0, 0},
         "c",
         "c",
         "abc",
         {kNormal, kNormal, kExpand},
         {"c expanded 1", "c readyed 1"}},
        {"the right eight pixels take no click",
         0,
         {52, 24},
         "c",
         "c",
         "abc",
         {kNormal, kNormal, kExpand},
         {}},
    };
    // Readiness decides what a click does: a button that is not ready is only checked, a ready one
    // expands. Expanding readies the whole group and collapsing leaves just the clicked button
    // ready. So the click on b expands it at once, as a had readied it, while c, after b has
    // collapsed, needs two clicks. The last click, at 52 in a button 56 wide, hits the strip and
    // changes nothing.
    for (const auto& s : steps) {
        QTest::mouseClick(btns[s.button], Qt::LeftButton, {}, s.pos);
        EXPECT_EQ(which([](auto* b) { return b->isChecked(); }), s.checked) << s.what;
        EXPECT_EQ(which([](auto* b) { return b->isExpanded(); }), s.expanded) << s.what;
        EXPECT_EQ(which([](auto* b) { return b->isReady(); }), s.ready) << s.what;
        for (int i = 0; i < 3; ++i)
            if (s.looks[i].isValid()) {
                EXPECT_EQ(lookOf(*btns[i]), s.looks[i]) << s.what << " button " << i;
            }
        // The order counts too: when b takes over from a, the collapse of a is reported before the
        // expansion of b. Taking the signals also empties the record for the next step.
        EXPECT_EQ(takeSignals(), s.emitted) << s.what;
    }
}

TEST_F(ExpandGroup, CheckAndReadyThenClearReady) {
    // Does in one call what a first click does, which leaves the button one click away from
    // expanding.
    btns[1]->checkAndReady();
    EXPECT_TRUE(btns[1]->isChecked());
    EXPECT_EQ(lookOf(*btns[1]), kPress);
    btns[1]->clearReady(); // not expanded: nothing happens
    EXPECT_TRUE(takeSignals().empty());

    // Without a position the click goes to the middle of the button, left of the strip that takes
    // no clicks.
    QTest::mouseClick(btns[1], Qt::LeftButton);
    EXPECT_TRUE(btns[1]->isExpanded());
    EXPECT_EQ(which([](auto* b) { return b->isReady(); }), "abc");
    // Drops the signals of the expansion, so that the next comparison sees those of clearReady()
    // alone.
    takeSignals();

    // Unlike a collapse by click, which emits both signals, this emits readyed and no expanded.
    // The button stays checked and ready itself; the others lose their readiness.
    btns[1]->clearReady();
    EXPECT_FALSE(btns[1]->isExpanded());
    EXPECT_EQ(lookOf(*btns[1]), kPress);
    EXPECT_EQ(takeSignals(), std::vector<std::string>{"b readyed 0"});
    EXPECT_EQ(which([](auto* b) { return b->isReady(); }), "b");

    // A button added while checked starts ready; one moved or removed from a group no longer
    // passes readiness to it.
    ExpandBtnGrp other;
    other.addButton(btns[1]);
    EXPECT_TRUE(btns[1]->isReady());
    // This one is not checked, so it joins without being ready.
    other.addButton(btns[2]);
    EXPECT_FALSE(btns[2]->isReady());
    other.removeButton(btns[2]);
    // Expanding readies the members of the button's present group. The first button stayed in the
    // old group and the third has just been removed, so b is ready alone.
    QTest::mouseClick(btns[1], Qt::LeftButton);
    EXPECT_TRUE(btns[1]->isExpanded());
    EXPECT_EQ(which([](auto* b) { return b->isReady(); }), "b");
}

TEST_F(ExpandGroup, DragAndLeaveLooks) {
    ImgExpandBtn& b = *btns[0];
    // Both points are inside the button, but 52 falls in its right eight pixels, 48 to 55, which
    // do not belong to the hit area.
    const QPoint in(24, 24), strip(52, 24);
    const struct {
        const char* what;
        std::function<void()> act;
        QColor look;
    } steps[] = {
        {"drag in the hit area", [&] { dragTo(b, in); }, kHover},
        {"drag onto the strip", [&] { dragTo(b, strip); }, kNormal},
        {"checked", [&] { QTest::mouseClick(&b, Qt::LeftButton); }, kPress},
        {"checked, drag in the hit area", [&] { dragTo(b, in); }, kExpand},
        {"checked, leave", [&] { send(b, QEvent::Leave); }, kPress},
        {"checked, drag onto the strip", [&] { dragTo(b, strip); }, kPress},
        {"expanded", [&] { QTest::mouseClick(&b, Qt::LeftButton); }, kExpand},
        {"expanded, drag onto the strip", [&] { dragTo(b, strip); }, kExpand},
        {"expanded, leave", [&] { send(b, QEvent::Leave); }, kExpand},
        {"collapsed, leave",
         [&] {
             // The click collapses the button while the mouse is over it. After the leave event it
             // shows the press look, because it is still checked.
             QTest::mouseClick(&b, Qt::LeftButton);
             send(b, QEvent::Leave);
         },
         kPress},
        {"disabled", [&] { b.setEnabled(false); }, kDisabled},
    };
    // For a checked button a drag into the hit area shows the expand look without expanding it;
    // the leave event takes that look back. Once it is really expanded, neither leaving nor the
    // strip changes the look.
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(lookOf(b), s.look) << s.what;
    }
    EXPECT_EQ(b.size(), QSize(56, 48));
}

// Lets events arrive until done() holds; false after the time limit.
template <typename Done> bool waitUntil(Done done) {
    QDeadlineTimer deadline(kStuckMs);
    // The condition is tested before the time limit, so one that already holds returns true
    // without processing events.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Works through the events for about 5 ms at most, then looks at the condition again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A window of its own, shown and active, as the main window is when the mouse reaches it.
void showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    // Activation arrives as an event some time after the request. The assertion leaves only this
    // function, so a caller that must not go on has to ask for the failure itself.
    ASSERT_TRUE(waitUntil([&] { return window.isActiveWindow(); }));
}

// A modal box opened over window, as a click's question opens one, and closed once it has
// taken the focus from window; look is what button shows meanwhile.
void modalBoxOver(QWidget& window, QWidget& button, QColor* look) {
    QMessageBox box(QMessageBox::Question, "Question", "Sure?", QMessageBox::Yes, &window);
    QTimer poll;
    QDeadlineTimer deadline(kStuckMs);
    // The timer fires inside the event loop of box.exec(), the one place where code can run while
    // the box is open.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The box must be active as well as visible, since it is the loss of focus that is tested.
        // The time limit closes it in any case; otherwise exec() would not return.
        if ((box.isVisible() && box.isActiveWindow()) || deadline.hasExpired()) {
            *look = lookOf(button);
            box.accept();
        }
    });
    // Started before exec(), which does not return until the box is closed.
    poll.start(5);
    box.exec();
}

// An image button drops the look that the mouse gave it (hover, press, or the expand look of a
// checked expandable button) when it loses the mouse without a leave event: a modal box takes
// the mouse, the button or its panel hides under it, another window takes the focus.
TEST_F(WidgetKit, ButtonsDropTheirMouseLookWhenTheMouseIsTaken) {
    // The middle of the 48 by 48 buttons, and within the hit area of the expandable one.
    const QPoint in(24, 24);
    const struct {
        const char* what;
        std::function<QAbstractButton*()> make;
        std::function<void(QAbstractButton*)> mouse; // gives the mouse look
        QColor mouseLook;
        QColor resting;
    } buttons[] = {
        {"push button, hovered",
         [&] {
             return new ImgPushBtn(48, 48, pics["normal"], pics["press"], pics["hover"],
                                   pics["disable"]);
         },
         [](QAbstractButton* b) { send(*b, QEvent::Enter); }, kHover, kNormal},
        {"push button, pressed",
         [&] {
             return new ImgPushBtn(48, 48, pics["normal"], pics["press"], pics["hover"],
                                   pics["disable"]);
         },
         [&](QAbstractButton* b) { QTest::mousePress(b, Qt::LeftButton, {}, in); }, kPress,
         kNormal},
        {"radio button, hovered",
         [&] {
             return new ImgRdoBtn(pics["normal"], pics["press"], pics["hover"], pics["disable"]);
         },
         [](QAbstractButton* b) { send(*b, QEvent::Enter); }, kHover, kNormal},
        {"expandable button, dragged over",
         [&] {
             return new ImgExpandBtn(pics["normal"], pics["press"], pics["hover"], pics["expand"],
                                     pics["disable"]);
         },
         [&](QAbstractButton* b) { dragTo(*b, in); }, kHover, kNormal},
        {"checked expandable button, dragged over",
         [&] {
             auto* b = new ImgExpandBtn(pics["normal"], pics["press"], pics["hover"],
                                        pics["expand"], pics["disable"]);
             // Checked from code, so no mouse event comes before the drag, and the expand look can
             // only come from that drag.
             b->setChecked(true);
             return b;
         },
         [&](QAbstractButton* b) { dragTo(*b, in); }, kExpand, kPress},
    };
    const struct {
        const char* what;
        // Takes the mouse from b; returns the look that b shows once it is taken.
        std::function<QColor(QWidget& window, QWidget& panel, QAbstractButton* b)> take;
    } ways[] = {
        {"a modal box, while open",
         [](QWidget& window, QWidget&, QAbstractButton* b) {
             QColor during;
             modalBoxOver(window, *b, &during);
             return during;
         }},
        {"a modal box, closed again",
         [](QWidget& window, QWidget&, QAbstractButton* b) {
             QColor during;
             // The look during the box is not used here; the button is read again once the box is
             // gone.
             modalBoxOver(window, *b, &during);
             return lookOf(*b);
         }},
        {"the button hidden and shown",
         [](QWidget&, QWidget&, QAbstractButton* b) {
             b->hide();
             b->show();
             return lookOf(*b);
         }},
        {"its panel hidden and shown",
         [](QWidget&, QWidget& panel, QAbstractButton* b) {
             // The button itself is not hidden by name: it disappears with its parent and has to
             // drop its look all the same.
             panel.hide();
             panel.show();
             return lookOf(*b);
         }},
        {"another window active",
         [](QWidget& window, QWidget&, QAbstractButton* b) {
             QWidget other;
             showActive(other);
             EXPECT_FALSE(window.isActiveWindow());
             // Read while the other window still exists; it is destroyed when the lambda ends.
             return lookOf(*b);
         }},
    };
    // Five buttons and five ways give 25 rounds. A round has a window and a button of its own, so
    // no look is carried over.
    for (const auto& button : buttons) {
        for (const auto& way : ways) {
            const std::string what = std::string(button.what) + ", " + way.what;
            QWidget window;
            auto* panel = new QWidget(&window);
            QAbstractButton* b = button.make();
            // Done before the window is shown: a widget given a parent later would stay hidden
            // until shown itself. The button then belongs to the panel and goes with the window at
            // the end of the round.
            b->setParent(panel);
            showActive(window);
            // A failed assertion in showActive does not end this test by itself, and in an
            // inactive window the following checks would mean nothing.
            if (HasFatalFailure())
                return;
            button.mouse(b);
            // Makes sure that the mouse look was there to be lost, or the next check could pass
            // without proving anything. Comparing colour names makes a failure print a readable
            // value.
            ASSERT_EQ(lookOf(*b).name(), button.mouseLook.name()) << what;
            EXPECT_EQ(way.take(window, *panel, b).name(), button.resting.name()) << what;
        }
    }
}

// A dialog that shows its parts.
class OpenConfigDlg : public ConfigDlg {
public:
    using ConfigDlg::cancelBtn;
    using ConfigDlg::ConfigDlg;
    using ConfigDlg::frame;
    using ConfigDlg::okBtn;
    using ConfigDlg::saveBtn;
};

TEST_F(WidgetKit, ConfigDialogHasAFrameOverItsButtonRow) {
    QWidget window;
    // Declared after its parent, so it is destroyed first and the parent does not try to delete an
    // object on the stack.
    OpenConfigDlg dlg("Slice Settings", &window);
    EXPECT_EQ(dlg.parentWidget(), &window);
    EXPECT_EQ(dlg.windowTitle(), "Slice Settings");
    // The flags are tested one by one, as the window type bits share the same value and a plain
    // comparison would include them.
    const Qt::WindowFlags flags = dlg.windowFlags();
    EXPECT_TRUE(flags & Qt::MSWindowsFixedSizeDialogHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint));

    EXPECT_EQ(dlg.frame->frameStyle(), 6);
    // The texts expected are the English ones, with the message catalog reading its settings from
    // the temporary home.
    EXPECT_EQ(dlg.okBtn->text(), "Ok");
    EXPECT_EQ(dlg.cancelBtn->text(), "Cancel");
    EXPECT_EQ(dlg.saveBtn->text(), "Save Configuration");

    auto* outer = qobject_cast<QVBoxLayout*>(dlg.layout());
    ASSERT_NE(outer, nullptr);
    // The counts are fatal because itemAt returns null for a missing item.
    ASSERT_EQ(outer->count(), 2);
    EXPECT_EQ(outer->itemAt(0)->widget(), dlg.frame);
    auto* row = qobject_cast<QHBoxLayout*>(outer->itemAt(1)->layout());
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->count(), 4);
    // The first item is an empty spacer. With a stretch of 1 it takes the spare width and pushes
    // the three buttons to the right.
    EXPECT_NE(row->itemAt(0)->spacerItem(), nullptr);
    EXPECT_EQ(row->stretch(0), 1);
    EXPECT_EQ(row->itemAt(1)->widget(), dlg.okBtn);
    EXPECT_EQ(row->itemAt(2)->widget(), dlg.cancelBtn);
    EXPECT_EQ(row->itemAt(3)->widget(), dlg.saveBtn);

    // The base leaves the buttons to its subclasses: none of them ends the dialog.
    dlg.show();
    // The spy starts after show() and catches any way of ending the dialog, as accept, reject and
    // done all emit finished. Visibility is checked too, since a dialog that is merely hidden need
    // not report it.
    QSignalSpy finished(&dlg, &QDialog::finished);
    for (QPushButton* b : {dlg.okBtn, dlg.cancelBtn, dlg.saveBtn})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(finished.count(), 0);
}

} // namespace
