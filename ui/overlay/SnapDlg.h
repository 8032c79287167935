#pragma once

#include "ui/overlay/OverlayDlg.h"

class QPushButton;

// The hint shown while surface picking: double-click a surface to lay it on the platform;
// Back returns to model editing.
class SnapDlg : public OverlayDlg {
    Q_OBJECT

public:
    SnapDlg();
    ~SnapDlg() override;

    QPushButton* backButton() const { return backBtn_; }

public slots:
    void onBack();

private:
    QPushButton* backBtn_;
};
