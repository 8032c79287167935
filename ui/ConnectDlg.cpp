/*
 * Answers every exec() with Rejected at once, with no event loop, so a caller sees a cancelled
 * dialog; the slots do nothing.
 */
#include "ui/ConnectDlg.h"

// Placeholder until the dialog lands: opens nothing.
ConnectDlg::ConnectDlg(QWidget* parent) : QDialog(parent) {}
ConnectDlg::~ConnectDlg() = default;
int ConnectDlg::exec() {
    return QDialog::Rejected;
}
void ConnectDlg::onConnect() {}
void ConnectDlg::onConnectDone(bool) {}
void ConnectDlg::onModeChanged() {}
void ConnectDlg::onScanUsb() {}
void ConnectDlg::adjustLayout() {}
