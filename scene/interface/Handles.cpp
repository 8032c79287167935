/*
 * Makes, looks up and frees the handle records, with one process-wide table as the authority on
 * which pointers are live. A record enters the table as it is made, and lookups by pointer test
 * the address against the table before reading through it. Freeing takes the entry out first and
 * deletes the record afterwards. Records are grouped by recorder, so a manager's handles can be
 * freed together.
 */
#include "scene/interface/Handles.h"

#include "scene/GcodeModel.h"

#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace graph {

namespace {

// Restores the type behind the untyped pointer so that the right destructor runs. The address of
// each instantiation also serves as the record's type tag in findMeshId.
template <class Id> void deleteRecord(const void* handle) {
    delete static_cast<const Id*>(handle);
}

using Deleter = void (*)(const void*);

// Live handle records, each with the manager that recorded it (null: none) and the deleter of
// its type. Loads on the task thread and queries on the user-interface thread may meet here,
// hence the lock; records are deleted outside it.
class HandleTable {
public:
    // A function-local static is initialised once even when several threads arrive together.
    static HandleTable& instance() {
        static HandleTable table;
        return table;
    }
    void add(const void* handle, const void* recorder, Deleter deleter) {
        std::lock_guard<std::mutex> lock(mutex_);
        live_[handle] = {recorder, deleter};
    }
    bool contains(const void* handle) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return handle && live_.count(handle) != 0;
    }
    bool recordedBy(const void* handle, const void* recorder) const {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = live_.find(handle);
        return it != live_.end() && it->second.recorder == recorder;
    }
    bool remove(const void* handle) {
        std::lock_guard<std::mutex> lock(mutex_);
        return handle && live_.erase(handle) != 0;
    }
    // Takes the records of recorder out of the table and hands back their deleters.
    std::vector<std::pair<const void*, Deleter>> removeAllOf(const void* recorder) {
        std::vector<std::pair<const void*, Deleter>> removed;
        std::lock_guard<std::mutex> lock(mutex_);
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns and
        // steps forward itself only past entries it keeps.
        for (auto it = live_.begin(); it != live_.end();) {
            if (it->second.recorder == recorder) {
                removed.emplace_back(it->first, it->second.deleter);
                it = live_.erase(it);
            } else {
                ++it;
            }
        }
        return removed;
    }
    MeshId* findMeshId(const FaceModel* model, const void* recorder) const {
        std::lock_guard<std::mutex> lock(mutex_);
        // A linear search, as the table is keyed by handle and not by model. The deleter is
        // compared before the cast because the table also holds GcodeId and ProjectId records,
        // which must not be read as a MeshId.
        for (const auto& [handle, entry] : live_) {
            if (entry.recorder == recorder && entry.deleter == &deleteRecord<MeshId> &&
                static_cast<const MeshId*>(handle)->model == model)
                return const_cast<MeshId*>(static_cast<const MeshId*>(handle));
        }
        return nullptr;
    }

private:
    struct Entry {
        const void* recorder;
        Deleter deleter;
    };
    // Mutable so that the const queries can lock it too.
    mutable std::mutex mutex_;
    std::unordered_map<const void*, Entry> live_;
};

template <class Id> Id* enter(std::unique_ptr<Id> id, const void* recorder) {
    // The unique_ptr gives up the record only after the table has it, so if add throws, the record
    // is still freed.
    HandleTable::instance().add(id.get(), recorder, &deleteRecord<Id>);
    return id.release();
}

template <class Id> bool release(Id* id) {
    // The successful removal decides who deletes: of two calls with the same live pointer, one
    // gets true and the other returns without touching the record.
    if (!HandleTable::instance().remove(id))
        return false;
    delete id;
    return true;
}

} // namespace

// The constructor and destructor are defined here because the unique_ptr needs the complete
// GcodeModel to delete it, and the header only declares that class.
GcodeId::GcodeId(std::unique_ptr<GcodeModel> preview) : model(std::move(preview)) {}
GcodeId::~GcodeId() = default;

MeshId* newMeshId(FaceModel* model, const void* recorder) {
    auto id = std::make_unique<MeshId>();
    id->model = model;
    return enter(std::move(id), recorder);
}

GcodeId* newGcodeId(std::unique_ptr<GcodeModel> preview, const void* recorder) {
    return enter(std::make_unique<GcodeId>(std::move(preview)), recorder);
}

ProjectId* newProjectId(std::unique_ptr<ProjectModels> models, const QString& path,
                        const void* recorder) {
    auto id = std::make_unique<ProjectId>();
    id->models = std::move(models);
    id->path = path;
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

void freeHandlesOf(const void* recorder) {
    // The table's lock is already released when the deleters run, so a destructor that came back
    // to the table would not deadlock on the non-recursive mutex.
    for (const auto& [handle, deleter] : HandleTable::instance().removeAllOf(recorder))
        deleter(handle);
}

MeshId* recordedMeshId(const FaceModel* model, const void* recorder) {
    return HandleTable::instance().findMeshId(model, recorder);
}

FaceModel* idObject(const MeshId* id) {
    return isLiveHandle(id) ? id->model : nullptr;
}

const GcodeModel* idObject(const GcodeId* id) {
    return isLiveHandle(id) ? id->model.get() : nullptr;
}

std::unique_ptr<GcodeModel> takeGcodeModel(GcodeId* id) {
    return isLiveHandle(id) ? std::move(id->model) : nullptr;
}

} // namespace graph
