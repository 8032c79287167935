#pragma once

#include "appcore/Singleton.h"

#include <QObject>
#include <QString>

class ConnectDlg;

// The door every window goes through when it needs the printer: makes sure one is connected
// (through the main window's connection dialog), ends the connection and waits for its end,
// and shows the connection errors the command thread reports. User interface thread only.
class ConnectMgr : public QObject, public Singleton<ConnectMgr> {
    Q_OBJECT

public:
    ConnectMgr();
    ~ConnectMgr() override;

    // The dialog doConnect opens; not owned. Null: doConnect cannot ask.
    void setConnectDlg(ConnectDlg* dialog) { connectDlg_ = dialog; }
    ConnectDlg* connectDlg() const { return connectDlg_; }

signals:
    // A disconnection was agreed and is about to be asked for: the last moment to queue a
    // command that must reach the printer (a jog's stop).
    void disconnecting();

public slots:
    // True when a printer is connected on return; opens the dialog when none is.
    bool doConnect();
    // False when a running job refused; otherwise ends the connection, waits until it has
    // ended (or was lost another way) and returns true.
    bool doDisconnect();
    void onErrored(QString message);

private:
    ConnectDlg* connectDlg_ = nullptr;
};
