/*
 * Hands out heap records as raw pointer handles and keeps one process-wide table of the live ones.
 * The creating functions enter a record together with its recorder, and freeHandle takes it out
 * and deletes it. Lookups check the address in the table before they read through it, so an
 * address that is not entered yields null instead of being dereferenced.
 */
#include "interface/Handles.h"

#include "scene/GcodeModel.h"

#include <mutex>
#include <unordered_map>

namespace graph {

namespace {

// Live handle records and the manager that recorded each (null: none). Loads on the task
// thread and queries on the user-interface thread may meet here, hence the lock.
class HandleTable {
public:
    static HandleTable& instance() {
        static HandleTable table;
        return table;
    }
    void add(const void* handle, const void* recorder) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Entering an address again replaces its recorder.
        live_[handle] = recorder;
    }
    bool contains(const void* handle) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return handle && live_.count(handle) != 0;
    }
    bool recordedBy(const void* handle, const void* recorder) const {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = live_.find(handle);
        // An unknown handle gives false even for a null recorder, which matches only records
        // entered with null.
        return it != live_.end() && it->second == recorder;
    }
    bool remove(const void* handle) {
        std::lock_guard<std::mutex> lock(mutex_);
        return handle && live_.erase(handle) != 0;
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<const void*, const void*> live_;
};

template <class Id> Id* enter(std::unique_ptr<Id> id, const void* recorder) {
    // Entered while the unique_ptr still owns the record, so it is freed if the insertion throws.
    HandleTable::instance().add(id.get(), recorder);
    return id.release();
}

template <class Id> bool release(Id* id) {
    // Removal decides who deletes: a second call with the same address finds no entry and returns
    // false, as does null.
    if (!HandleTable::instance().remove(id))
        return false;
    delete id;
    return true;
}

} // namespace

GcodeId::GcodeId(std::unique_ptr<GcodeModel> preview) : model(std::move(preview)) {}
// Defined here because destroying the unique_ptr needs the complete GcodeModel type.
GcodeId::~GcodeId() = default;

MeshId* newMeshId(FaceModel* model, const void* recorder) {
    auto id = std::make_unique<MeshId>();
    id->model = model;
    return enter(std::move(id), recorder);
}

GcodeId* newGcodeId(std::unique_ptr<GcodeModel> preview, const void* recorder) {
    return enter(std::make_unique<GcodeId>(std::move(preview)), recorder);
}

ProjectId* newProjectId(std::unique_ptr<ProjectModels> models, const void* recorder) {
    auto id = std::make_unique<ProjectId>();
    id->models = std::move(models);
    return enter(std::move(id), recorder);
}

bool isLiveHandle(const void* handle) {
    return HandleTable::instance().contains(handle);
}

bool isRecordedBy(const void* handle, const void* recorder) {
    return HandleTable::instance().recordedBy(handle, recorder);
}

bool freeHandle(MeshId* id) {
    return release(id);
}
bool freeHandle(GcodeId* id) {
    return release(id);
}
bool freeHandle(ProjectId* id) {
    return release(id);
}

FaceModel* idObject(const MeshId* id) {
    return isLiveHandle(id) ? id->model : nullptr;
}

const GcodeModel* idObject(const GcodeId* id) {
    return isLiveHandle(id) ? id->model.get() : nullptr;
}

ProjectModels* idObject(const ProjectId* id) {
    return isLiveHandle(id) ? id->models.get() : nullptr;
}

// Moves the model out but leaves the handle live and in the table; idObject then returns null for
// it, and it still has to be freed.
std::unique_ptr<GcodeModel> takeGcodeModel(GcodeId* id) {
    return isLiveHandle(id) ? std::move(id->model) : nullptr;
}

} // namespace graph
