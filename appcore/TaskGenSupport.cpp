#include "appcore/TaskGenSupport.h"

#include "appcore/GraphMgr.h"
#include "appcore/MessageCatalog.h"

QString TaskGenSupport::title() const {
    return MessageCatalog::text(127);
}

bool TaskGenSupport::canAbort() const {
    return true;
}

void TaskGenSupport::abort() {
    stop_.store(true);
}

void TaskGenSupport::reportProgress(int percent, void* user) {
    auto* job = static_cast<TaskGenSupport*>(user);
    if (!job)
        return;
    emit job->updated(TaskStatus{percent, job->title()});
}

void TaskGenSupport::run() {
    // A request that came before this run is already marked on the job: TaskMgr sets the
    // mark before it calls abort, so none is lost between the two.
    stop_.store(isAbortRequested());
    reportProgress(0, this);
    if (GraphMgr::instance()->generateSupports(this, &stop_))
        return;
    if (stop_.load())
        emit aborted();
}
