/*
 * Paints by asking ComMgr for the connection at each repaint, while connectChanged drives the
 * enabled and checked states, and toggled carries the latter on to the panel.
 */
#include "ui/overlay/MStatusBtn.h"

#include "appcore/ComMgr.h"

#include <QPainter>

namespace {

const char kConnect[] = ":/status-machineConnect";
const char kConnectPress[] = ":/status-machineConnectPress";
const char kConnectHover[] = ":/status-machineConnectHover";
const char kDisconnected[] = ":/status-machineDisconnect";

} // namespace

MStatusBtn::MStatusBtn(QWidget* panel)
    : ImgPushBtn(32, 32, kConnect, kConnectPress, kConnectHover, QString()),
      disconnectedLook_(kDisconnected), checkedLook_(kConnectPress) {
    ImgPushBtn::setEnabled(false);
    // setChecked is ignored on a button that is not checkable, so without this a connection would
    // never toggle the panel.
    setCheckable(true);

    // The plain widget slot: the look follows the connection in paintEvent, not the picture
    // that ImgPushBtn::setEnabled would choose.
    ComMgr* mgr = ComMgr::instance();
    connect(mgr, &ComMgr::connectChanged, this, &QWidget::setEnabled);
    connect(mgr, &ComMgr::connectChanged, this, &QAbstractButton::setChecked);
    if (panel)
        connect(this, &QAbstractButton::toggled, panel, &QWidget::setVisible);
}

MStatusBtn::~MStatusBtn() = default;

void MStatusBtn::paintEvent(QPaintEvent* event) {
    const bool connected = ComMgr::instance()->isConnected();
    // The base class draws only the connected, unchecked look; the other looks are drawn below as
    // one pixmap stretched over the button.
    if (connected && !isChecked()) {
        ImgPushBtn::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(rect(), connected ? checkedLook_ : disconnectedLook_);
}
