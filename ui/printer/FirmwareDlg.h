#pragma once

#include "appcore/FirmwareInfo.h"
#include "ui/kit/ConfigDlg.h"

#include <QList>

class QComboBox;
class QPushButton;
class QScrollArea;
class TaskBase;
class TaskFirmware;

// The dialog in which the user picks a firmware file for a machine type, reads its
// introduction and sends it to the printer over a USB connection of the job's own. It opens
// only when no job runs and no printer connection is left open, and it tells the user, open or
// not, when a newer firmware has been downloaded and when an upload has finished. User
// interface thread only.
class FirmwareDlg : public ConfigDlg {
    Q_OBJECT

public:
    // At most this many bytes of an introduction file are shown; a longer one ends in "…".
    static constexpr int kNotesLimit = 64 * 1024;

    explicit FirmwareDlg(QWidget* parent = nullptr);
    ~FirmwareDlg() override;

    // The long-lived upload job every dialog posts, made at program start.
    static TaskFirmware* firmwareTask();

    QComboBox* machineTypeBox() const { return machineTypeBox_; }
    QComboBox* firmwareBox() const { return firmwareBox_; }
    QScrollArea* notesArea() const { return notesArea_; }
    QPushButton* okButton() const { return okBtn; }
    QPushButton* cancelButton() const { return cancelBtn; }

public slots:
    // Refuses to open while a job runs or while a printer stays connected; otherwise selects
    // the current machine type and shows the dialog modally.
    int exec() override;
    void onFinished(TaskBase* task);
    void onFirmwareChanged(int index);
    void onFirmwareDownloaded();
    void onMachineTypeChanged();
    void onOk();

private:
    QComboBox* machineTypeBox_;
    QComboBox* firmwareBox_;
    QScrollArea* notesArea_;
    QList<FirmwareFile> firmwares_;

    // Reused for every upload; it outlives every dialog, so a running upload keeps a valid
    // object.
    static TaskFirmware firmwareJob_;
};
