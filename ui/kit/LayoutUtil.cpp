/*
 * Gathers stateless helpers for the user interface: layout builders that leave the placing of the
 * returned layout to the caller, conversion of menu texts, measuring and wrapping of text, a test
 * for events that take the mouse away, and texts and boxes fed from the message catalog.
 */
#include "ui/kit/LayoutUtil.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QTextLayout>
#include <QWidget>
#include <QtMath>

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
    // Stops at the same null as the first loop, so entries after it keep their size; with no
    // widget before it the initial -1 is not used.
    for (QWidget* w : widgets) {
        if (!w)
            break;
        w->setFixedWidth(width);
    }
}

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
    return literal.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString shownMenuText(const QString& text) {
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        // "&Open" gives "Open" and "R&&D" gives "R&D"; a lone "&" at the very end has nothing to
        // mark and is kept.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

int textAdvance(const QFont& font, const QString& text) {
    return qCeil(QFontMetricsF(font).horizontalAdvance(text));
}

QStringList wrappedLines(const QString& text, const QFont& font, int width) {
    QString laid = text;
    // QTextLayout breaks lines at a line separator, not at "\n"; swapping one character for one
    // keeps all positions.
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line is read, as it decides how many characters the
        // line takes and where the next one begins. trimmed() then drops the blank or separator at
        // the break.
        line.setLineWidth(width);
        lines << laid.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

bool losesMouse(const QEvent* event) {
    return event->type() == QEvent::Hide || event->type() == QEvent::WindowDeactivate ||
           event->type() == QEvent::WindowBlocked;
}

QString caption(MsgId text) {
    return MessageCatalog::text(text) + QStringLiteral(":");
}

void showInformation(MsgId text) {
    constexpr MsgId kInformation = 10;
    // Runs its own event loop and returns only once the box is closed, so the caller waits here.
    QMessageBox::information(nullptr, MessageCatalog::text(kInformation),
                             MessageCatalog::text(text), QMessageBox::Ok);
}
