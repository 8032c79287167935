// The check itself: a text of each kind of widget is found cut off when its widget gives it too
// little room, and not when the room suffices, when the widget is hidden, or when the widget
// shortens the text on purpose and carries it whole as its tooltip.

#include "FitCheck.h"
#include "WaitLimits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kText = QStringLiteral("Temperature Controls of the Left Extruder");

QLabel* label(int width, bool wrap = false) {
    auto* l = new QLabel(kText);
    l->setWordWrap(wrap);
    l->setFixedWidth(width);
    return l;
}

// A label that can be selected, as a message box's is, wrapping a text whose second half comes
// from another font than the label's own: QLabel lays it out in a text document, whose lines
// are as high as the fonts drawn. lessHeight takes that many pixels from the height it needs.
QLabel* selectableLabel(int lessHeight) {
    auto* l = new QLabel(kText + QStringLiteral(" \uc67c\ucabd \uc555\ucd9c\uae30\uc758 "
                                                "\uc628\ub3c4 \uc870\uc808"));
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setFixedWidth(160);
    l->setFixedHeight(l->heightForWidth(160) - lessHeight);
    return l;
}

QComboBox* combo(int width) {
    auto* c = new QComboBox;
    c->addItem(kText);
    if (width > 0)
        c->setFixedWidth(width);
    return c;
}

QTabWidget* tabs(int width) {
    auto* t = new QTabWidget;
    t->addTab(new QWidget, kText);
    t->addTab(new QWidget, kText);
    t->setFixedWidth(width);
    return t;
}

// A value box whose greatest value is wider than its least one, showing the least.
QDoubleSpinBox* valueBox(int width) {
    auto* b = new QDoubleSpinBox;
    b->setRange(0.01, 99999);
    b->setSuffix(QStringLiteral("mm"));
    b->setValue(b->minimum());
    if (width > 0)
        b->setFixedWidth(width);
    return b;
}

TEST(FitCheck, FindsTheTextsThatTheirWidgetsCutOff) {
    const struct {
        const char* what;
        std::function<QWidget*()> make;
        bool cut;
    } cases[] = {
        {"narrow label", [] { return label(40); }, true},
        {"value box too narrow for its greatest value", [] { return valueBox(60); }, true},
        {"value box as wide as its greatest value", [] { return valueBox(0); }, false},
        {"wide label", [] { return label(400); }, false},
        {"narrow label with its text as tooltip",
         [] {
             QLabel* l = label(40);
             l->setToolTip(kText);
             return l;
         },
         false},
        {"shortened label without tooltip",
         [] {
             QLabel* l = label(400);
             l->setText(QStringLiteral("Temperature Cont") + QChar(0x2026));
             return l;
         },
         true},
        {"wrapped label too low for its lines",
         [] {
             QLabel* l = label(120, true);
             l->setFixedHeight(l->fontMetrics().height());
             return l;
         },
         true},
        {"wrapped label with room for its lines",
         [] {
             QLabel* l = label(120, true);
             l->setFixedHeight(l->heightForWidth(120));
             return l;
         },
         false},
        {"selectable wrapped label with room for its lines", [] { return selectableLabel(0); },
         false},
        {"selectable wrapped label a pixel too low", [] { return selectableLabel(1); }, true},
        {"hidden narrow label",
         [] {
             QLabel* l = label(40);
             l->hide();
             return l;
         },
         false},
        {"wide label in a narrow frame",
         [] {
             auto* frame = new QWidget;
             frame->setFixedWidth(60);
             label(400)->setParent(frame);
             return frame;
         },
         true},
        {"narrow push button",
         [] {
             auto* b = new QPushButton(kText);
             b->setFixedWidth(60);
             return b;
         },
         true},
        {"push button of its own width", [] { return new QPushButton(kText); }, false},
        {"narrow check box",
         [] {
             auto* b = new QCheckBox(kText);
             b->setFixedWidth(60);
             return b;
         },
         true},
        {"narrow radio button",
         [] {
             auto* b = new QRadioButton(kText);
             b->setFixedWidth(60);
             return b;
         },
         true},
        {"radio button of its own width", [] { return new QRadioButton(kText); }, false},
        {"narrow group box",
         [] {
             auto* g = new QGroupBox(kText);
             g->setFixedWidth(60);
             return g;
         },
         true},
        {"group box of its own width", [] { return new QGroupBox(kText); }, false},
        {"narrow combo box", [] { return combo(80); }, true},
        {"combo box of its own width", [] { return combo(0); }, false},
        {"narrow tabs", [] { return tabs(120); }, true},
        {"tabs of their own width", [] { return tabs(800); }, false},
    };
    for (const auto& c : cases) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(c.make(), 0, Qt::AlignLeft);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kStuckMs)) << c.what;
        const std::vector<fit::Clipped> clipped = fit::clippedTexts(&window);
        EXPECT_EQ(!clipped.empty(), c.cut)
            << c.what << "\n"
            << fit::describe(clipped, QStringLiteral("check"), QStringLiteral("-")).toStdString();
        for (const fit::Clipped& found : clipped)
            EXPECT_GT(found.needed, found.given) << c.what;
    }
}

} // namespace
