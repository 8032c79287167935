#pragma once

#include "ui/OverlayDlg.h"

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
