#pragma once

#include <QIntValidator>

// An integer validator that reads numbers as the rest of the program writes them (plain
// digits, no group separators, whatever the default locale) and repairs an unacceptable
// entry with its lower bound.
class IntValidator : public QIntValidator {
    Q_OBJECT
public:
    IntValidator(int bottom, int top);

    // Replaces input with the decimal text of the lower bound; Qt calls this when editing
    // ends with a text that is not acceptable.
    void fixup(QString& input) const override;
};
