#pragma once

#include <QSharedPointer>
#include <QString>
#include <memory>
#include <vector>

class FaceModel;
class GcodeModel;

namespace graph {

// Handles are small heap records that cross the manager interfaces and the queued signals of
// the application core. Every record made is entered in a process-wide table of live handles
// together with the manager that recorded it (none for unrecorded ones); every operation looks
// a handle up in that table before reading it, so a released or foreign pointer is refused
// instead of being dereferenced. The table is also the managers' only list of their records.

// A placed model. The record does not own the model: the model is shared through the
// ModelRegistry and the scene, and the record resolves to it only while it is registered.
struct MeshId {
    FaceModel* model = nullptr;
};

// A loaded G-code preview. The record owns its GcodeModel until the scene takes it
// (takeGcodeModel, called by the scene manager's setGcodeModel); from then on the scene owns
// it and deletes it when its preview is cleared or replaced, and the record holds null.
// Freeing a record that still holds its preview (one never shown) deletes the preview.
struct GcodeId {
    std::unique_ptr<GcodeModel> model;
    explicit GcodeId(std::unique_ptr<GcodeModel> preview);
    ~GcodeId();
};

// The models read from a project file, with the path of that file; the record owns the list.
using ProjectModels = std::vector<QSharedPointer<FaceModel>>;
struct ProjectId {
    std::unique_ptr<ProjectModels> models;
    QString path;
};

// Makes a live handle. recorder names the manager whose records it joins (null: none).
MeshId* newMeshId(FaceModel* model, const void* recorder);
GcodeId* newGcodeId(std::unique_ptr<GcodeModel> preview, const void* recorder);
ProjectId* newProjectId(std::unique_ptr<ProjectModels> models, const QString& path,
                        const void* recorder);

// Whether the pointer is a live handle record; isRecordedBy also asks that the given manager
// recorded it.
bool isLiveHandle(const void* handle);
bool isRecordedBy(const void* handle, const void* recorder);

// Frees a live record (and what it owns, see above); false, with nothing freed, for null or a
// pointer that is not a live handle.
bool freeHandle(MeshId* id);
bool freeHandle(GcodeId* id);
bool freeHandle(ProjectId* id);
// Frees every record that recorder made (a manager going away).
void freeHandlesOf(const void* recorder);
// The live MeshId that recorder made for model; null when it made none.
MeshId* recordedMeshId(const FaceModel* model, const void* recorder);

// The object a live handle holds; null for a null, released or unknown handle. The preview is
// only lent (read-only): the scene takes ownership with takeGcodeModel.
FaceModel* idObject(const MeshId* id);
const GcodeModel* idObject(const GcodeId* id);

// Hands the handle's preview over to the caller (the scene): null when the handle is not
// live or its preview was already taken. The record stays live, holding null.
std::unique_ptr<GcodeModel> takeGcodeModel(GcodeId* id);

} // namespace graph
