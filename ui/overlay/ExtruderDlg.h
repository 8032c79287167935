#pragma once

#include "ui/overlay/EditDlg.h"

class QPushButton;

// The panel that puts the picked models on the right or the left extruder.
class ExtruderDlg : public EditDlg {
    Q_OBJECT

public:
    ExtruderDlg();
    ~ExtruderDlg() override;

    QPushButton* rightButton() const { return rightBtn_; }
    QPushButton* leftButton() const { return leftBtn_; }
    // The colour squares beside the buttons, in the extruders' model colours.
    QWidget* rightSwatch() const { return rightSwatch_; }
    QWidget* leftSwatch() const { return leftSwatch_; }

public slots:
    void onModelUpdated();
    void onSetExtruder();

private:
    QPushButton* rightBtn_;
    QPushButton* leftBtn_;
    QWidget* rightSwatch_ = nullptr;
    QWidget* leftSwatch_ = nullptr;
};
