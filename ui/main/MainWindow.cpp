/*
 * Builds the main window around the 3D view and ties menus, dialogs and overlay to the managers
 * that do the work. Edits go to GraphMgr, loads and saves to LoadDlgMgr; their signals come back
 * and refresh the title and the enabled state of the actions. The flag loading_ spans a load job
 * and holds the title back until it ends. New project, undo, snap and close check or ask first,
 * and a refusal ends them there. Closing waits for a running job and then stores the window's
 * rectangle for the next start.
 */
#include "ui/main/MainWindow.h"

#include "appcore/AppPaths.h"
#include "appcore/AppSettings.h"
#include "appcore/ComMgr.h"
#include "appcore/GraphMgr.h"
#include "appcore/MessageCatalog.h"
#include "appcore/PathUtil.h"
#include "appcore/TaskAbortMgr.h"
#include "appcore/TaskBase.h"
#include "appcore/TaskLoadFile.h"
#include "appcore/TaskMgr.h"
#include "appcore/UiStateMgr.h"
#include "ui/main/FileTreeMenu.h"
#include "ui/main/LoadDlgMgr.h"
#include "ui/main/RecentMenu.h"
#include "ui/overlay/EditMenu.h"
#include "ui/overlay/MStatusDlg.h"
#include "ui/printer/ConnectMgr.h"
#include "ui/printer/MTypeMenu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>

#include <algorithm>

namespace {

// Any address serves; this one is reserved and never leads anywhere by accident.
const char* const kModelSharingUrl = "https://models.ulmasquire.example/";

QString text(MsgId id) {
    return MessageCatalog::text(id);
}

} // namespace

// The order matters: the minimum size is in place before the stored rectangle is applied, the
// signals are connected before the first state is read, and the command line's files come last, so
// that the start signal of their load finds followLoadJobs connected.
MainWindow::MainWindow(const QStringList& args)
    : checkUpdateDlg_(this), aboutDlg_(this), connectDlg_(this), firmwareDlg_(this),
      boardPrefDlg_(this), mInfoDlg_(this), prefDlg_(this), sliceDlg_(this), newProjAct_(text(29)),
      saveProjAct_(QIcon(":/file-save"), text(30)), loadFileAct_(QIcon(":/file-load"), text(31)),
      saveAsAct_(text(32)), examplesAct_(text(33)), recentAct_(text(34)),
      undoAct_(QIcon(":/edit-undo"), text(37)), redoAct_(QIcon(":/edit-redo"), text(38)),
      selectAllAct_(text(39)), duplicateAct_(text(40)), deleteAct_(text(42)), snapAct_(text(41)),
      supportAct_(text(43)), printAct_(QIcon(":/print-print"), text(45)) {
    ConnectMgr::instance()->setConnectDlg(&connectDlg_);
    createMenus();

    setStyleSheet("QWidget{font-size:12px}");
    setWindowIcon(QIcon(":/quenbrisol"));
    setCentralWidget(&view_);
    view_.scene()->addWidget(&overlay_, Qt::WindowFlags());
    fitViewToOverlay();

    restoreGeometry();

    connect(GraphMgr::instance(), &GraphMgr::projStateUpdated, this,
            &MainWindow::onProjStateUpdated);
    connect(UiStateMgr::instance(), &UiStateMgr::uiModeChanged, this, &MainWindow::onUiModeChanged);
    followLoadJobs();
    // A scene change refused while a job works on the scene is said once, here.
    connect(GraphMgr::instance(), &GraphMgr::editRefused, this, [](const QString& message) {
        QMessageBox::information(nullptr, text(10), message, QMessageBox::Ok);
    });

    onProjStateUpdated();

    const QStringList files = LoadDlgMgr::instance()->loadableFiles(args);
    if (!files.isEmpty())
        LoadDlgMgr::instance()->loadFile(files);
}

MainWindow::~MainWindow() = default;

