/*
 * Stores each record that the manager emits, then announces it without arguments, so that a
 * receiver reads the new value from the field. The manager emits on its own thread; the default
 * connection type queues the record to this object's thread, so the fields are written there
 * without a lock.
 */
#include "appcore/ComDatMgr.h"

#include "appcore/ComCmd.h"
#include "appcore/ComMgr.h"

ComDatMgr::ComDatMgr(ComMgr* mgr) : mgr_(mgr ? mgr : ComMgr::instance()) {
    connect(mgr_, &ComMgr::extruderDistUpdated, this, &ComDatMgr::onExtruderDistUpdated);
    connect(mgr_, &ComMgr::infoUpdated, this, &ComDatMgr::onInfoUpdated);
    connect(mgr_, &ComMgr::posUpdated, this, &ComDatMgr::onPosUpdated);
    connect(mgr_, &ComMgr::printInfoUpdated, this, &ComDatMgr::onPrintInfoUpdated);
    connect(mgr_, &ComMgr::statusUpdated, this, &ComDatMgr::onStatusUpdated);
    connect(mgr_, &ComMgr::tempUpdated, this, &ComDatMgr::onTempUpdated);
}

void ComDatMgr::onExtruderDistUpdated(ComExtruderDist ret) {
    extruderDist = ret;
    emit extruderDistUpdated();
}

void ComDatMgr::onInfoUpdated(ComInfo ret) {
    info = ret;
    emit infoUpdated();
}

void ComDatMgr::onPosUpdated(ComPos ret) {
    pos = ret;
    emit posUpdated();
}

void ComDatMgr::onPrintInfoUpdated(ComPrintInfo ret) {
    printInfo = ret;
    emit printInfoUpdated();
}

void ComDatMgr::onStatusUpdated(ComStatus ret) {
    // Needs the old state, so it runs before the store: Homing then Ready queues a query, Homing
    // then Homing none.
    if (status.state == ComStatus::Homing && ret.state != ComStatus::Homing)
        mgr_->addCmd(new ComGetPos, ComMgr::kUserPriority, false); // refused while disconnected
    status = ret;
    emit statusUpdated();
}

void ComDatMgr::onTempUpdated(ComTemp ret) {
    temp = ret;
    emit tempUpdated();
}
