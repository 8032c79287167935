/*
 * Supplies the defaults of a job and moves it to the job thread, which Qt allows only without a
 * parent.
 */
#include "appcore/TaskBase.h"

#include "appcore/TaskMgr.h"

TaskBase::TaskBase() : QObject(nullptr) {
    moveToThread(TaskMgr::instance());
}

TaskBase::~TaskBase() = default;

void TaskBase::abort() {}

bool TaskBase::canAbort() const {
    return false;
}

bool TaskBase::usesScene() const {
    return false;
}
