/*
 * Runs a firmware upload as a job: run waits in the printer manager, which gets reportProgress
 * with the job as its argument, and the returned code decides whether errored is emitted.
 */
#include "appcore/TaskFirmware.h"

#include "appcore/ComMgr.h"
#include "appcore/MessageCatalog.h"

namespace {

constexpr MsgId kSendingFirmware = 131;
constexpr MsgId kFirmwareFailed = 251;
constexpr MsgId kCardFull = 258;

} // namespace

QString TaskFirmware::title() const {
    return MessageCatalog::text(kSendingFirmware);
}

void TaskFirmware::reportProgress(int percent, float speed, void* job) {
    auto* self = static_cast<TaskFirmware*>(job);
    QString text = self->title();
    // A speed of zero or less, such as the -1 of run's first report, leaves the rate out; 12.34
    // adds "(12.3KB/S)".
    if (speed > 0.0f)
        text += QStringLiteral("(%1KB/S)").arg(QString::number(double(speed), 'f', 1));
    emit self->updated(TaskStatus{percent, text});
}

void TaskFirmware::run() {
    reportProgress(0, -1.0f, this);
    ComMgr* mgr = comMgr_.load();
    if (!mgr)
        mgr = ComMgr::instance();
    const com::ComError result =
        mgr->updateFirmware(machineName_, file_, this, &TaskFirmware::reportProgress);
    // A full card gets its own text; success emits nothing, which counts as finished.
    if (result == com::COM_DISK_FULL)
        emit errored(TaskError{TaskError::FirmwareFailed, MessageCatalog::text(kCardFull)});
    else if (result != com::COM_SUCCESS)
        emit errored(TaskError{TaskError::FirmwareFailed, MessageCatalog::text(kFirmwareFailed)});
}
