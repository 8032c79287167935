#pragma once

#include "com/UsbDevice.h"

#include <QDialog>
#include <QEventLoop>
#include <vector>

class Ip4Edit;
class QComboBox;
class QLabel;
class QPushButton;

// The modal dialog in which the user picks the connection type (USB or Wi-Fi) and the printer
// (a scanned USB device, or an address and port) and connects. Every opening rescans and
// restores the last choice; pressing Connect stores the attempt, then waits for the outcome
// without taking user input.
class ConnectDlg : public QDialog {
    Q_OBJECT

public:
    explicit ConnectDlg(QWidget* parent = nullptr);
    ~ConnectDlg() override;

public slots:
    // Rescans, restores the stored choice and shows the dialog modally.
    int exec() override;
    // Stores the choice and asks for the connection; returns once the outcome is known.
    void onConnect();
    // The outcome of this dialog's request: accepts the dialog, or tells the failure and
    // stays open. Ignored when no request of this dialog is pending.
    void onConnectDone(bool ok);
    void onModeChanged();
    // Lists the USB printers found now; a failed scan lists none.
    void onScanUsb();

private:
    void adjustLayout();

    QLabel* modeLabel_;
    QComboBox* modeCombo_;
    QPushButton* connectBtn_;
    QLabel* machineLabel_;
    QComboBox* machineCombo_;
    QPushButton* rescanBtn_;
    std::vector<com::UsbDevice> usbDevices_;
    Ip4Edit* ipEdit_;
    QEventLoop connectLoop_;
    // A request of this dialog awaits its outcome.
    bool waiting_ = false;
};
