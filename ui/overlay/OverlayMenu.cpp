/*
 * Swaps the control arrangements over the 3D view as the interface mode changes. The widgets are
 * created once in the constructor and live as long as the overlay; only the layouts that place
 * them are thrown away and rebuilt, and visibility is then set per mode. Buttons pass requests to
 * the shared managers, whose signals for mode changes and jobs come back to the slots here. The
 * status panel and the status bar go into each arrangement, so the old one must be cleared before
 * the next is built.
 */
#include "ui/overlay/OverlayMenu.h"

#include "appcore/GraphMgr.h"
#include "appcore/MessageCatalog.h"
#include "appcore/TaskMgr.h"
#include "appcore/UiStateMgr.h"
#include "ui/kit/ElideLabel.h"
#include "ui/kit/ImgPushBtn.h"
#include "ui/kit/LayoutUtil.h"
#include "ui/main/LoadDlgMgr.h"
#include "ui/overlay/EditMenu.h"
#include "ui/overlay/GinfoDlg.h"
#include "ui/overlay/GlayerWgt.h"
#include "ui/overlay/MStatusDlg.h"
#include "ui/overlay/SnapDlg.h"
#include "ui/overlay/StatusBar.h"
#include "ui/overlay/SupportMenu.h"

#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

QString text(int id) {
    return MessageCatalog::text(id);
}

// The image names are built from the stem: ":/menu-clear" gives ":/menu-clearPress",
// ":/menu-clearHover" and, if asked for, ":/menu-clearDisable". Clear and Back ask for the last
// one because onTaskStarted disables them.
ImgPushBtn* menuButton(const QString& stem, bool withDisabled) {
    return new ImgPushBtn(48, 48, stem, stem + "Press", stem + "Hover",
                          withDisabled ? stem + "Disable" : QString());
}

} // namespace

// Members are initialised in the order of the class, where statusPanel_ stands before statusBar_,
// so the panel exists when the status bar's constructor receives it.
OverlayMenu::OverlayMenu()
    : loadLabel_(new ElideLabel(text(63))), loadBtn_(menuButton(":/menu-load", false)),
      printLabel_(new ElideLabel(text(45))), printBtn_(menuButton(":/menu-print", false)),
      supportLabel_(new ElideLabel(text(83))), supportBtn_(menuButton(":/menu-support", false)),
      clearLabel_(new ElideLabel(text(84))), clearBtn_(menuButton(":/menu-clear", true)),
      backLabel_(new ElideLabel(text(78))), backBtn_(menuButton(":/menu-back", true)),
      blankLabel_(new ElideLabel), blankBtn_(new ImgPushBtn(48, 48, {}, {}, {}, {})),
      editMenu_(new EditMenu), ginfoDlg_(new GinfoDlg), glayerWgt_(new GlayerWgt),
      snapDlg_(new SnapDlg), supportMenu_(new SupportMenu), statusPanel_(new MStatusDlg),
      statusBar_(new StatusBar(statusPanel_)) {
    setupUi();

    connect(loadBtn_, &QAbstractButton::clicked, LoadDlgMgr::instance(),
            qOverload<>(&LoadDlgMgr::loadFile));
    connect(printBtn_, &QAbstractButton::clicked, this, &OverlayMenu::printClicked);
    connect(supportBtn_, &QAbstractButton::clicked, this, &OverlayMenu::onSupport);
    connect(clearBtn_, &QAbstractButton::clicked, this, &OverlayMenu::onClear);
    connect(backBtn_, &QAbstractButton::clicked, this, &OverlayMenu::onBack);
    connect(UiStateMgr::instance(), &UiStateMgr::uiModeChanged, this,
            &OverlayMenu::onUiModeChanged);
    TaskMgr* tasks = TaskMgr::instance();
    connect(tasks, &TaskMgr::taskFinished, this, &OverlayMenu::onSupportFinished);
    connect(tasks, &TaskMgr::taskStarted, this, &OverlayMenu::onTaskStarted);
    connect(tasks, &TaskMgr::taskStoped, this, &OverlayMenu::onTaskStoped);
}

OverlayMenu::~OverlayMenu() = default;

void OverlayMenu::setupUi() {
    setStyleSheet("QWidget{font-size:12px}");
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(0.8);
    mainLayout_ = new QVBoxLayout(this);
    layoutEdit();
    // The other arrangements' widgets belong to the overlay from the start, hidden, so that
    // they are deleted with it even if their mode never comes.
    QList<QWidget*> others = supportWidgets();
    others << ginfoDlg_ << glayerWgt_ << snapDlg_;
    for (QWidget* w : others) {
        w->setParent(this);
        w->hide();
    }
}

QBoxLayout* OverlayMenu::buttonBox(QLabel* label, ImgPushBtn* button) {
    label->setAlignment(Qt::AlignCenter);
    label->setFixedWidth(60);
    label->setWordWrap(true);
    auto* box = new QVBoxLayout;
    box->setSpacing(8);
    box->addWidget(button, 0, Qt::AlignCenter);
    box->addWidget(label);
    return box;
}

void OverlayMenu::addMenuRows(QBoxLayout* top, QWidget* menu) {
    mainLayout_->setContentsMargins(12, 16, 16, 7);
    auto* menuColumn = new QVBoxLayout;
    menuColumn->setSpacing(16);
    // The stretches share the spare height 1 to 2: with 300 pixels left over, 100 go above the
    // menu and 200 below.
    menuColumn->addStretch(1);
    menuColumn->addWidget(menu);
    menuColumn->addStretch(2);
    auto* statusColumn = new QVBoxLayout;
    statusColumn->addStretch(1);
    statusColumn->addWidget(statusPanel_);
    auto* middle = new QHBoxLayout;
    middle->addLayout(menuColumn);
    middle->addStretch(1);
    middle->addLayout(statusColumn);
    mainLayout_->addLayout(top);
    mainLayout_->addLayout(middle);
    mainLayout_->addWidget(statusBar_);
}

