/*
 * Chooses between QLabel's own painting and a shortened one by a single test: fits() breaks the
 * text with lines() and measures each line against the width of room(). The same test sets the
 * tooltip, so it has to run again whenever the text, the size, the font or the style changes;
 * setText(), resizeEvent() and changeEvent() see to that.
 */
#include "ui/kit/ElideLabel.h"

#include "ui/kit/LayoutUtil.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace {

const QChar kEllipsis(0x2026);

} // namespace

ElideLabel::ElideLabel(const QString& text, Qt::TextElideMode mode) : QLabel(text), mode_(mode) {
    // Keeps QLabel from detecting markup: the text is measured and painted here character for
    // character.
    setTextFormat(Qt::PlainText);
}

ElideLabel::~ElideLabel() = default;

void ElideLabel::setText(const QString& text) {
    QLabel::setText(text);
    updateToolTip();
}

QSize ElideLabel::sizeHint() const {
    if (!wordWrap())
        return QLabel::sizeHint();
    // The whole text on one line where the label may be that wide, not QLabel's guess of a
    // pleasing shape, which may break a short text into one word a line.
    int widest = 0;
    for (const QString& line : text().split(QLatin1Char('\n')))
        widest = std::max(widest, textAdvance(font(), line));
    const int extra = 2 * (margin() + frameWidth());
    // With a maximum width of 200, a widest line of 260 and an extra of 6, the hint is 200 wide
    // and as high as the wrapped text needs there.
    const int width = std::min(maximumWidth(), widest + extra);
    return {width, heightForWidth(width)};
}

QSize ElideLabel::minimumSizeHint() const {
    const QSize base = QLabel::minimumSizeHint();
    const int shortest = fontMetrics().horizontalAdvance(kEllipsis) + 2 * (margin() + frameWidth());
    // The smaller of the two, so that a text narrower than an ellipsis does not raise the minimum.
    return {std::min(base.width(), shortest), base.height()};
}

QRect ElideLabel::room() const {
    // contentsRect() already leaves out the frame, so only the label's margin is still to be taken
    // off.
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

QStringList ElideLabel::lines(int width) const {
    if (!wordWrap())
        return text().split(QLatin1Char('\n'));
    return wrappedLines(text(), font(), width);
}

bool ElideLabel::fits() const {
    const QRect r = room();
    for (const QString& line : lines(r.width()))
        if (textAdvance(font(), line) > r.width())
            return false;
    return true;
}

void ElideLabel::updateToolTip() {
    setToolTip(fits() ? QString() : text());
}

void ElideLabel::paintEvent(QPaintEvent* event) {
    if (fits()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // QLabel::paintEvent is bypassed on this path, so the frame must be drawn here.
    drawFrame(&painter);
    const QRect r = room();
    const QFontMetrics metrics = fontMetrics();
    const QStringList shown = lines(r.width());
    const int step = metrics.lineSpacing();
    // The gap below the last line does not count: three lines with a spacing of 16 and a leading
    // of 2 are 3 * 16 - 2 = 46 high. In a room 30 high they start at (30 - 46) / 2 = -8,
    // overflowing evenly at both ends.
    const int height = shown.size() * step - metrics.leading();
    int top = r.top() + (r.height() - height) / 2;
    if (alignment() & Qt::AlignTop)
        top = r.top();
    else if (alignment() & Qt::AlignBottom)
        top = r.bottom() + 1 - height;
    // The vertical alignment is already worked into top; only the horizontal part goes on to the
    // style.
    const int horizontal = int(alignment() & Qt::AlignHorizontal_Mask);
    for (const QString& line : shown) {
        style()->drawItemText(&painter, QRect(r.left(), top, r.width(), metrics.height()),
                              horizontal | Qt::AlignVCenter, palette(), isEnabled(),
                              metrics.elidedText(line, mode_, r.width()), foregroundRole());
        top += step;
    }
}

void ElideLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    updateToolTip();
}

void ElideLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateToolTip();
}
