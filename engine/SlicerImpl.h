#pragma once

#include "engine/Engine.h"
#include "engine/Slicer.h"

#include <memory>
#include <mutex>

namespace engine {

// Makes a fresh back-end for every request and keeps it until the next one. The current
// back-end is swapped and aborted under one lock, so an abort never reaches a destroyed
// back-end, and an abort between a request's start and its program's start is kept.
class SlicerImpl : public Slicer {
public:
    SlicerImpl();
    ~SlicerImpl() override;

    int slice(const QString& outPath, const std::vector<graph::MeshId*>& models,
              const SliceParam* param, const QImage* thumbnail, ProgressCallback callback,
              void* user) override;
    int abort() override;
    QString errorString(int code) override;
    QString failure() override;

private:
    std::mutex mutex_;
    std::unique_ptr<Engine> current_;
    QString failure_; // of the latest request, under mutex_
};

} // namespace engine
