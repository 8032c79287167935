#pragma once

#include <QIntValidator>

// An integer validator that reads numbers as the rest of the program writes them (plain
// digits, no group separators, whatever the default locale) and repairs an unacceptable
// entry with its lower bound.
class IntValidator : public QIntValidator {
    Q_OBJECT
public:
    IntValidator(int bottom, int top);

    // Qt's own, except that a number that more digits can only take further out of the range
    // (above the top, or below a negative bottom) is Invalid: Qt lets one through as unfinished
    // while it has no more digits than the bound, so 9500 could be typed under a top of 9000.
    State validate(QString& input, int& pos) const override;

    // Replaces input with the decimal text of the lower bound; Qt calls this when editing
    // ends with a text that is not acceptable.
    void fixup(QString& input) const override;
};
