/*
 * Narrows Qt's integer validation to plain C-locale digits and turns away numbers that further
 * typing cannot bring into range.
 */
#include "ui/kit/IntValidator.h"

IntValidator::IntValidator(int bottom, int top) : QIntValidator(bottom, top) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    setLocale(c);
}

QValidator::State IntValidator::validate(QString& input, int& pos) const {
    const State state = QIntValidator::validate(input, pos);
    if (state != Intermediate)
        return state;
    bool ok = false;
    const qlonglong value = input.toLongLong(&ok, 10);
    // With a range of 10 to 9000, 9500 is Invalid, but 5 stays Intermediate since 50 would fit.
    if (ok && ((value > top() && value > 0) || (value < bottom() && value < 0)))
        return Invalid;
    return state;
}

void IntValidator::fixup(QString& input) const {
    input = QString::number(bottom());
}
