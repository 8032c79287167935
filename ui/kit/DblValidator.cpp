/*
 * Judges input and writes the repaired text with one and the same locale, so that both agree on
 * the decimal separator.
 */
#include "ui/kit/DblValidator.h"

namespace {

QLocale plainNumbers() {
    QLocale c = QLocale::c();
    // With RejectGroupSeparator "1,000" is refused, not read as 1000.
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return c;
}

} // namespace

DblValidator::DblValidator(double bottom, double top) : QDoubleValidator(bottom, top, 1) {
    setNotation(QDoubleValidator::StandardNotation);
    setLocale(plainNumbers());
}

void DblValidator::fixup(QString& input) const {
    input = plainNumbers().toString(bottom(), 'g', 6);
}
