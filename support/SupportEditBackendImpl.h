#pragma once

#include "scene/SupportEditBackend.h"

// Support editing by the support generator: automatic generation through
// graph::SupportGenerateCommand and single columns through
// SupportGenerator::generateSingleSupport.
class SupportEditBackendImpl : public SupportEditBackend {
public:
    // Installs a fresh backend for the scene's edit manager; the application calls it once at
    // start-up, before the first edit.
    static void install();

    std::unique_ptr<graph::Command>
    buildGenerateCommand(const std::vector<QSharedPointer<FaceModel>>& models,
                         const SupportParam& param, ProgressCallback callback, void* user) override;
    std::unique_ptr<graph::Command>
    buildAbortableGenerateCommand(const std::vector<QSharedPointer<FaceModel>>& models,
                                  const SupportParam& param, ProgressCallback callback, void* user,
                                  const std::atomic<bool>* abortFlag) override;
    QSharedPointer<SupportNode> placeSupport(const QSharedPointer<FaceModel>& model,
                                             const Vec3& top, const Vec3& bottom, bool topOnModel,
                                             bool bottomFlag, const SupportParam& param) override;
};
