#pragma once

#include "ui/overlay/EditDlg.h"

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

    // Axis 0 x, 1 y, 2 z.
    QDoubleSpinBox* sizeBox(int axis) const { return sizeSpin_[axis]; }
    QDoubleSpinBox* percentBox(int axis) const { return percentSpin_[axis]; }
    QCheckBox* uniformCheck() const { return uniformBox_; }
    QPushButton* unitButton() const { return unitBtn_; }
    QPushButton* maxButton() const { return maxBtn_; }

public slots:
    void onInchMM();
    void onModelUpdated();
    void onScaleX();
    void onScaleY();
    void onScaleZ();

private:
    // Scales the picked set by the factor the sender's box asks for on the axis, or on all
    // three when uniform. A factor within 0.001 of 1 makes no edit; so does a size typed for
    // an axis on which the models have no extent (a flat plate), which no factor can reach.
    void scaleAlong(int axis);
    // Sizes from the scene, percentages from the record.
    void refreshValues();

    QDoubleSpinBox* sizeSpin_[3];
    QDoubleSpinBox* percentSpin_[3];
    QCheckBox* uniformBox_;
    QPushButton* unitBtn_;
    QPushButton* maxBtn_;
    QVector3D percents_;
    bool updating_ = false;
};
