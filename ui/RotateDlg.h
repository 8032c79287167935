#pragma once

#include "ui/EditDlg.h"

class QDoubleSpinBox;
class QPushButton;

// The rotation panel: per axis, +90 and -90 degree buttons and a typed angle, the difference
// to the angle typed before being rotated.
class RotateDlg : public EditDlg {
    Q_OBJECT

public:
    RotateDlg();
    ~RotateDlg() override;

public slots:
    void onModelUpdated();
    void onRotateX();
    void onRotateY();
    void onRotateZ();

private:
    QPushButton* plusBtn_[3];
    QPushButton* minusBtn_[3];
    QDoubleSpinBox* spin_[3];
    float angles_[3] = {0, 0, 0};
    bool updating_ = false;
};
