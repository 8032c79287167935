/*
 * Connects the scene's support editing to the generator. Both build functions end in one
 * SupportGenerateCommand, which does its work while it is constructed, and placeSupport goes
 * straight to a generator of its own. The backend holds no state between calls.
 */
#include "support/SupportEditBackendImpl.h"

#include "support/SupportGenerateCommand.h"
#include "support/SupportGenerator.h"

void SupportEditBackendImpl::install() {
    SupportEditBackend::install(std::make_shared<SupportEditBackendImpl>());
}

std::unique_ptr<graph::Command>
SupportEditBackendImpl::buildGenerateCommand(const std::vector<QSharedPointer<FaceModel>>& models,
                                             const SupportParam& param, ProgressCallback callback,
                                             void* user) {
    // A null flag means this generation cannot be stopped from outside.
    return buildAbortableGenerateCommand(models, param, callback, user, nullptr);
}

std::unique_ptr<graph::Command> SupportEditBackendImpl::buildAbortableGenerateCommand(
    const std::vector<QSharedPointer<FaceModel>>& models, const SupportParam& param,
    ProgressCallback callback, void* user, const std::atomic<bool>* abortFlag) {
    auto command =
        std::make_unique<graph::SupportGenerateCommand>(models, param, callback, user, abortFlag);
    // The constructor has already run the generation, so its outcome is known here; a failed or
    // aborted one becomes null and the caller has nothing to push.
    if (!command->succeeded())
        return nullptr;
    return command;
}

QSharedPointer<SupportNode>
SupportEditBackendImpl::placeSupport(const QSharedPointer<FaceModel>& model, const Vec3& top,
                                     const Vec3& bottom, bool topOnModel, bool bottomFlag,
                                     const SupportParam& param) {
    return SupportGenerator().generateSingleSupport(model, top, bottom, topOnModel, bottomFlag,
                                                    &param);
}
