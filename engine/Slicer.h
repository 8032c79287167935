#pragma once

#include "engine/SliceParam.h"
#include "geometry/Progress.h"
#include "scene/interface/Handles.h"

#include <QString>
#include <vector>

class QImage;

namespace engine {

// Result codes of a slicing request.
enum SliceResult {
    kSliceDone = 0,
    kSliceAborted = 1,
    kSliceUnknownFail = -1,
    kSliceConvertFail = 2,
    kSliceFileFail = 3,
    kSliceProcessFail = 4,
    kSliceConfigFail = 5,
    // The request asks what its slicing program cannot do: nothing failed.
    kSliceSettingFail = 6,
};

// The only door into the slicing engines: one request at a time on the job thread, aborted
// from any other thread.
class Slicer {
public:
    virtual ~Slicer() = default;
    // Slices models into outPath (".gx", any case, for a printer file; else plain G-code);
    // returns a SliceResult. Blocks until the program has ended and the output is written.
    virtual int slice(const QString& outPath, const std::vector<graph::MeshId*>& models,
                      const SliceParam* param, const QImage* thumbnail, ProgressCallback callback,
                      void* user) = 0;
    // Stops the running request, which then returns kSliceAborted; safe from any thread. An
    // abort while no request runs has no effect on later ones. Returns 0.
    virtual int abort() = 0;
    // The text of a result code; empty for 0, 1 and unknown codes.
    virtual QString errorString(int code) = 0;
    // Why the latest request failed, as its log line says (naming the file, the part or the
    // program); empty after a success, an abort or a failure without a message.
    virtual QString failure() { return QString(); }
};

// A new slicer owned by the caller; null, after a line on standard output, when it cannot be
// made.
Slicer* createSlicer();

} // namespace engine
