/*
 * Checks a printer name by its encoded size: eleven three-byte characters make 33 bytes and are
 * refused.
 */
#include "ui/printer/ComNameValidator.h"

_ComNameValidator::_ComNameValidator() = default;

_ComNameValidator::~_ComNameValidator() = default;

QValidator::State _ComNameValidator::validate(QString& input, int& /*pos*/) const {
    if (input.toUtf8().size() > kMaxBytes || input.contains(QLatin1Char(';')))
        return Invalid;
    return Acceptable;
}
