#pragma once

#include "appcore/TaskError.h"
#include "appcore/TaskStatus.h"
#include "ui/overlay/OverlayDlg.h"

class ElideLabel;
class MStatusBtn;
class MStatusDlg;
class ProgressBar;
class QPushButton;
class TaskBase;

// The opaque bar at the bottom of the overlay: the machine type's name while no job runs;
// while one runs, its title and progress text, a progress bar and, for jobs that can stop,
// an Abort button. Shows every failed job's message once, in an error box. At its right end,
// the machine-status button shows and hides the print status panel.
class StatusBar : public OverlayDlg {
    Q_OBJECT

public:
    // statusPanel: the print status panel that the machine-status button shows and hides
    // (none when null); kept, not owned.
    explicit StatusBar(MStatusDlg* statusPanel);
    ~StatusBar() override;

    MStatusBtn* statusButton() const { return statusBtn_; }

public slots:
    void onMachineChanged(int type);
    void onTaskErrored(TaskBase* task, TaskError error);
    void onTaskStarted(TaskBase* task);
    void onTaskStoped(TaskBase* task);
    void onTaskUpdated(TaskBase* task, TaskStatus status);

private:
    ElideLabel* machineLabel_;
    ProgressBar* progressBar_;
    QPushButton* abortBtn_;
    MStatusBtn* statusBtn_;
};
