#pragma once

#include "ui/overlay/EditDlg.h"

class QDoubleSpinBox;
class QPushButton;

// The rotation panel: per axis, +90 and -90 degree buttons and a typed angle, the difference
// to the angle typed before being rotated.
class RotateDlg : public EditDlg {
    Q_OBJECT

public:
    RotateDlg();
    ~RotateDlg() override;

    // Axis 0 x, 1 y, 2 z.
    QPushButton* plusButton(int axis) const { return plusBtn_[axis]; }
    QPushButton* minusButton(int axis) const { return minusBtn_[axis]; }
    QDoubleSpinBox* angleBox(int axis) const { return spin_[axis]; }

public slots:
    void onModelUpdated();
    void onRotateX();
    void onRotateY();
    void onRotateZ();

private:
    // Rotates the picked set about the axis by what the sender asks: a button's 90 degrees, or
    // the box's value less the angle typed before (a difference below 0.01 degree makes no
    // edit).
    void rotateAbout(int axis);

    QPushButton* plusBtn_[3];
    QPushButton* minusBtn_[3];
    QDoubleSpinBox* spin_[3];
    float angles_[3] = {0, 0, 0};
    bool updating_ = false;
};
