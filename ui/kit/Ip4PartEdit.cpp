/*
 * Turns edge keys and a full field into signals and leaves it to the owner which field gets the
 * focus. Typed text passes the validator, then onTextEdited(), which may emit textFinished; a
 * field entered through select() ignores a dot until another key or edit sets advanceOnDot again.
 */
#include "ui/kit/Ip4PartEdit.h"

#include <QKeyEvent>

_Ip4PartEdit::_Ip4PartEdit(int max) : validator_(0, max) {
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setValidator(&validator_);
    setMaximumWidth(12 * QString::number(max).size() + 4);
    connect(this, &QLineEdit::textEdited, this, &_Ip4PartEdit::onTextEdited);
}

bool _Ip4PartEdit::setTextChecked(const QString& text) {
    QString candidate = text;
    int pos = 0;
    if (validator_.validate(candidate, pos) != QValidator::Acceptable)
        return false;
    // setText() does not emit textEdited, so filling a field from code does not move the focus.
    setText(text);
    return true;
}

void _Ip4PartEdit::curInHead() {
    setFocus();
    setCursorPosition(0);
    advanceOnDot = true;
}

void _Ip4PartEdit::curInLast() {
    setFocus();
    setCursorPosition(text().size());
    advanceOnDot = true;
}

void _Ip4PartEdit::select() {
    setFocus();
    selectAll();
    advanceOnDot = false;
}

void _Ip4PartEdit::onTextEdited(const QString& text) {
    // Past max / 10 (or at full length) any further digit would exceed the maximum.
    const int max = validator_.top();
    // With a maximum of 255, "25" waits for a third digit, while "26" and "100" move on at once.
    if (text.size() >= QString::number(max).size() || text.toInt() > max / 10)
        emit textFinished();
    advanceOnDot = true;
}

void _Ip4PartEdit::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Home:
        emit curToHome();
        break;
    case Qt::Key_End:
        emit curToEnd();
        break;
    case Qt::Key_Left:
        if (cursorPosition() == 0)
            emit curToPre();
        break;
    case Qt::Key_Right:
        if (cursorPosition() == text().size())
            emit curToNext();
        break;
    case Qt::Key_Period:
        // After "192" has moved on by itself, a dot typed out of habit finds advanceOnDot false in
        // the next field and does not skip it.
        if (advanceOnDot && !text().isEmpty())
            emit textFinished();
        break;
    default:
        break;
    }
    advanceOnDot = true;
    QLineEdit::keyPressEvent(e);
}
