#pragma once

#include "ui/dialogs/CheckUpdateThd.h"

#include <QDialog>

class QLabel;

// Asks the update service for a newer version of the program, on a thread of its own: once
// at construction when the start-up check is on, silently unless a newer version exists, and
// at every exec(), which shows "Checking for Updates..." until the answer comes and then
// tells the outcome. A newer version is offered for download in the desktop's browser.
class CheckUpdateDlg : public QDialog {
    Q_OBJECT

public:
    // The application's, on the address of FirmwareMgr::kBaseUrlVariable.
    explicit CheckUpdateDlg(QWidget* parent = nullptr);
    CheckUpdateDlg(const _CheckUpdateThd::Config& config, QWidget* parent);
    // Stops the check thread; a check in progress is abandoned.
    ~CheckUpdateDlg() override;

    // Test seam.
    _CheckUpdateThd& checkThread() { return thread_; }

public slots:
    // A check the user asked for: requests one and shows the dialog modally until it ends.
    int exec() override;
    // Closes the dialog and tells the outcome: a newer version always, a failure or the
    // latest version only when the user asked.
    void onCheckDone(bool newer, bool failed, const QString& url);

private:
    bool silent_ = false;
    _CheckUpdateThd thread_;
    QLabel* label_;
};
