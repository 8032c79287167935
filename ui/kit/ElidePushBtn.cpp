/*
 * Fits the button's text into what the style's margins and the icon leave free. room() gives the
 * text width for a button width, lines() breaks the text for it, and paintedLines() cuts the
 * result down to the button's height and width. fits() compares those two lists to decide on the
 * tooltip, and paintEvent() draws the cut lines itself unless a single unshortened line is left.
 * In WrapWords mode the height depends on the width, so sizeHint() gives the wrapped height only
 * after the button has been sized, and resizeEvent() makes the layout ask again.
 */
#include "ui/kit/ElidePushBtn.h"

#include "ui/kit/LayoutUtil.h"

#include <QResizeEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

ElidePushBtn::ElidePushBtn(const QString& text, Lines lines) : QPushButton(text), lines_(lines) {
    if (lines_ == WrapWords) {
        // Not fixed to the height of one line: layouts give it the height of its lines.
        QSizePolicy policy = sizePolicy();
        policy.setVerticalPolicy(QSizePolicy::Minimum);
        setSizePolicy(policy);
    }
}

ElidePushBtn::~ElidePushBtn() = default;

void ElidePushBtn::setText(const QString& text) {
    QPushButton::setText(text);
    updateGeometry();
    updateToolTip();
}

QSize ElidePushBtn::margins() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    // Without text and icon: the style's floor for the width of a labelled button is no room
    // that the text needs.
    option.text.clear();
    option.icon = QIcon();
    // For contents of size zero the style returns its margins alone.
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0), this);
}

int ElidePushBtn::room(int width) const {
    int room = width - margins().width();
    // The 4 is the gap between icon and text: a width of 100 with margins of 16 and an icon 20
    // wide leaves 100 - 16 - 20 - 4 = 60.
    if (!icon().isNull())
        room -= iconSize().width() + 4;
    return room;
}

QStringList ElidePushBtn::lines(int width) const {
    const QString text = shownMenuText(this->text());
    if (lines_ == OneLine)
        return {text};
    return wrappedLines(text, font(), width);
}

QStringList ElidePushBtn::paintedLines() const {
    const int width = room(this->width());
    QStringList all = lines(width);
    const int step = fontMetrics().lineSpacing();
    // The leading is added because the last line needs no gap below it: height 50, margins 10,
    // leading 2 and spacing 16 give 42 / 16, so 2 lines. At least one line is kept however low the
    // button is, which also lets shown.back() below find an element.
    const int fitting =
        std::max(1, (height() - margins().height() + fontMetrics().leading()) / step);
    QStringList shown = all.mid(0, fitting);
    // What the height cannot hold ends the last line.
    if (all.size() > fitting)
        shown.back() = QStringList(all.mid(fitting - 1)).join(QLatin1Char(' '));
    // Runs after the joining, so the joined last line is shortened too. With five lines and room
    // for two, the second painted line holds lines two to five, cut to the width.
    for (QString& line : shown)
        if (textAdvance(font(), line) > width)
            line = fontMetrics().elidedText(line, Qt::ElideRight, width);
    return shown;
}

bool ElidePushBtn::fits() const {
    // Dropping, joining or shortening a line makes the lists differ, so this one comparison covers
    // both height and width.
    return paintedLines() == lines(room(width()));
}

QSize ElidePushBtn::minimumSizeHint() const {
    const QSize base = QPushButton::minimumSizeHint();
    const int shortest = textAdvance(font(), QString(QChar(0x2026))) + margins().width();
    return {std::min(base.width(), shortest), base.height()};
}

QSize ElidePushBtn::sizeHint() const {
    const QSize base = QPushButton::sizeHint();
    // Until the button is first given a size, its width is only a default that says nothing about
    // the wrapping, so the base's hint stands.
    if (lines_ == OneLine || !testAttribute(Qt::WA_Resized))
        return base;
    return {base.width(), textHeight(width())};
}

int ElidePushBtn::textHeight(int width) const {
    const int count = int(lines(room(width)).size());
    const int text = count * fontMetrics().lineSpacing() - fontMetrics().leading();
    const int oneLine = QPushButton::sizeHint().height();
    // Swaps the one line in the base's height for the whole block: with a one-line height of 24, a
    // font height of 14, a spacing of 16 and a leading of 2, three lines give 24 - 14 + 46 = 56.
    return std::max(oneLine, oneLine - fontMetrics().height() + text);
}

void ElidePushBtn::updateToolTip() {
    setToolTip(fits() ? QString() : text());
}

void ElidePushBtn::paintEvent(QPaintEvent* event) {
    const QStringList painted = paintedLines();
    if (painted.size() == 1 && painted.front() == shownMenuText(text())) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    // The bevel comes without a label; the loop below paints the lines over it.
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int step = fontMetrics().lineSpacing();
    const int textHeight = int(painted.size()) * step - fontMetrics().leading();
    int top = contents.top() + (contents.height() - textHeight) / 2;
    for (const QString& line : painted) {
        style()->drawItemText(&painter, QRect(contents.left(), top, contents.width(), step),
                              Qt::AlignCenter, palette(), isEnabled(), line, QPalette::ButtonText);
        top += step;
    }
}

void ElidePushBtn::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    // The height of the lines follows the width that the layout gave: asked for anew (once,
    // as the width does not depend on it) when the number of lines changed.
    if (lines_ == WrapWords &&
        lines(room(event->oldSize().width())).size() != lines(room(width())).size())
        updateGeometry();
    updateToolTip();
}

void ElidePushBtn::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    // Both can change the text's width or the margins without a resize.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateToolTip();
}
