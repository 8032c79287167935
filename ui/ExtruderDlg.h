#pragma once

#include "ui/EditDlg.h"

class QPushButton;

// The panel that puts the picked models on the right or the left extruder.
class ExtruderDlg : public EditDlg {
    Q_OBJECT

public:
    ExtruderDlg();
    ~ExtruderDlg() override;

public slots:
    void onModelUpdated();
    void onSetExtruder();

private:
    QPushButton* rightBtn_;
    QPushButton* leftBtn_;
};
