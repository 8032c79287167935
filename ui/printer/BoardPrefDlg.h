#pragma once

#include "ui/kit/ConfigDlg.h"
#include "ui/printer/ComNameValidator.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;

// The settings the printer itself stores: its machine name and, on a two-extruder printer,
// the distance between the extruders. Every opening shows what the printer data cache holds;
// Ok sends only what the user changed, each set followed by the query that refreshes the
// cache.
class BoardPrefDlg : public ConfigDlg {
    Q_OBJECT

public:
    explicit BoardPrefDlg(QWidget* parent = nullptr);
    ~BoardPrefDlg() override;

public slots:
    // Makes sure a printer is connected (asking for one when none is); a printer that is not
    // ready is reported busy and the dialog stays closed (QDialog::Rejected); otherwise fills
    // the fields from the cache and shows the dialog modally.
    int exec() override;
    // Connected: fills the fields from the cache; disconnected: closes the dialog.
    void onConnectChanged(bool connected);
    // Queues the changed settings with their queries, then accepts.
    void onOk();

private:
    // Takes the name and, on a two-extruder printer, the distances from the cache, and shows
    // the distance row only then; remembers what the fields showed.
    void fill();

    QLineEdit* nameEdit_;
    _ComNameValidator nameValidator_;
    QLabel* distLabel_;
    QLabel* xLabel_;
    QDoubleSpinBox* xBox_;
    QLabel* yLabel_;
    QDoubleSpinBox* yBox_;

    // What fill put into the fields, as the fields hold it (the boxes round and clamp): the
    // user changed a field when it differs from this.
    QString filledName_;
    double filledX_ = 0;
    double filledY_ = 0;
    bool twoExtruders_ = false;
};
