#pragma once

#include "appcore/TaskBase.h"
#include "engine/SliceParam.h"

#include <QImage>

// Slices every model of the scene through SliceMgr into the output file with the dialog's
// parameters and, when given, a thumbnail for the printer file. Ends finished, aborted, or
// with ExecFailed and "Something went wrong during slicing!" (SliceMgr::errorString keeps the
// slicer's own text).
class TaskSlice : public TaskBase {
    Q_OBJECT

public:
    // Copies the parameters, the path and the thumbnail (null: none). Call on the user
    // interface thread before posting.
    void setParam(const SliceParam& param, const QString& outPath, const QImage* preview);
    // What the last setParam gave; the thumbnail is null when there was none.
    const SliceParam& param() const { return param_; }
    const QString& outPath() const { return outPath_; }
    const QImage* preview() const { return hasPreview_ ? &preview_ : nullptr; }
    QString title() const override;
    bool usesScene() const override { return true; }
    bool canAbort() const override;
    void abort() override;
    void run() override;

    // The slicer's progress function; user is the job (null: nothing is reported).
    static void reportProgress(int percent, void* user);

private:
    SliceParam param_;
    QString outPath_;
    bool hasPreview_ = false;
    QImage preview_;
};
