#pragma once

#include "engine/src/SliceParam.h"
#include "geometry/Progress.h"
#include "interface/Handles.h"

#include <QString>
#include <atomic>
#include <vector>

class QImage;

namespace graph {
class ModelManager;
}

namespace engine {

class Caller;

// The base of the slicing back-ends: a model manager for exporting meshes, the request's
// progress callback and the abort flag that the wait loop polls. A back-end serves one
// request; an abort that arrives before its request starts is kept and stops it at once.
class Engine {
public:
    Engine();
    explicit Engine(int type);
    virtual ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Runs one request; returns a SliceResult of Slicer.
    virtual int slice(const QString& outPath, const std::vector<graph::MeshId*>& models,
                      const SliceParam* param, const QImage* thumbnail0,
                      const QImage* thumbnail1) = 0;
    // Sets the abort flag; safe from any thread. Returns 0.
    virtual int abort();
    virtual int pause();
    virtual int resume();
    virtual int type() const { return type_; }
    virtual void setUserData(void* user) { user_ = user; }
    virtual void setProgressCallback(ProgressCallback callback) { callback_ = callback; }
    virtual void createModelManager();
    virtual void setType(int type) { type_ = type; }

    bool isAborted() const { return aborted_.load(); }

protected:
    void report(int percent) const {
        if (callback_)
            callback_(percent, user_);
    }
    // Polls caller until its program has ended, reporting from + span x its progress after
    // every poll; true then. The abort flag is tested before every poll: when it is set the
    // program is killed and the result is false.
    bool waitForCaller(Caller& caller, int from, int span);

    std::atomic<bool> aborted_{false};
    std::atomic<bool> paused_{false};
    int type_ = 0;
    ProgressCallback callback_ = nullptr;
    void* user_ = nullptr;
    bool rightUsed_ = true;
    bool leftUsed_ = false;
    graph::ModelManager* models_ = nullptr;
};

} // namespace engine