void MainWindow::createMenus() {
    LoadDlgMgr* load = LoadDlgMgr::instance();
    GraphMgr* graph = GraphMgr::instance();

    QMenu* file = menuBar()->addMenu(text(23));
    file->addAction(&newProjAct_);
    newProjAct_.setShortcut(QKeySequence("Ctrl+N"));
    connect(&newProjAct_, &QAction::triggered, this, &MainWindow::onNewProj);
    file->addAction(&saveProjAct_);
    saveProjAct_.setShortcut(QKeySequence("Ctrl+S"));
    connect(&saveProjAct_, &QAction::triggered, load, &LoadDlgMgr::saveProj);
    file->addAction(&loadFileAct_);
    loadFileAct_.setShortcut(QKeySequence("Ctrl+L"));
    connect(&loadFileAct_, &QAction::triggered, load, qOverload<>(&LoadDlgMgr::loadFile));
    file->addAction(&saveAsAct_);
    connect(&saveAsAct_, &QAction::triggered, load, &LoadDlgMgr::saveFileAs);
    auto* examples = new FileTreeMenu(AppPaths::path(ExampleDir), graph->modelSuffixes(), this);
    connect(examples, &FileTreeMenu::triggered, load,
            qOverload<const QString&>(&LoadDlgMgr::loadFile));
    examplesAct_.setMenu(examples);
    file->addAction(&examplesAct_);
    recentAct_.setMenu(new RecentMenu);
    file->addAction(&recentAct_);
    file->addSeparator();
    QAction* pref = file->addAction(QIcon(":/file-pref"), text(14));
    // Without this role Qt on macOS may move the entry to the application menu by guessing from
    // its text; quit and about get it for the same reason.
    pref->setMenuRole(QAction::NoRole);
    connect(pref, &QAction::triggered, &prefDlg_, &PrefDlg::exec);
    QAction* quit = file->addAction(QIcon(":/file-quit"), text(36));
    quit->setMenuRole(QAction::NoRole);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(text(24));
    edit->addAction(&undoAct_);
    undoAct_.setShortcut(QKeySequence("Ctrl+Z"));
    connect(&undoAct_, &QAction::triggered, this, &MainWindow::onUndoRedo);
    edit->addAction(&redoAct_);
    redoAct_.setShortcut(QKeySequence("Ctrl+Y"));
    connect(&redoAct_, &QAction::triggered, this, &MainWindow::onUndoRedo);
    edit->addSeparator();
    edit->addAction(&selectAllAct_);
    selectAllAct_.setShortcut(QKeySequence("Ctrl+A"));
    connect(&selectAllAct_, &QAction::triggered, graph, &GraphMgr::pickAll);
    edit->addAction(&duplicateAct_);
    duplicateAct_.setShortcut(QKeySequence("Ctrl+D"));
    connect(&duplicateAct_, &QAction::triggered, graph, &GraphMgr::duplicatePickedModel);
    edit->addAction(&deleteAct_);
    deleteAct_.setShortcut(QKeySequence(Qt::Key_Delete));
    connect(&deleteAct_, &QAction::triggered, graph, &GraphMgr::deletePickedModel);
    edit->addSeparator();
    edit->addAction(&snapAct_);
    connect(&snapAct_, &QAction::triggered, this, &MainWindow::onSnap);
    edit->addAction(&supportAct_);
    connect(&supportAct_, &QAction::triggered, this, &MainWindow::onSupportEdit);

    QMenu* print = menuBar()->addMenu(text(25));
    QAction* connectAct = print->addAction(QIcon(":/print-connect"), text(5));
    QAction* disconnectAct = print->addAction(QIcon(":/print-disconnect"), text(44));
    disconnectAct->setEnabled(false);
    connect(connectAct, &QAction::triggered, &connectDlg_, &ConnectDlg::exec);
    connect(disconnectAct, &QAction::triggered, ConnectMgr::instance(), &ConnectMgr::doDisconnect);
    // One signal drives both entries in opposite senses, so after it exactly one of them is
    // enabled.
    connect(ComMgr::instance(), &ComMgr::connectChanged, connectAct, &QAction::setDisabled);
    connect(ComMgr::instance(), &ComMgr::connectChanged, disconnectAct, &QAction::setEnabled);
    print->addAction(&printAct_);
    printAct_.setShortcut(QKeySequence("Ctrl+P"));
    connect(&overlay_, &OverlayMenu::printClicked, &printAct_, &QAction::trigger);
    connect(&printAct_, &QAction::triggered, &sliceDlg_, &SliceDlg::exec);
    print->addSeparator();
    machineTypeMenu_ = std::make_unique<MTypeMenu>();
    machineTypeMenu_->setTitle(text(46));
    print->addMenu(machineTypeMenu_.get());

    QMenu* view = menuBar()->addMenu(text(26));
    const struct {
        MsgId text;
        void (GraphMgr::*slot)();
    } views[] = {{47, &GraphMgr::setHomeView},   {48, &GraphMgr::setTopView},
                 {49, &GraphMgr::setBottomView}, {50, &GraphMgr::setLeftView},
                 {51, &GraphMgr::setRightView},  {52, &GraphMgr::setFrontView},
                 {53, &GraphMgr::setBackView}};
    for (const auto& v : views)
        connect(view->addAction(text(v.text)), &QAction::triggered, graph, v.slot);
    view->addSeparator();
    QAction* outline = view->addAction(text(54));
    outline->setCheckable(true);
    connect(outline, &QAction::triggered, graph, &GraphMgr::setShowOutline);
    QAction* overhang = view->addAction(text(55));
    overhang->setCheckable(true);
    connect(overhang, &QAction::triggered, graph, &GraphMgr::setShowOverhang);

    QMenu* tools = menuBar()->addMenu(text(27));
    connect(tools->addAction(QIcon(":/tools-ctrlPanel"), text(7)), &QAction::triggered,
            &ctrlPanelDlg_, &CtrlPanelDlg::show);
    connect(tools->addAction(QIcon(":/tools-updateFirmware"), text(20)), &QAction::triggered,
            &firmwareDlg_, &FirmwareDlg::exec);
    connect(tools->addAction(QIcon(":/tools-onBoardPref"), text(13)), &QAction::triggered,
            &boardPrefDlg_, &BoardPrefDlg::exec);
    connect(tools->addAction(text(11)), &QAction::triggered, &mInfoDlg_, &MInfoDlg::exec);

    QMenu* help = menuBar()->addMenu(text(28));
    connect(help->addAction(text(56)), &QAction::triggered, this, &MainWindow::onHelp);
    connect(help->addAction(text(6)), &QAction::triggered, &checkUpdateDlg_, &CheckUpdateDlg::exec);
    // Read once, while the menus are built: zh_CN gets the entry, en_US does not, and a later
    // change of language does not add it.
    if (AppSettings::generalSettings().language.startsWith("zh_"))
        connect(help->addAction(text(57)), &QAction::triggered, this, &MainWindow::onModelSharing);
    QAction* about = help->addAction(text(3));
    about->setMenuRole(QAction::NoRole);
    connect(about, &QAction::triggered, &aboutDlg_, &AboutDlg::exec);
}

