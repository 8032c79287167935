#pragma once

#include "ui/overlay/EditDlg.h"

class QDoubleSpinBox;
class QPushButton;

// The position panel: the picked set's x, y (centre) and z (bottom), typed values reached by
// one relative move along that axis; On Platform and Center.
class MoveDlg : public EditDlg {
    Q_OBJECT

public:
    MoveDlg();
    ~MoveDlg() override;

    QDoubleSpinBox* xBox() const { return xSpin_; }
    QDoubleSpinBox* yBox() const { return ySpin_; }
    QDoubleSpinBox* zBox() const { return zSpin_; }
    QPushButton* platformButton() const { return platformBtn_; }
    QPushButton* centerButton() const { return centerBtn_; }

public slots:
    void onModelUpdated();
    void onMoveX();
    void onMoveY();
    void onMoveZ();

private:
    // Reaches the box's value by one relative move of the picked set along the axis (0 x,
    // 1 y, 2 z); a difference below 0.001 mm makes no edit.
    void moveAlong(int axis, QDoubleSpinBox* spin);

    QDoubleSpinBox* xSpin_;
    QDoubleSpinBox* ySpin_;
    QDoubleSpinBox* zSpin_;
    QPushButton* platformBtn_;
    QPushButton* centerBtn_;
    bool updating_ = false;
};
