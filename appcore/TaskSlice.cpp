#include "appcore/TaskSlice.h"

#include "appcore/GraphMgr.h"
#include "appcore/MessageCatalog.h"
#include "appcore/SliceMgr.h"
#include "engine/Slicer.h"

void TaskSlice::setParam(const SliceParam& param, const QString& outPath, const QImage* preview) {
    // The slicer owner is made here, on the user interface thread, so that an abort and the
    // run never race to make it.
    SliceMgr::instance();
    param_ = param;
    outPath_ = outPath;
    hasPreview_ = preview != nullptr;
    if (preview)
        preview_ = *preview;
}

QString TaskSlice::title() const {
    return MessageCatalog::text(132);
}

bool TaskSlice::canAbort() const {
    return true;
}

void TaskSlice::abort() {
    SliceMgr::instance()->abort();
}

void TaskSlice::reportProgress(int percent, void* user) {
    auto* job = static_cast<TaskSlice*>(user);
    if (!job)
        return;
    // The slicer forgets an abort that comes before its request has started; a request that
    // reached the job by then is passed on again from here, at the request's first progress.
    if (job->isAbortRequested())
        SliceMgr::instance()->abort();
    emit job->updated(TaskStatus{percent, job->title()});
}

void TaskSlice::run() {
    reportProgress(0, this);
    const std::vector<graph::MeshId*> ids = GraphMgr::instance()->meshIds();
    const int result =
        SliceMgr::instance()->slice(ids, param_, hasPreview_ ? &preview_ : nullptr, outPath_, this);
    if (result == engine::kSliceAborted)
        emit aborted();
    else if (result != engine::kSliceDone)
        // The catalog's sentence, then the cause in the slicer's own words.
        emit errored(TaskError{TaskError::ExecFailed, MessageCatalog::text(253) + "\n\n" +
                                                          SliceMgr::instance()->errorString()});
}
