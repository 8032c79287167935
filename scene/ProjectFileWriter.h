#pragma once

#include "geometry/ModelFileIo.h"
#include "scene/ProjectFileFormat.h"

#include <QSharedPointer>
#include <vector>

class FaceModel;

// Writes models, their meshes and their support trees as a version 3100 project file. The
// bytes go through a ModelOutput, so the target is replaced only when all of them are
// written; a model's matrix is stored as placement x transform, and its columns in pre-order
// (a parent before its children).
class ProjectFileWriter {
public:
    ProjectFileWriter(ProgressCallback callback, void* user);

    // Writes everything into output, which remembers any failed write; the caller closes it
    // to put the file in place, then calls finish().
    void write(ModelOutput& output, const std::vector<QSharedPointer<FaceModel>>& models,
               const projectfile::Dimensions& dimensions);
    // Reports the final 100 of a successful write.
    void finish() { progress_.done(); }

    // The estimate progress is measured against: 164 bytes plus the mesh bytes of every
    // model and of the template of every support segment.
    static double projectDataSize(const std::vector<QSharedPointer<FaceModel>>& models);

private:
    void put(ModelOutput& output, const void* data, size_t n);

    ProgressCallback callback_;
    void* user_;
    projectfile::ProgressMeter progress_;
    uint64_t position_ = 0;
};
