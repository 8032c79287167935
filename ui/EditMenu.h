#pragma once

#include <QWidget>

class ExpandBtnGrp;
class ExtruderDlg;
class ImgExpandBtn;
class MoveDlg;
class QVBoxLayout;
class RotateDlg;
class ScaleDlg;
class ViewDlg;

// The column of five expandable buttons at the left edge of the overlay in model editing:
// View, Move, Rotate, Scale and Extruder. A button selects the model edit mode and with it the
// 3D view's drag tool; a click on the checked button opens its panel beside the column, level
// with the button.
class EditMenu : public QWidget {
    Q_OBJECT

public:
    EditMenu();
    ~EditMenu() override;

    ImgExpandBtn* viewButton() const { return viewBtn_; }
    ImgExpandBtn* moveButton() const { return moveBtn_; }
    ImgExpandBtn* rotateButton() const { return rotateBtn_; }
    ImgExpandBtn* scaleButton() const { return scaleBtn_; }
    ImgExpandBtn* extruderButton() const { return extruderBtn_; }
    ViewDlg* viewPanel() const { return viewDlg_; }
    MoveDlg* movePanel() const { return moveDlg_; }
    RotateDlg* rotatePanel() const { return rotateDlg_; }
    ScaleDlg* scalePanel() const { return scaleDlg_; }
    ExtruderDlg* extruderPanel() const { return extruderDlg_; }

public slots:
    void onChangeMode(bool checked);
    void onDlgAccept();
    void onExpandView(bool open);
    void onExpandMove(bool open);
    void onExpandRotate(bool open);
    void onExpandScale(bool open);
    void onExpandExtruder(bool open);
    void onModeBeChanged(int mode, QObject* sender);
    void onUiModeChanged(int mode);

private:
    ImgExpandBtn* viewBtn_;
    ImgExpandBtn* moveBtn_;
    ImgExpandBtn* rotateBtn_;
    ImgExpandBtn* scaleBtn_;
    ImgExpandBtn* extruderBtn_;
    ExpandBtnGrp* group_;
    ViewDlg* viewDlg_;
    MoveDlg* moveDlg_;
    RotateDlg* rotateDlg_;
    ScaleDlg* scaleDlg_;
    ExtruderDlg* extruderDlg_;
    QVBoxLayout* panelLayout_;
};
