/*
 * Sets the locale on the validator itself, as it would otherwise follow the default one.
 */
#include "ui/IntValidator.h"

IntValidator::IntValidator(int bottom, int top) : QIntValidator(bottom, top) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    setLocale(c);
}

void IntValidator::fixup(QString& input) const {
    // With bounds 5 to 80, both an empty entry and 3 become 5.
    input = QString::number(bottom());
}
