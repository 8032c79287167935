/*
 * Passes slicing requests to one slicer made in the constructor and keeps the last outcome's text.
 * The lock is held only while that text is stored or copied, so errorString does not wait for a
 * running slice.
 */
#include "appcore/SliceMgr.h"

#include "appcore/TaskSlice.h"
#include "engine/Slicer.h"

#include <QMutexLocker>

SliceMgr::SliceMgr() : QObject(nullptr), slicer_(engine::createSlicer()) {}

int SliceMgr::slice(const std::vector<graph::MeshId*>& ids, const SliceParam& param,
                    const QImage* thumbnail, const QString& outPath, void* user) {
    int result = engine::kSliceUnknownFail;
    QString error = QStringLiteral("No slicer could be made");
    if (slicer_) {
        result = slicer_->slice(outPath, ids, &param, thumbnail, &TaskSlice::reportProgress, user);
        const QString cause = slicer_->failure();
        // The slicer's own message wins over the code's general text; done and aborted clear what
        // an earlier failure left.
        error = result == engine::kSliceDone || result == engine::kSliceAborted ? QString()
                : cause.isEmpty() ? slicer_->errorString(result)
                                  : cause;
    }
    QMutexLocker locker(&lock_);
    lastError_ = error;
    return result;
}

void SliceMgr::abort() {
    if (slicer_)
        slicer_->abort();
}

QString SliceMgr::errorString() {
    QMutexLocker locker(&lock_);
    return lastError_;
}
