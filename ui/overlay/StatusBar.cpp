/*
 * Shows in one label what the program is doing: the machine's name at rest, a job's title once it
 * starts, then its progress texts. TaskMgr's signals drive the slots, and onTaskStoped puts back
 * what the start and the updates changed. The abort button goes straight to TaskAbortMgr, and the
 * status panel is merely handed on to the button at the right end.
 */
#include "ui/overlay/StatusBar.h"

#include "appcore/BuiltinTables.h"
#include "appcore/MessageCatalog.h"
#include "appcore/TaskAbortMgr.h"
#include "appcore/TaskBase.h"
#include "appcore/TaskMgr.h"
#include "appcore/UiStateMgr.h"
#include "ui/kit/ElideLabel.h"
#include "ui/kit/ProgressBar.h"
#include "ui/overlay/MStatusBtn.h"
#include "ui/overlay/MStatusDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace {

// The name of a row of the machine-type table; empty for a type that names no row.
QString machineName(int type) {
    // The type is an index into the table, so -1 or the table's size yields an empty name.
    const auto& types = BuiltinTables::machineTypes();
    if (type < 0 || type >= static_cast<int>(types.size()))
        return QString();
    return types[static_cast<size_t>(type)].name;
}

} // namespace

StatusBar::StatusBar(MStatusDlg* statusPanel)
    : OverlayDlg(QColor(15, 100, 180, 255)),
      machineLabel_(
          new ElideLabel(machineName(UiStateMgr::instance()->machineType()), Qt::ElideMiddle)),
      progressBar_(new ProgressBar), abortBtn_(new QPushButton(MessageCatalog::text(77))),
      statusBtn_(new MStatusBtn(statusPanel)) {
    setFixedHeight(48);
    machineLabel_->setStyleSheet("font-size:20px; color:#FFFFFF");
    progressBar_->setRange(0, 100);
    progressBar_->setFixedWidth(220);
    // Stays hidden until an update brings a progress of 0 or more.
    progressBar_->hide();
    abortBtn_->hide();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->addWidget(machineLabel_);
    layout->addStretch(1);
    layout->addWidget(progressBar_);
    layout->addWidget(abortBtn_);
    layout->addItem(new QSpacerItem(4, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    layout->addWidget(statusBtn_);

    connect(abortBtn_, &QPushButton::clicked, TaskAbortMgr::instance(), &TaskAbortMgr::abortAll);
    TaskMgr* tasks = TaskMgr::instance();
    connect(tasks, &TaskMgr::taskErrored, this, &StatusBar::onTaskErrored);
    connect(tasks, &TaskMgr::taskStarted, this, &StatusBar::onTaskStarted);
    connect(tasks, &TaskMgr::taskStoped, this, &StatusBar::onTaskStoped);
    connect(tasks, &TaskMgr::taskUpdated, this, &StatusBar::onTaskUpdated);
    connect(UiStateMgr::instance(), &UiStateMgr::machineTypeChanged, this,
            &StatusBar::onMachineChanged);
}

StatusBar::~StatusBar() = default;

void StatusBar::onMachineChanged(int type) {
    machineLabel_->setText(machineName(type));
}

// Leaves the label and the progress bar alone; onTaskStoped resets them. The slot does not return
// until the box is closed.
void StatusBar::onTaskErrored(TaskBase*, TaskError error) {
    QMessageBox::critical(nullptr, MessageCatalog::text(8), error.message, QMessageBox::Ok);
}

void StatusBar::onTaskStarted(TaskBase* task) {
    // The task is read here, so it must still exist when the signal arrives.
    machineLabel_->setText(task->title());
    abortBtn_->setVisible(task->canAbort());
    update();
}

void StatusBar::onTaskStoped(TaskBase*) {
    machineLabel_->setText(machineName(UiStateMgr::instance()->machineType()));
    progressBar_->hide();
    abortBtn_->hide();
    update();
}

void StatusBar::onTaskUpdated(TaskBase*, TaskStatus status) {
    machineLabel_->setText(status.text);
    // A negative progress changes the text alone and leaves the bar as it was, hidden or at its
    // last value.
    if (status.progress >= 0) {
        progressBar_->show();
        progressBar_->setValue(status.progress);
    }
    update();
}
