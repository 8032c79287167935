#pragma once

#include <QDoubleValidator>

// A validator of numbers with one decimal in standard notation that reads them as the rest
// of the program writes them (a point as the decimal separator, no group separators,
// whatever the default locale) and repairs an unacceptable entry with its lower bound.
class DblValidator : public QDoubleValidator {
    Q_OBJECT
public:
    DblValidator(double bottom, double top);

    // Replaces input with the lower bound written with format 'g' and precision 6 in the C
    // locale; Qt calls this when editing ends with a text that is not acceptable.
    void fixup(QString& input) const override;
};
