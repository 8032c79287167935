/*
 * Keeps the shared lists of live models and meshes and turns raw pointers and handles back into
 * owning pointers. One mutex guards both lists, and lookups return shared pointers, so a result
 * stays alive after the lock is gone. Entries are identified by address, except in findMeshByName.
 * The free functions at the end build on this: a handle gives an address, and only an address
 * still in the list gives a model.
 */
#include "scene/ModelRegistry.h"

#include "geometry/Mesh.h"
#include "scene/FaceModel.h"

#include <algorithm>
#include <utility>

namespace {

// Only compares addresses and never reads through key, so a pointer to an object already destroyed
// can be looked up. Callers must hold the mutex.
template <class T> auto findRaw(const std::vector<QSharedPointer<T>>& list, const T* key) {
    return std::find_if(list.begin(), list.end(),
                        [key](const QSharedPointer<T>& item) { return item.data() == key; });
}

// Null and repeated items are ignored, so adding a mesh again for a second model is harmless.
// Sameness is by address: two meshes with equal names can both be listed.
template <class T>
void addOnce(std::vector<QSharedPointer<T>>& list, const QSharedPointer<T>& item) {
    if (item && findRaw(list, item.data()) == list.end())
        list.push_back(item);
}

// Takes the entry with that raw pointer out and hands it back, so that it is released by the
// caller after the lock.
template <class T> QSharedPointer<T> takeFirst(std::vector<QSharedPointer<T>>& list, const T* key) {
    const auto it = findRaw(list, key);
    if (it == list.end())
        return QSharedPointer<T>();
    // The move empties the slot without dropping the reference, so erase destroys only a null
    // pointer.
    QSharedPointer<T> taken = std::move(*it);
    list.erase(it);
    return taken;
}

} // namespace

ModelRegistry& ModelRegistry::instance() {
    static ModelRegistry registry;
    return registry;
}

// The copy is made under the lock, so another thread removing the entry cannot destroy the model
// between finding it and returning it.
QSharedPointer<FaceModel> ModelRegistry::find(const FaceModel* key) const {
    if (!key)
        return QSharedPointer<FaceModel>();
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = findRaw(models_, key);
    return it != models_.end() ? *it : QSharedPointer<FaceModel>();
}

QSharedPointer<Mesh> ModelRegistry::findMesh(const QSharedPointer<Mesh>& mesh) const {
    if (!mesh)
        return QSharedPointer<Mesh>();
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = findRaw(meshes_, mesh.data());
    return it != meshes_.end() ? *it : QSharedPointer<Mesh>();
}

// The name is compared as given, with no path conversion, so the caller has to pass the native
// form.
QSharedPointer<Mesh> ModelRegistry::findMeshByName(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it =
        std::find_if(meshes_.begin(), meshes_.end(),
                     [&name](const QSharedPointer<Mesh>& m) { return m->name == name; });
    return it != meshes_.end() ? *it : QSharedPointer<Mesh>();
}

void ModelRegistry::addModel(const QSharedPointer<FaceModel>& model) {
    std::lock_guard<std::mutex> lock(mutex_);
    addOnce(models_, model);
}

void ModelRegistry::addMesh(const QSharedPointer<Mesh>& mesh) {
    std::lock_guard<std::mutex> lock(mutex_);
    addOnce(meshes_, mesh);
}

void ModelRegistry::removeModel(const QSharedPointer<FaceModel>& model) {
    // Declared before the lock because locals are destroyed in reverse order: the mutex is
    // released first and the model's last reference may go after it. Otherwise a destructor that
    // called back into the registry would lock a mutex its own thread already holds.
    QSharedPointer<FaceModel> taken;
    std::lock_guard<std::mutex> lock(mutex_);
    taken = takeFirst(models_, model.data());
}

void ModelRegistry::removeMesh(const QSharedPointer<Mesh>& mesh) {
    // Ahead of the lock for the same reason as in removeModel.
    QSharedPointer<Mesh> taken;
    std::lock_guard<std::mutex> lock(mutex_);
    taken = takeFirst(meshes_, mesh.data());
}

void ModelRegistry::clear() {
    // The swap empties the list under the lock, and the references are dropped after it. Models
    // that others still hold live on, but can no longer be found here.
    std::vector<QSharedPointer<FaceModel>> dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(models_);
}

void ModelRegistry::clearMeshes() {
    std::vector<QSharedPointer<Mesh>> dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(meshes_);
}

// Returns a snapshot, so the caller can iterate without the lock while other threads add or remove
// entries.
std::vector<QSharedPointer<FaceModel>> ModelRegistry::models() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return models_;
}

std::vector<QSharedPointer<Mesh>> ModelRegistry::meshes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return meshes_;
}

QSharedPointer<FaceModel> findModel(const graph::MeshId* id) {
    const FaceModel* model = graph::idObject(id);
    return model ? ModelRegistry::instance().find(model) : QSharedPointer<FaceModel>();
}

// Keeps the order and any duplicates but leaves out unresolved ids, so positions in the result
// need not match those in ids.
std::vector<QSharedPointer<FaceModel>> findModels(const std::vector<graph::MeshId*>& ids) {
    std::vector<QSharedPointer<FaceModel>> models;
    for (graph::MeshId* id : ids) {
        if (QSharedPointer<FaceModel> model = findModel(id))
            models.push_back(std::move(model));
    }
    return models;
}

// Null entries are skipped. With no models the result is the empty accumulation itself, not a box
// at the origin, so callers should rule out an empty list first.
BoundingBox modelsBoundingBox(const std::vector<QSharedPointer<FaceModel>>& models) {
    BoundingBox box = BoundingBox::emptyAccumulation();
    for (const auto& model : models) {
        if (model)
            box.merge(model->getBoundingBox());
    }
    return box;
}
