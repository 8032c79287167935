/*
 * Keeps one process-wide list of models and one of meshes, both as shared pointers, and turns a
 * raw pointer, an id or a mesh name back into an owning pointer. Look-ups and removals by pointer
 * go through findRaw, which compares addresses, so equal objects at different addresses are
 * separate entries. Adding skips null and repeated pointers, which is why taking out the first
 * match is enough to take an object out of its list. The two lists are independent: clearing one
 * leaves the other as it is.
 */
#include "scene/ModelRegistry.h"

#include "interface/Mesh.h"
#include "scene/FaceModel.h"

#include <algorithm>

namespace {

template <class T> auto findRaw(const std::vector<QSharedPointer<T>>& list, const T* key) {
    return std::find_if(list.begin(), list.end(),
                        [key](const QSharedPointer<T>& item) { return item.data() == key; });
}

template <class T>
void addOnce(std::vector<QSharedPointer<T>>& list, const QSharedPointer<T>& item) {
    if (item && findRaw(list, item.data()) == list.end())
        list.push_back(item);
}

template <class T> void removeFirst(std::vector<QSharedPointer<T>>& list, const T* key) {
    const auto it = findRaw(list, key);
    if (it != list.end())
        list.erase(it);
}

} // namespace

ModelRegistry& ModelRegistry::instance() {
    static ModelRegistry registry;
    return registry;
}

// The key is compared as an address and not dereferenced here, and a null key gives an empty
// pointer.
QSharedPointer<FaceModel> ModelRegistry::find(const FaceModel* key) const {
    const auto it = findRaw(models_, key);
    return key && it != models_.end() ? *it : QSharedPointer<FaceModel>();
}

QSharedPointer<Mesh> ModelRegistry::findMesh(const QSharedPointer<Mesh>& mesh) const {
    const auto it = findRaw(meshes_, mesh.data());
    return mesh && it != meshes_.end() ? *it : QSharedPointer<Mesh>();
}

QSharedPointer<Mesh> ModelRegistry::findMeshByName(const std::string& name) const {
    // When several meshes share a name, the one added first is found. Entries are dereferenced
    // without a test because addOnce admits no null.
    const auto it =
        std::find_if(meshes_.begin(), meshes_.end(),
                     [&name](const QSharedPointer<Mesh>& m) { return m->name == name; });
    return it != meshes_.end() ? *it : QSharedPointer<Mesh>();
}

void ModelRegistry::addModel(const QSharedPointer<FaceModel>& model) {
    addOnce(models_, model);
}

void ModelRegistry::addMesh(const QSharedPointer<Mesh>& mesh) {
    addOnce(meshes_, mesh);
}

void ModelRegistry::removeModel(const QSharedPointer<FaceModel>& model) {
    removeFirst(models_, model.data());
}

void ModelRegistry::removeMesh(const QSharedPointer<Mesh>& mesh) {
    removeFirst(meshes_, mesh.data());
}

void ModelRegistry::clear() {
    models_.clear();
}

void ModelRegistry::clearMeshes() {
    meshes_.clear();
}

QSharedPointer<FaceModel> findModel(const graph::MeshId* id) {
    const FaceModel* model = graph::idObject(id);
    return model ? ModelRegistry::instance().find(model) : QSharedPointer<FaceModel>();
}

BoundingBox modelsBoundingBox(const std::vector<QSharedPointer<FaceModel>>& models) {
    // Null entries are skipped, so an empty list, or one of nulls alone, returns the empty
    // accumulation as it is.
    BoundingBox box = BoundingBox::emptyAccumulation();
    for (const auto& model : models) {
        if (model)
            box.merge(model->getBoundingBox());
    }
    return box;
}