void MainWindow::fitViewToOverlay() {
    // The overlay covers the whole view and squeezes its controls into one another in a smaller
    // one. Measured in its tallest arrangement, model editing, with each edit panel and with
    // the print status panel open, in the texts of the chosen language; the status bar's job
    // texts, which come later, it cuts to the room it has.
    overlay_.ensurePolished();
    EditMenu* edit = overlay_.editMenu();
    QWidget* statusPanel = overlay_.statusPanel();
    // isHidden looks at the panel's own flag; isVisible would also be false when just a parent is
    // not shown yet, and the panel's state would be lost.
    const bool statusShown = !statusPanel->isHidden();
    QSize needed;
    for (const bool showStatus : {false, true}) {
        statusPanel->setVisible(showStatus);
        // expandedTo takes the larger width and the larger height separately: 300 x 500 and 350 x
        // 450 give 350 x 500, which fits both.
        needed = needed.expandedTo(overlay_.minimumSizeHint());
        // Each panel is collapsed before the next one opens, so that each is measured on its own.
        for (void (EditMenu::*expand)(bool) :
             {&EditMenu::onExpandView, &EditMenu::onExpandMove, &EditMenu::onExpandRotate,
              &EditMenu::onExpandScale, &EditMenu::onExpandExtruder}) {
            (edit->*expand)(true);
            needed = needed.expandedTo(overlay_.minimumSizeHint());
            (edit->*expand)(false);
        }
    }
    statusPanel->setVisible(statusShown);
    // The overlay is as large as the view, so the window's layout adds the menu bar to this.
    view_.setMinimumSize(needed);
}

// Returns stored if some screen at least as large as the window shows enough of it: 100 pixels of
// its width and 50 of its height, or the full size where that is smaller. Otherwise returns the
// default rectangle. On a 1920 x 1080 area at (0, 0), a window 800 wide at x = 1850 shows 1920 -
// 1850 = 70 and is turned down; at x = 1800 it shows 120, which is enough.
QRect MainWindow::windowRectOnScreen(const QRect& stored) {
    // The stored numbers may be anything: computed in 64 bits, so that none overflows.
    const qint64 left = stored.x(), top = stored.y();
    const qint64 width = stored.width(), height = stored.height();
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        if (width <= 0 || height <= 0 || width > area.width() || height > area.height())
            continue;
        // Enough of it on this screen to be seen and grabbed.
        const qint64 seenWidth = std::min<qint64>(left + width, area.x() + qint64(area.width())) -
                                 std::max<qint64>(left, area.x());
        const qint64 seenHeight = std::min<qint64>(top + height, area.y() + qint64(area.height())) -
                                  std::max<qint64>(top, area.y());
        // Where window and screen do not meet, a difference is zero or negative and fails, as the
        // amount required is at least 1.
        if (seenWidth >= std::min<qint64>(width, 100) && seenHeight >= std::min<qint64>(height, 50))
            return stored;
    }
    return AppSettings::defaultWindowRect();
}

