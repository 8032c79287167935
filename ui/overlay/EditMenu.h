#pragma once

#include <QWidget>
#include <array>

class EditDlg;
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
    static constexpr int kButtons = 5;

    // View checked and ready, no panel open; follows UiStateMgr's mode signals.
    EditMenu();
    ~EditMenu() override;

    // The buttons and their panels in the column's order: View, Move, Rotate, Scale, Extruder.
    std::array<ImgExpandBtn*, kButtons> buttons() const;
    std::array<EditDlg*, kButtons> panels() const;
    // The checked button (null only while none is); the panel in the panel place, or null.
    ImgExpandBtn* checkedButton() const;
    EditDlg* openPanel() const;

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
    // UiStateMgr::setModelEditMode with the menu as sender.
    void setMode(int mode);
    // Opens the panel of the button at index level with it, or closes it.
    void expand(int index, bool open);
    // Removes every item from the panel place; the panels stay the menu's children.
    void clearLayout();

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
