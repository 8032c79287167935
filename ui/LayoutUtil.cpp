/*
 * Small helpers for building dialogs: they equalise widths, wrap widgets in layouts and turn
 * catalog texts into captions and message boxes. The layouts made without a parent belong to the
 * caller until added to a widget or another layout.
 */
#include "ui/LayoutUtil.h"

#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QWidget>

// Works in two passes, the largest hint first, then the fixing. Both stop at the first null: hints
// 40, 65, null, 90 fix the first two widgets at 65 and leave the last alone.
void setSameWidth(std::initializer_list<QWidget*> widgets) {
    int width = -1;
    int count = 0;
    for (QWidget* w : widgets) {
        if (!w)
            break;
        const int hint = w->sizeHint().width();
        if (count == 0 || hint > width)
            width = hint;
        ++count;
    }
    for (QWidget* w : widgets) {
        if (!w)
            break;
        w->setFixedWidth(width);
    }
}

// Returns the inner layout, the one to fill; the outer one is installed on parent and holds the
// frame.
QBoxLayout* createFramedLayout(QWidget* parent, QBoxLayout::Direction dir) {
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::Box);
    frame->setFrameStyle(6);
    auto* outer = new QBoxLayout(dir, parent);
    outer->addWidget(frame);
    return new QBoxLayout(dir, frame);
}

QBoxLayout* createBoxLayout(QWidget* a, QWidget* b) {
    auto* layout = new QBoxLayout(QBoxLayout::LeftToRight);
    layout->addWidget(a);
    layout->addWidget(b);
    return layout;
}

QBoxLayout* createLabelLayout(const QString& text, QWidget* w) {
    auto* layout = new QBoxLayout(QBoxLayout::LeftToRight);
    layout->addWidget(new QLabel(text));
    layout->addWidget(w);
    return layout;
}

QBoxLayout* createCenterLayout(QWidget* w) {
    auto* layout = new QBoxLayout(QBoxLayout::LeftToRight);
    layout->setAlignment(Qt::AlignCenter);
    layout->addWidget(w);
    return layout;
}

QString literalMenuText(const QString& text) {
    QString literal = text;
    // Qt takes a single & as a shortcut mark, so "Cut & Paste" must become "Cut && Paste" to show
    // one.
    return literal.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString caption(MsgId text) {
    return MessageCatalog::text(text) + QStringLiteral(":");
}

void showInformation(MsgId text) {
    constexpr MsgId kInformation = 10;
    QMessageBox::information(nullptr, MessageCatalog::text(kInformation),
                             MessageCatalog::text(text), QMessageBox::Ok);
}
