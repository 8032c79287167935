#pragma once

#include <QValidator>

// The printer's machine name: at most 32 bytes of UTF-8 and no ";". Never Intermediate, so an
// edit that breaks the rule is refused as it is typed.
class _ComNameValidator : public QValidator {
    Q_OBJECT

public:
    static constexpr int kMaxBytes = 32;

    _ComNameValidator();
    ~_ComNameValidator() override;

    // Invalid when input is longer than kMaxBytes in UTF-8 or holds ";"; else Acceptable.
    State validate(QString& input, int& pos) const override;
};
