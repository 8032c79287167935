#pragma once

#include "geometry/BoundingBox.h"
#include "interface/Handles.h"

#include <QSharedPointer>
#include <mutex>
#include <string>
#include <vector>

class FaceModel;
class Mesh;

// The process-wide record of every model handed out through a graph::MeshId (loaded,
// duplicated or read from a project) and of their meshes. It holds strong references: a model
// taken out of the scene stays alive here, and its handles keep resolving to it, until the
// registry is cleared. Lists are kept in order of registration, each raw pointer at most once.
//
// The loading thread registers while the user-interface thread looks models up, so every
// operation holds one lock, as the live-handle table does, and the lists are only handed out
// as copies. References that an operation drops are released after the lock is let go: the
// last reference to a model or mesh may run a destructor that must not wait on the registry.
class ModelRegistry {
public:
    static ModelRegistry& instance();

    // The registered pointer whose raw pointer is key, or null.
    QSharedPointer<FaceModel> find(const FaceModel* key) const;
    QSharedPointer<Mesh> findMesh(const QSharedPointer<Mesh>& mesh) const;
    // The first registered mesh whose name equals name exactly.
    QSharedPointer<Mesh> findMeshByName(const std::string& name) const;

    // Append unless the raw pointer is registered already.
    void addModel(const QSharedPointer<FaceModel>& model);
    void addMesh(const QSharedPointer<Mesh>& mesh);
    // Remove the entry with that raw pointer, keeping the order of the rest.
    void removeModel(const QSharedPointer<FaceModel>& model);
    void removeMesh(const QSharedPointer<Mesh>& mesh);
    void clear();
    void clearMeshes();

    // Copies of the lists as they are now.
    std::vector<QSharedPointer<FaceModel>> models() const;
    std::vector<QSharedPointer<Mesh>> meshes() const;

private:
    mutable std::mutex mutex_;
    std::vector<QSharedPointer<FaceModel>> models_;
    std::vector<QSharedPointer<Mesh>> meshes_;
};

// The registered model of a handle; null for a null, released or unregistered handle.
QSharedPointer<FaceModel> findModel(const graph::MeshId* id);
// The registered models of the handles in their order, skipping those findModel finds none for.
std::vector<QSharedPointer<FaceModel>> findModels(const std::vector<graph::MeshId*>& ids);

// Union of the models' world boxes, from the empty accumulation box (so an empty list gives it).
BoundingBox modelsBoundingBox(const std::vector<QSharedPointer<FaceModel>>& models);
