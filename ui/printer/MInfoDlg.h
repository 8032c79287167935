#pragma once

#include <QDialog>

class QLabel;

// What the connected printer reported about itself (machine type, name, firmware, serial
// number, build size, extruder count), as the printer data cache holds it. The labels follow
// every information update, also while the dialog is hidden, and keep the last values after a
// disconnection.
class MInfoDlg : public QDialog {
    Q_OBJECT

public:
    explicit MInfoDlg(QWidget* parent = nullptr);
    ~MInfoDlg() override;

public slots:
    // Makes sure a printer is connected (asking for one when none is), then shows the cached
    // information modally; QDialog::Rejected at once when no printer could be connected.
    int exec() override;
    void onComInfoUpdated();
    // A disconnection closes the dialog.
    void onConnectChanged(bool connected);

private:
    QLabel* typeValue_;
    QLabel* nameValue_;
    QLabel* firmwareValue_;
    QLabel* serialValue_;
    QLabel* sizeValue_;
    QLabel* toolCountValue_;
};
