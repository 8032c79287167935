#pragma once

#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/CheckUpdateDlg.h"
#include "ui/dialogs/PrefDlg.h"
#include "ui/dialogs/SupportStateDlg.h"
#include "ui/main/GraphicsView.h"
#include "ui/overlay/OverlayMenu.h"
#include "ui/printer/BoardPrefDlg.h"
#include "ui/printer/ConnectDlg.h"
#include "ui/printer/CtrlPanelDlg.h"
#include "ui/printer/FirmwareDlg.h"
#include "ui/printer/MInfoDlg.h"
#include "ui/slicing/SliceDlg.h"

#include <QAction>
#include <QMainWindow>
#include <memory>

class MTypeMenu;

// The application's only top-level window: the 3D view with the overlay over it, the menu
// bar with every command, the title and the actions' enabled state kept in step with the
// project and the interface mode, the files named on the command line, and the close
// sequence (job questions, save question, window geometry).
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // args: the files to load at start-up (the command line without the program).
    explicit MainWindow(const QStringList& args = {});
    ~MainWindow() override;

    // The stored frame rectangle, or the default one when it is not valid or lies on no
    // screen (a screen that was unplugged, say).
    static QRect windowRectOnScreen(const QRect& stored);

    GraphicsView* view() { return &view_; }
    OverlayMenu* overlay() { return &overlay_; }
    ConnectDlg* connectDlg() { return &connectDlg_; }
    CtrlPanelDlg* ctrlPanel() { return &ctrlPanelDlg_; }
    SliceDlg* sliceDlg() { return &sliceDlg_; }

public slots:
    void onNewProj();
    void onUndoRedo();
    void onSnap();
    void onDelete();
    void onSupportEdit();
    void onHelp();
    void onModelSharing();
    void onProjStateUpdated();
    void onUiModeChanged(int mode);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    // The title names the project, or the G-code file in preview, and marks a change.
    void updateTitle();
    // While a job loads files into the scene, the title keeps naming the state before it and
    // follows the scene once the job has ended, when the loaded file is shown.
    void followLoadJobs();
    // Keeps the window from becoming smaller than the overlay's controls need.
    void fitViewToOverlay();
    void restoreGeometry();
    void saveWindowState();
    // True when the scene has no supports, or when the user agreed to delete them and they
    // were removed without an undo record; false when the user said No.
    bool clearSupportsIfAgreed();

    // The 3D view first: its constructor starts the job thread and makes the scene front,
    // whose signals the later members connect to.
    GraphicsView view_;
    OverlayMenu overlay_;
    // Made at start-up, so that the start-up update check runs.
    CheckUpdateDlg checkUpdateDlg_;
    AboutDlg aboutDlg_;
    ConnectDlg connectDlg_;
    CtrlPanelDlg ctrlPanelDlg_;
    FirmwareDlg firmwareDlg_;
    BoardPrefDlg boardPrefDlg_;
    MInfoDlg mInfoDlg_;
    PrefDlg prefDlg_;
    SupportStateDlg supportStateDlg_;
    SliceDlg sliceDlg_;
    // A menu without parent, so the window deletes it.
    std::unique_ptr<MTypeMenu> machineTypeMenu_;
    // A load job runs: the title waits for its end.
    bool loading_ = false;

    QAction newProjAct_;
    QAction saveProjAct_;
    QAction loadFileAct_;
    QAction saveAsAct_;
    QAction examplesAct_;
    QAction recentAct_;
    QAction undoAct_;
    QAction redoAct_;
    QAction selectAllAct_;
    QAction duplicateAct_;
    QAction deleteAct_;
    QAction snapAct_;
    QAction supportAct_;
    QAction printAct_;
};
