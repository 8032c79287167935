/*
 * Checks the layout helpers on widgets that are not shown. The width test feeds setSameWidth with
 * widgets of known size hints and reads back their width limits. The builder test nests the
 * layouts it gets into one parent widget and walks down through their items, so later steps rely
 * on the inner layout made by the first.
 */
#include "OffscreenApplication.h"
#include "ui/kit/LayoutUtil.h"

#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

void app() {
    ensureOffscreenApplication();
}

// A widget whose size hint is fixed.
class Sized : public QWidget {
public:
    explicit Sized(int width) : width_(width) {}
    QSize sizeHint() const override { return {width_, 20}; }

private:
    int width_;
};

TEST(LayoutUtil, SameWidthIsTheWidestHint) {
    app();
    const struct {
        const char* what;
        int widths[3];
        int expected;
    } cases[] = {
        {"widest last two", {80, 120, 120}, 120},
        {"widest first", {150, 90, 30}, 150},
        {"all equal", {64, 64, 64}, 64},
    };
    for (const auto& c : cases) {
        Sized a(c.widths[0]), b(c.widths[1]), d(c.widths[2]);
        setSameWidth({&a, &b, &d});
        for (QWidget* w : {&a, &b, &d}) {
            // Equal minimum and maximum mean a fixed width: hints of 80, 120 and 120 must leave
            // both limits at 120 on all three widgets.
            EXPECT_EQ(w->minimumWidth(), c.expected) << c.what;
            EXPECT_EQ(w->maximumWidth(), c.expected) << c.what;
        }
    }
    Sized a(50), b(70), ignored(500);
    // The null pointer ends the list: the 500 behind it neither raises the common width of 70 nor
    // gets a limit of its own, so its maximum stays at Qt's default.
    setSameWidth({&a, &b, nullptr, &ignored});
    EXPECT_EQ(a.maximumWidth(), 70);
    EXPECT_EQ(ignored.maximumWidth(), QWIDGETSIZE_MAX);
}

TEST(LayoutUtil, BuildersNestTheirWidgets) {
    app();
    QWidget parent;
    // The call returns the layout inside the frame; the one that holds the frame is reached
    // through parent.
    QBoxLayout* inner = createFramedLayout(&parent, QBoxLayout::TopToBottom);
    auto* outer = qobject_cast<QBoxLayout*>(parent.layout());
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->direction(), QBoxLayout::TopToBottom);
    auto* frame = qobject_cast<QFrame*>(outer->itemAt(0)->widget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->frameStyle(), 6);
    EXPECT_EQ(frame->layout(), inner);
    EXPECT_EQ(inner->direction(), QBoxLayout::TopToBottom);

    auto* a = new QWidget;
    auto* b = new QWidget;
    QBoxLayout* pair = createBoxLayout(a, b);
    // Adding the pair to a layout installed on a widget gives a and b a parent, which deletes them
    // at the end of the test.
    inner->addLayout(pair);
    EXPECT_EQ(pair->direction(), QBoxLayout::LeftToRight);
    // Fatal, because itemAt returns null past the end and the next lines dereference it.
    ASSERT_EQ(pair->count(), 2);
    EXPECT_EQ(pair->itemAt(0)->widget(), a);
    EXPECT_EQ(pair->itemAt(1)->widget(), b);

    auto* field = new QWidget;
    QBoxLayout* labelled = createLabelLayout("Layer Height", field);
    inner->addLayout(labelled);
    ASSERT_EQ(labelled->count(), 2);
    auto* label = qobject_cast<QLabel*>(labelled->itemAt(0)->widget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Layer Height");
    EXPECT_EQ(labelled->itemAt(1)->widget(), field);

    auto* centred = new QWidget;
    QBoxLayout* center = createCenterLayout(centred);
    inner->addLayout(center);
    EXPECT_EQ(center->alignment(), Qt::AlignCenter);
    EXPECT_EQ(center->itemAt(0)->widget(), centred);
}

} // namespace
