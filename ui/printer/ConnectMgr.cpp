#include "ui/printer/ConnectMgr.h"

#include "appcore/ComMgr.h"
#include "appcore/MessageCatalog.h"
#include "appcore/TaskAbortMgr.h"
#include "ui/printer/ConnectDlg.h"

#include <QEventLoop>
#include <QMessageBox>

ConnectMgr::ConnectMgr() {
    ComMgr* com = ComMgr::instance();
    connect(com, &ComMgr::comErrored, this, &ConnectMgr::onErrored);
    connect(com, &ComMgr::connectErrored, this, &ConnectMgr::onErrored);
}

ConnectMgr::~ConnectMgr() = default;

bool ConnectMgr::doConnect() {
    ComMgr* com = ComMgr::instance();
    if (com->isConnected())
        return true;
    if (connectDlg_)
        connectDlg_->exec();
    return com->isConnected();
}

bool ConnectMgr::doDisconnect() {
    if (!TaskAbortMgr::instance()->abortCom())
        return false;
    emit disconnecting();
    ComMgr* com = ComMgr::instance();
    // The end may be told at once, on this thread, before the loop runs. A connection that
    // is lost meanwhile ends with connectChanged(false); one that an error ends without its
    // command loop is told only by the error, after which it is no longer connected.
    QEventLoop waitLoop;
    bool ended = false;
    auto end = [&] {
        ended = true;
        waitLoop.quit();
    };
    QMetaObject::Connection links[] = {
        connect(com, &ComMgr::disconnectDone, &waitLoop, end),
        connect(com, &ComMgr::connectChanged, &waitLoop,
                [&](bool connected) {
                    if (!connected)
                        end();
                }),
        connect(com, &ComMgr::comErrored, &waitLoop,
                [&] {
                    if (!com->isConnected())
                        end();
                }),
    };
    com->disconnect();
    if (!ended)
        waitLoop.exec(QEventLoop::ExcludeUserInputEvents);
    for (const QMetaObject::Connection& link : links)
        disconnect(link);
    return true;
}

void ConnectMgr::onErrored(QString message) {
    QMessageBox::critical(nullptr, MessageCatalog::text(8), message, QMessageBox::Ok);
}
