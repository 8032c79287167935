/*
 * Declares the pure abstract interface for getting models and G-code in and out of the program. A
 * load yields a handle, the handle is what the later queries, saves and extruder changes take, and
 * a release ends its record in the manager. The saves come in two forms: one takes an explicit
 * list of handles, the other works on the scene itself and can be narrowed to the picked models.
 * Long operations take a progress callback together with a user pointer.
 */
#pragma once

#include "geometry/Progress.h"
#include "scene/interface/Handles.h"

#include <QString>
#include <QStringList>
#include <vector>

// A forward declaration is enough because the interface uses the type only through pointers and
// references to vectors; code that builds or reads such a vector needs the full definition.
struct MeshInstance;

namespace graph {

// Loading, saving, exporting and querying models and the G-code preview. Handles made by the
// loads stay recorded in the manager that made them until released or until it is destroyed.
class ModelManager {
public:
    virtual ~ModelManager() = default;

    virtual MeshId* loadModel(const QString& path, ProgressCallback callback, void* user) = 0;
    virtual GcodeId* loadGcode(const QString& path, ProgressCallback callback, void* user) = 0;
    // Takes mesh instances directly, so unlike the saves below it needs no handles.
    virtual int saveMeshes(const QString& path, const std::vector<MeshInstance>& instances,
                           bool binary, ProgressCallback callback, void* user) = 0;
    virtual int saveModels(const QString& path, const std::vector<MeshId*>& ids, bool binary,
                           ProgressCallback callback, void* user) = 0;
    virtual int saveSceneModels(const QString& path, bool pickedOnly, bool binary,
                                ProgressCallback callback, void* user) = 0;
    virtual int saveModelMeshes(const QString& path, const std::vector<MeshId*>& ids, bool binary,
                                ProgressCallback callback, void* user) = 0;
    virtual int saveSceneModelMeshes(const QString& path, bool pickedOnly, bool binary,
                                     ProgressCallback callback, void* user) = 0;
    virtual int saveSupportMeshes(const QString& path, const std::vector<MeshId*>& ids, bool binary,
                                  ProgressCallback callback, void* user) = 0;
    virtual int saveSceneSupportMeshes(const QString& path, bool pickedOnly, bool binary,
                                       ProgressCallback callback, void* user) = 0;
    virtual int saveModelsPressed(const QString& path, const std::vector<MeshId*>& ids,
                                  float height, bool binary, ProgressCallback callback,
                                  void* user) = 0;
    virtual int getModelMesh(MeshInstance* out, MeshId* id) = 0;
    // The segments of the model's supports, each a closed solid.
    virtual int getSupportMeshes(std::vector<MeshInstance>* out, MeshId* id) = 0;
    // Each kind of handle has its own release, matching the load that made it.
    virtual void releaseMeshId(MeshId* id) = 0;
    virtual void releaseGcodeId(GcodeId* id) = 0;
    virtual int removeModel(MeshId* id) = 0;
    virtual int getExtruder(MeshId* id) = 0;
    virtual bool setExtruder(MeshId* id, const int* extruder) = 0;
    virtual void getModelIds(std::vector<MeshId*>* out, const int* extruder) = 0;
    virtual bool isExtruderUsed(const int* extruder) = 0;
    virtual int getLayerCount() = 0;
    virtual int getCurrentLayer() = 0;
    virtual void setCurrentLayer(int layer) = 0;
    virtual float getPrintTime() = 0;
    virtual float getMaterial(const int* extruderCode) = 0;
    // The output for material 2 comes before the one for material 1. Both are float pointers, so
    // swapped arguments would still compile.
    virtual int getGcodeInfo(const QString& path, float* minutes, float* material2,
                             float* material1) = 0;
    virtual QStringList getModelSuffixes() = 0;
    virtual QStringList getGcodeSuffixes() = 0;
    virtual QStringList getGxSuffixes() = 0;
    virtual QString getFileName() = 0;
    virtual bool hasModelErrors(MeshId* id) = 0;
    virtual int getSupportCount(MeshId* id) = 0;
};

} // namespace graph
