#pragma once

#include "appcore/TaskGenSupport.h"

#include <QWidget>

class EditMenu;
class ElideLabel;
class GinfoDlg;
class GlayerWgt;
class ImgPushBtn;
class MStatusDlg;
class QBoxLayout;
class QLabel;
class QVBoxLayout;
class SnapDlg;
class StatusBar;
class SupportMenu;
class TaskBase;

// The layer of controls over the 3D view, as large as the view, added to the view's scene as
// a proxy widget. Its own area is transparent; only its buttons and panels cover the 3D
// picture, and a press that no control accepts reaches the view. Each interface mode has its
// own arrangement: Load and Print with the model edit menu; Auto Supports, Clear Supports and
// Back with the support edit menu; the layer slider with the G-code information; the surface
// picking hint. The print status panel sits at the bottom right and the status bar at the
// bottom whatever the mode.
class OverlayMenu : public QWidget {
    Q_OBJECT

public:
    OverlayMenu();
    ~OverlayMenu() override;

    StatusBar* statusBar() const { return statusBar_; }
    EditMenu* editMenu() const { return editMenu_; }
    SupportMenu* supportMenu() const { return supportMenu_; }
    GinfoDlg* gcodeInfo() const { return ginfoDlg_; }
    GlayerWgt* layerWidget() const { return glayerWgt_; }
    SnapDlg* snapHint() const { return snapDlg_; }
    MStatusDlg* statusPanel() const { return statusPanel_; }
    ImgPushBtn* loadButton() const { return loadBtn_; }
    ImgPushBtn* printButton() const { return printBtn_; }
    ImgPushBtn* supportButton() const { return supportBtn_; }
    ImgPushBtn* clearButton() const { return clearBtn_; }
    ImgPushBtn* backButton() const { return backBtn_; }

signals:
    void printClicked();

public slots:
    void onBack();
    void onClear();
    void onSupport();
    void onSupportFinished(TaskBase* task);
    void onUiModeChanged(int mode);
    void onTaskStarted(TaskBase* task);
    void onTaskStoped(TaskBase* task);

private:
    void setupUi();
    QBoxLayout* buttonBox(QLabel* label, ImgPushBtn* button);
    // The margins, the top row, then the menu at the left edge with the print status panel
    // at the bottom right, then the status bar.
    void addMenuRows(QBoxLayout* top, QWidget* menu);
    // left (if any) at the left edge, panel at the top right with the print status panel at
    // the bottom right, then the status bar.
    void addPanelRow(QWidget* left, QWidget* panel);
    void layoutEdit();
    void layoutSupport();
    void layoutPreview();
    void layoutSnap();
    void clearMainLayout();
    // The widgets shown only in model editing, and only in support editing.
    QList<QWidget*> editWidgets() const;
    QList<QWidget*> supportWidgets() const;

    ElideLabel* loadLabel_;
    ImgPushBtn* loadBtn_;
    ElideLabel* printLabel_;
    ImgPushBtn* printBtn_;
    ElideLabel* supportLabel_;
    ImgPushBtn* supportBtn_;
    ElideLabel* clearLabel_;
    ImgPushBtn* clearBtn_;
    ElideLabel* backLabel_;
    ImgPushBtn* backBtn_;
    ElideLabel* blankLabel_;
    ImgPushBtn* blankBtn_;
    EditMenu* editMenu_;
    GinfoDlg* ginfoDlg_;
    GlayerWgt* glayerWgt_;
    SnapDlg* snapDlg_;
    SupportMenu* supportMenu_;
    MStatusDlg* statusPanel_;
    StatusBar* statusBar_;
    QVBoxLayout* mainLayout_ = nullptr;
    // The long-lived support generation job that Auto Supports posts.
    TaskGenSupport genSupport_;
};