void MainWindow::restoreGeometry() {
    const QRect stored = windowRectOnScreen(AppSettings::historySettings().windowRect);
    setGeometry(stored);
    // Place the outer frame, not the client area, on the stored rectangle.
    const QRect frame = frameGeometry();
    // The margins are negative by the frame's thickness, so adding them shrinks the rectangle.
    // With stored left at 100 and the frame at 92, the left margin is -8 and the client area moves
    // to 108, which puts the frame at 100. If Qt reports no frame, they are all 0 and the
    // rectangle stays.
    const QMargins margins(frame.left() - stored.left(), frame.top() - stored.top(),
                           stored.right() - frame.right(), stored.bottom() - frame.bottom());
    setGeometry(stored + margins);
}

void MainWindow::onNewProj() {
    // While a job works on the scene, say so once instead of asking first.
    if (GraphMgr::instance()->refuseWhileJobRuns() || !LoadDlgMgr::instance()->askSaveChanges())
        return;
    GraphMgr::instance()->newProj();
}

// Serves both actions and tells them apart by sender(): anything but undoAct_ counts as redo.
// Outside model editing the supports stay and the step goes straight to the engine.
void MainWindow::onUndoRedo() {
    GraphMgr* graph = GraphMgr::instance();
    const bool undo = sender() == &undoAct_;
    // With nothing to undo or redo it ends before the question about supports, which would
    // otherwise be removed for nothing.
    if (graph->refuseWhileJobRuns() || (undo ? !graph->canUndo() : !graph->canRedo()))
        return;
    // Supports go first, without an undo record: the step undone or redone is the user's edit.
    if (UiStateMgr::instance()->uiMode() == UiStateMgr::ModelEdit && !clearSupportsIfAgreed())
        return;
    if (undo)
        graph->undoEdit();
    else
        graph->redoEdit();
}

// True when no supports are in the way: there were none, or the user agreed and they were cleared.
// On false nothing has changed and the caller must stop.
bool MainWindow::clearSupportsIfAgreed() {
    GraphMgr* graph = GraphMgr::instance();
    if (graph->supportCount() == 0)
        return true;
    if (!supportStateDlg_.askDeleteSupports())
        return false;
    graph->clearSupports(false);
    return true;
}

void MainWindow::onSnap() {
    GraphMgr* graph = GraphMgr::instance();
    if (graph->refuseWhileJobRuns() || !clearSupportsIfAgreed())
        return;
    UiStateMgr::instance()->setUiMode(UiStateMgr::Snap, this);
    // onUiModeChanged or onProjStateUpdated enables it again once model editing is back and the
    // scene holds a model.
    snapAct_.setEnabled(false);
}

void MainWindow::onDelete() {
    GraphMgr::instance()->deletePickedModel();
}

void MainWindow::onSupportEdit() {
    UiStateMgr::instance()->setUiMode(UiStateMgr::SupportEdit, this);
    supportAct_.setEnabled(false);
}

// Looks for the guide in the interface language first, say zh_CN, then for the en_US one. The
// warning comes when neither exists or the system cannot open the one found.
void MainWindow::onHelp() {
    const QString dir = AppPaths::path(DocDir);
    QString guide = joinPath(
        dir, QString("Ulmasquire-UserGuide-%1.pdf").arg(AppSettings::generalSettings().language));
    if (!QFileInfo::exists(guide))
        guide = joinPath(dir, "Ulmasquire-UserGuide-en_US.pdf");
    if (!QFileInfo::exists(guide) || !QDesktopServices::openUrl(QUrl::fromLocalFile(guide)))
        QMessageBox::warning(this, text(22), text(244), QMessageBox::Ok);
}

void MainWindow::onModelSharing() {
    QDesktopServices::openUrl(QUrl(kModelSharingUrl));
}

