/*
 * Picks one of three back-ends by the request's engine number, runs it and keeps the reason of its
 * failure. slice() installs the new back-end in current_ under mutex_, runs it with the lock
 * released, then takes the lock again to store failure_, which failure() reads. abort() reaches
 * the running back-end through current_ under the same lock. The texts of the result codes are one
 * table for the whole process, filled by the constructor and guarded by a mutex of its own.
 */
#include "engine/SlicerImpl.h"

#include "engine/S3rEngine.h"
#include "engine/SkfEngine.h"
#include "engine/ZkEngine.h"
#include "geometry/Log.h"

#include <QMap>
#include <cstdio>

namespace engine {

namespace {

std::mutex gTextsMutex;

// Built at the first call, so it exists even for a slicer made during static initialization. The
// caller must hold gTextsMutex for as long as it uses the reference.
QMap<int, QString>& errorTexts() {
    static QMap<int, QString> texts;
    return texts;
}

} // namespace

Slicer* createSlicer() {
    try {
        return new SlicerImpl();
    } catch (...) {
        std::printf("Fail To Create Slicer Instance!\n");
        return nullptr;
    }
}

SlicerImpl::SlicerImpl() {
    std::lock_guard<std::mutex> lock(gTextsMutex);
    QMap<int, QString>& texts = errorTexts();
    // insert replaces an equal key, so a second slicer leaves the table as it was. kSliceAborted
    // gets no entry, and value() then gives an empty string.
    texts.insert(kSliceDone, "");
    texts.insert(kSliceUnknownFail, "Unknown Fail");
    texts.insert(kSliceConvertFail, "Gcode Converter Fail");
    texts.insert(kSliceFileFail, "File Operation Fail");
    texts.insert(kSliceProcessFail, "Process Operation Fail");
    texts.insert(kSliceConfigFail, "Parse Config File Fail");
    texts.insert(kSliceSettingFail, "Setting Not Supported By The Slicing Program");
}

SlicerImpl::~SlicerImpl() = default;

int SlicerImpl::slice(const QString& outPath, const std::vector<graph::MeshId*>& models,
                      const SliceParam* param, const QImage* thumbnail, ProgressCallback callback,
                      void* user) {
    // Locks mutex_ itself, so it must not be called with that mutex held. A refused request leaves
    // current_ in place.
    const auto refuse = [this](const char* message) {
        printLog(__FILE__, __LINE__, "%s\n", message);
        std::lock_guard<std::mutex> lock(mutex_);
        failure_ = message;
        return kSliceUnknownFail;
    };
    if (!param)
        return refuse("No Slice Parameters!");
    const int type = param->engine.engine;
    if (type < 0 || type > 2)
        return refuse("Unsupport Engine Type!");
    Engine* engine = nullptr;
    // Takes over the previous back-end so that its destructor runs after the lock is released and
    // an abort need not wait for it.
    std::unique_ptr<Engine> replaced;
    {
        // Made and installed under the lock: from here on an abort reaches this request.
        std::lock_guard<std::mutex> lock(mutex_);
        replaced = std::move(current_);
        if (type == 0)
            current_ = std::make_unique<SkfEngine>();
        else if (type == 1)
            current_ = std::make_unique<S3rEngine>();
        else
            current_ = std::make_unique<ZkEngine>();
        engine = current_.get();
        engine->setUserData(user);
        engine->setProgressCallback(callback);
    }
    replaced.reset();
    // Runs unlocked, or abort() would block until the end. The raw pointer stays valid because
    // only slice() replaces current_, which is why requests must not overlap.
    const int result = engine->slice(outPath, models, param, thumbnail, nullptr);
    std::lock_guard<std::mutex> lock(mutex_);
    failure_ = result == kSliceDone || result == kSliceAborted
                   ? QString()
                   : QString::fromLocal8Bit(engine->failure().c_str());
    return result;
}

QString SlicerImpl::failure() {
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
}

int SlicerImpl::abort() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (current_)
        current_->abort();
    return 0;
}

QString SlicerImpl::errorString(int code) {
    std::lock_guard<std::mutex> lock(gTextsMutex);
    return errorTexts().value(code);
}

} // namespace engine
