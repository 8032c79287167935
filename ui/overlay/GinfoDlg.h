#pragma once

#include "ui/overlay/OverlayDlg.h"

class QLabel;
class QPushButton;
class TaskStartPrint;

// The panel at the top right of the G-code preview: estimated print time and material of the
// previewed file, Print (sends the file to the printer) and Back.
class GinfoDlg : public OverlayDlg {
    Q_OBJECT

public:
    GinfoDlg();
    ~GinfoDlg() override;

    // The print time text: hours and minutes above 60 minutes (rounded to the minute, the
    // half up), else minutes without decimals.
    static QString timeText(float minutes);
    // The material text: metres with two decimals.
    static QString materialText(float meters);
    // The long-lived print job that Print posts (one for every panel).
    static TaskStartPrint* printTask();

public slots:
    void onBack();
    void onPrint();
    void onUiModeChanged(int mode);

private:
    QLabel* timeValue_;
    QLabel* rightCaption_;
    QLabel* rightValue_;
    QLabel* leftCaption_;
    QLabel* leftValue_;
    QPushButton* printBtn_;
    QPushButton* backBtn_;
};