void MainWindow::onProjStateUpdated() {
    GraphMgr* graph = GraphMgr::instance();
    // During a load the title is left alone; followLoadJobs brings it up to date when the job
    // stops.
    if (!loading_)
        updateTitle();
    const bool canEdit =
        UiStateMgr::instance()->uiMode() == UiStateMgr::ModelEdit && graph->modelCount() != 0;
    snapAct_.setEnabled(canEdit);
    supportAct_.setEnabled(canEdit);
}

// arg with three values fills the places in one pass, so a %3 within a project's file name stays
// as it is. The star marks unsaved changes.
void MainWindow::updateTitle() {
    GraphMgr* graph = GraphMgr::instance();
    setWindowTitle(QString("%1 - %2%3")
                       .arg(text(4), graph->projFileName(), graph->isProjModified() ? "*" : ""));
}

void MainWindow::followLoadJobs() {
    // By address: the two long-lived load jobs outlive every signal that names them, while a
    // queued signal may name some other job that is gone by now.
    const auto isLoadJob = [](const TaskBase* task) {
        return task == LoadDlgMgr::loadTask() || task == SliceDlg::previewTask();
    };
    // The job's own scene signals are queued behind its start and before its stop, as all
    // come from the job thread.
    TaskMgr* tasks = TaskMgr::instance();
    // With this as context the lambda runs in the window's thread, so loading_ is touched by one
    // thread and needs no lock.
    connect(tasks, &TaskMgr::taskStarted, this, [this, isLoadJob](TaskBase* task) {
        if (isLoadJob(task))
            loading_ = true;
    });
    // A failed load changed nothing, so the title that follows the scene keeps naming the old
    // state; a load of several files that failed for one shows what the others brought.
    connect(tasks, &TaskMgr::taskStoped, this, [this, isLoadJob](TaskBase* task) {
        if (!isLoadJob(task) || !loading_)
            return;
        loading_ = false;
        updateTitle();
    });
}

// Model editing has every action, snap and support only with a model in the scene. Preview keeps
// just opening a file. Support editing and surface picking keep saving, undo and redo but no
// loading, since loadableFiles accepts nothing there. A disabled action's shortcut is dead too.
void MainWindow::onUiModeChanged(int mode) {
    const bool edit = mode == UiStateMgr::ModelEdit;
    const bool preview = mode == UiStateMgr::GcodePreview;
    for (QAction* action : {&newProjAct_, &examplesAct_, &recentAct_, &selectAllAct_,
                            &duplicateAct_, &deleteAct_, &printAct_})
        action->setEnabled(edit);
    loadFileAct_.setEnabled(edit || preview);
    for (QAction* action : {&saveProjAct_, &saveAsAct_, &undoAct_, &redoAct_})
        action->setEnabled(!preview);
    const bool withModels = edit && GraphMgr::instance()->modelCount() != 0;
    snapAct_.setEnabled(withModels);
    supportAct_.setEnabled(withModels);
}

// Qt runs the window's layout before this handler, so view_ already has its new size. The overlay
// is a scene item that no layout resizes, so it is fixed to that size here.
void MainWindow::resizeEvent(QResizeEvent* event) {
    overlay_.setFixedSize(view_.geometry().size());
    QMainWindow::resizeEvent(event);
}

// Jobs are told to stop before the question about changes, and a false from either keeps the
// window open.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (!TaskAbortMgr::instance()->abortAll() || !LoadDlgMgr::instance()->askSaveChanges()) {
        event->ignore();
        return;
    }
    // A job that cannot be aborted (a load, a support generation) or one told to stop is let
    // end here, so that the process never exits under a running job.
    TaskMgr* tasks = TaskMgr::instance();
    if (tasks->isBusy()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QEventLoop loop;
        connect(tasks, &TaskMgr::taskStoped, &loop, &QEventLoop::quit);
        // Asked again after connecting: the busy flag is cleared before the stop signal is sent,
        // so a job still busy now will end the loop, while one that ended in between may have sent
        // its signal too early and waiting for it could last forever. User input is held back
        // meanwhile, so no click starts another job.
        if (tasks->isBusy())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        QApplication::restoreOverrideCursor();
    }
    // Opened with show and not with exec, the control panel can still be open here; left visible,
    // it could keep the application running without its main window.
    ctrlPanelDlg_.close();
    saveWindowState();
    QMainWindow::closeEvent(event);
}

void MainWindow::saveWindowState() {
    // A maximized window leaves the last normal rectangle in the history. The frame's rectangle is
    // stored because restoreGeometry places the frame on it; the client area's would shift the
    // window by the frame's thickness at each start.
    if (!isMaximized())
        AppSettings::historySettings().windowRect = frameGeometry();
    AppSettings::instance().saveHistory();
}
