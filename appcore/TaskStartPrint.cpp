#include "appcore/TaskStartPrint.h"

#include "appcore/ComCmd.h"
#include "appcore/ComMgr.h"
#include "appcore/MessageCatalog.h"

#include <QEventLoop>

namespace {

constexpr MsgId kSendingGcode = 130;
constexpr MsgId kNoMachine = 243;

} // namespace

ComMgr* TaskStartPrint::comMgr() const {
    ComMgr* mgr = comMgr_.load();
    return mgr ? mgr : ComMgr::instance();
}

void TaskStartPrint::abort() {
    // The manager only touches its queue and the upload's cancel flag, which holds no
    // connection, so a printer that has gone away meanwhile is no danger.
    comMgr()->cancel();
}

bool TaskStartPrint::canAbort() const {
    return true;
}

QString TaskStartPrint::title() const {
    return MessageCatalog::text(kSendingGcode);
}

void TaskStartPrint::reportProgress(int percent, float speed, void* job) {
    auto* self = static_cast<TaskStartPrint*>(job);
    QString text = self->title() + QLatin1Char(' ');
    if (speed > 0.0f)
        text += QStringLiteral("(%1KB/S)").arg(QString::number(double(speed), 'f', 1));
    emit self->updated(TaskStatus{percent, text});
}

void TaskStartPrint::onAborted() {
    emit aborted();
}

void TaskStartPrint::onErrored(QString message) {
    emit errored(TaskError{TaskError::ExecFailed, message});
}

void TaskStartPrint::run() {
    reportProgress(0, -1.0f, this);
    QEventLoop loop;
    auto* command = new ComStartPrint(file_, this, &TaskStartPrint::reportProgress);
    connect(command, &ComStartPrint::execAborted, this, &TaskStartPrint::onAborted);
    connect(command, &ComStartPrint::execErrored, this, &TaskStartPrint::onErrored);
    connect(command, &ComStartPrint::execStoped, &loop, &QEventLoop::quit);
    // A command destroyed without ending (its manager went away with the command still
    // queued) ends the wait as well; the error that its destruction reports comes first,
    // since both are queued from the one thread. The command is usually destroyed after the
    // wait, on the printer thread: that news goes to this job, which outlives it, and counts
    // only for its own wait. Sent to the loop on the stack, it raced with the loop's end.
    loop_ = &loop;
    const int wait = ++wait_;
    connect(command, &QObject::destroyed, this, [this, wait] {
        if (wait == wait_ && loop_)
            loop_->quit();
    });
    struct EndWait {
        TaskStartPrint* job;
        ~EndWait() { job->loop_ = nullptr; }
    } endWait{this};
    ComMgr* mgr = comMgr();
    if (!mgr->addCmd(command, ComMgr::kUserPriority, false)) {
        // The refused command is gone and has reported its own failure; this one counts.
        emit errored(TaskError{TaskError::ExecFailed, MessageCatalog::text(kNoMachine)});
        return;
    }
    // A cancel that came after the run began but before the command was queued found
    // nothing to stop; it reaches the command now.
    if (isAbortRequested())
        mgr->cancel();
    loop.exec();
}
