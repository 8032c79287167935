#pragma once

#include "ui/kit/ConfigDlg.h"

class QComboBox;

// The "general" settings: the interface language and the update check at start-up. Ok
// stores both and writes the group; a changed language shows at the next start, which the
// dialog says. Cancel stores nothing.
class PrefDlg : public ConfigDlg {
    Q_OBJECT

public:
    explicit PrefDlg(QWidget* parent = nullptr);
    ~PrefDlg() override;

public slots:
    // Shows the stored values (a language not in the table as "en_US") modally.
    int exec() override;
    // Stores both choices, saying first when the language changed, and accepts.
    void onOk();

private:
    QComboBox* languageBox_;
    QComboBox* autoCheckBox_;
};
