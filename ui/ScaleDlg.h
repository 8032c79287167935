#pragma once

#include "ui/EditDlg.h"

#include <QVector3D>

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;

// The size panel: per axis a size in millimetres and a percentage, uniform or per axis; inch
// conversion and the largest size that fits.
class ScaleDlg : public EditDlg {
    Q_OBJECT

public:
    ScaleDlg();
    ~ScaleDlg() override;

public slots:
    void onInchMM();
    void onModelUpdated();
    void onScaleX();
    void onScaleY();
    void onScaleZ();

private:
    QDoubleSpinBox* sizeSpin_[3];
    QDoubleSpinBox* percentSpin_[3];
    QCheckBox* uniformBox_;
    QPushButton* unitBtn_;
    QPushButton* maxBtn_;
    QVector3D percents_;
    bool updating_ = false;
};
