#pragma once

#include "geometry/Progress.h"
#include "geometry/Vec3.h"
#include "scene/Command.h"

#include <QSharedPointer>
#include <atomic>
#include <memory>
#include <vector>

class FaceModel;
class SupportNode;
struct SupportParam;

// The part of support editing that needs the support generator, which lives in a layer above
// the scene. That layer installs its backend once at start-up; the scene's edit manager asks
// for it each time, so it never includes the generator. Without a backend, generating and
// placing columns refuse.
class SupportEditBackend {
public:
    virtual ~SupportEditBackend() = default;

    // Generates new columns for the models into the command's own list, on the caller's
    // thread, without touching the models' present columns; null when the generation failed
    // or was aborted.
    virtual std::unique_ptr<graph::Command>
    buildGenerateCommand(const std::vector<QSharedPointer<FaceModel>>& models,
                         const SupportParam& param, ProgressCallback callback, void* user) = 0;
    // The same, stoppable: abortFlag, when not null, may be set by another thread while the
    // generation runs and must outlive the call; a stopped generation gives null. The base
    // ignores the flag.
    virtual std::unique_ptr<graph::Command>
    buildAbortableGenerateCommand(const std::vector<QSharedPointer<FaceModel>>& models,
                                  const SupportParam& param, ProgressCallback callback, void* user,
                                  const std::atomic<bool>* abortFlag) {
        (void)abortFlag;
        return buildGenerateCommand(models, param, callback, user);
    }
    // One straight column from top down to bottom on the model, or null when none may stand
    // there. topOnModel: the upper end lies on the model; bottomFlag: the lower end lies on the
    // model or the platform, not on a column.
    virtual QSharedPointer<SupportNode> placeSupport(const QSharedPointer<FaceModel>& model,
                                                     const Vec3& top, const Vec3& bottom,
                                                     bool topOnModel, bool bottomFlag,
                                                     const SupportParam& param) = 0;

    // Replaces the installed backend (null uninstalls it). Safe from any thread.
    static void install(std::shared_ptr<SupportEditBackend> backend);
    static std::shared_ptr<SupportEditBackend> installed();
};
