#pragma once

#include "ui/EditDlg.h"

class QDoubleSpinBox;
class QPushButton;

// The position panel: the picked set's x, y (centre) and z (bottom), typed values reached by
// one relative move along that axis; On Platform and Center.
class MoveDlg : public EditDlg {
    Q_OBJECT

public:
    MoveDlg();
    ~MoveDlg() override;

public slots:
    void onModelUpdated();
    void onMoveX();
    void onMoveY();
    void onMoveZ();

private:
    QDoubleSpinBox* xSpin_;
    QDoubleSpinBox* ySpin_;
    QDoubleSpinBox* zSpin_;
    QPushButton* platformBtn_;
    QPushButton* centerBtn_;
    bool updating_ = false;
};