// Sets no margins itself: those of addMenuRows stay on mainLayout_, since setupUi has run
// layoutEdit before a mode change can come.
void OverlayMenu::addPanelRow(QWidget* left, QWidget* panel) {
    auto* status = new QHBoxLayout;
    status->addStretch(1);
    status->addWidget(statusPanel_);
    auto* right = new QVBoxLayout;
    right->addWidget(panel);
    right->addStretch(1);
    right->addLayout(status);
    auto* row = new QHBoxLayout;
    if (left)
        row->addWidget(left);
    row->addStretch(1);
    row->addLayout(right);
    mainLayout_->addLayout(row);
    mainLayout_->addWidget(statusBar_);
}

void OverlayMenu::layoutEdit() {
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addStretch(1);
    top->addLayout(buttonBox(loadLabel_, loadBtn_));
    top->addLayout(buttonBox(printLabel_, printBtn_));
    top->addStretch(1);
    addMenuRows(top, editMenu_);
}

void OverlayMenu::layoutSupport() {
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    // The blank column is as wide as the one with Back, so the equal stretches keep the two
    // buttons between them in the middle of the row.
    top->addLayout(buttonBox(blankLabel_, blankBtn_));
    top->addStretch(1);
    top->addLayout(buttonBox(supportLabel_, supportBtn_));
    top->addLayout(buttonBox(clearLabel_, clearBtn_));
    top->addStretch(1);
    top->addLayout(buttonBox(backLabel_, backBtn_));
    addMenuRows(top, supportMenu_);
}

void OverlayMenu::layoutPreview() {
    addPanelRow(glayerWgt_, ginfoDlg_);
}

void OverlayMenu::layoutSnap() {
    addPanelRow(nullptr, snapDlg_);
}

void OverlayMenu::clearMainLayout() {
    // The sub-layouts are never used again: delete them, leaving their widgets to the overlay.
    while (QLayoutItem* item = mainLayout_->takeAt(0)) {
        // A nested layout is its own layout item, so one delete frees both, along with its inner
        // layouts. Another item is just the holder of a widget, and deleting it leaves the widget
        // alive.
        if (QLayout* layout = item->layout())
            delete layout;
        else
            delete item;
    }
}

void OverlayMenu::onUiModeChanged(int mode) {
    clearMainLayout();
    if (mode == UiStateMgr::GcodePreview)
        layoutPreview();
    else if (mode == UiStateMgr::ModelEdit)
        layoutEdit();
    else if (mode == UiStateMgr::Snap)
        layoutSnap();
    else
        layoutSupport();

    // These flags, not the choice of layout above, decide what is seen: a mode that merely fell
    // through to the last branch gets the support layout with its widgets hidden. The status panel
    // is not touched, because its visibility does not depend on the mode.
    const bool preview = mode == UiStateMgr::GcodePreview;
    const bool edit = mode == UiStateMgr::ModelEdit;
    const bool support = mode == UiStateMgr::SupportEdit;
    ginfoDlg_->setVisible(preview);
    glayerWgt_->setVisible(preview);
    for (QWidget* w : editWidgets())
        w->setVisible(edit);
    for (QWidget* w : supportWidgets())
        w->setVisible(support);
    snapDlg_->setVisible(mode == UiStateMgr::Snap);
}

QList<QWidget*> OverlayMenu::editWidgets() const {
    return {loadLabel_, loadBtn_, printLabel_, printBtn_, editMenu_};
}

QList<QWidget*> OverlayMenu::supportWidgets() const {
    return {supportLabel_, supportBtn_, clearLabel_, clearBtn_,   backLabel_,
            backBtn_,      blankLabel_, blankBtn_,   supportMenu_};
}

// Only asks for the mode; the arrangement changes when uiModeChanged calls onUiModeChanged.
void OverlayMenu::onBack() {
    UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, this);
}

void OverlayMenu::onClear() {
    GraphMgr* graph = GraphMgr::instance();
    if (graph->supportCount() != 0)
        graph->clearSupports(true);
}

void OverlayMenu::onSupport() {
    if (TaskMgr::instance()->isBusy()) {
        showInformation(257);
        return;
    }
    // With a support count of 0 the condition stops at its first half and the job is posted
    // without a question. An answer other than Yes posts nothing.
    if (GraphMgr::instance()->supportCount() != 0 &&
        QMessageBox::question(nullptr, text(10), text(230), QMessageBox::Yes | QMessageBox::No) !=
            QMessageBox::Yes)
        return;
    // The task manager gets the address of a member that is reused for each run, so the overlay
    // has to outlive a posted job; the busy check above keeps it from being posted again while it
    // runs.
    TaskMgr::instance()->addTask(&genSupport_);
}

void OverlayMenu::onSupportFinished(TaskBase* task) {
    // By address: a queued signal may name a job that is gone by now, whose type cannot be
    // read any more.
    if (task != &genSupport_)
        return;
    showInformation(256);
}

// Runs for jobs of every kind, not just support generation. Adding supports, Clear and Back stay
// off until onTaskStoped turns them on again, so the two slots must cover the same three things.
void OverlayMenu::onTaskStarted(TaskBase*) {
    GraphMgr::instance()->setSupportAdding(false);
    clearBtn_->setEnabled(false);
    backBtn_->setEnabled(false);
}

void OverlayMenu::onTaskStoped(TaskBase*) {
    GraphMgr::instance()->setSupportAdding(true);
    clearBtn_->setEnabled(true);
    backBtn_->setEnabled(true);
}
