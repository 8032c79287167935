#pragma once

#include "interface/ModelManager.h"

#include <QSharedPointer>
#include <string>

class FaceModel;

namespace graph {

// The model manager. It keeps only its last loaded file name; the handles its loads made are
// recorded under it in the live-handle table, models live in the ModelRegistry and the Scene,
// the preview in its GcodeId until the scene takes it. A handle is looked up in the table
// before it is read, so a released or unknown one is refused.
class ModelManagerImpl : public ModelManager {
public:
    ModelManagerImpl() = default;
    // Frees the handle records this manager made in its loads (and a preview that no scene
    // took); the models stay in the scene and the registry.
    ~ModelManagerImpl() override;
    ModelManagerImpl(const ModelManagerImpl&) = delete;
    ModelManagerImpl& operator=(const ModelManagerImpl&) = delete;

    MeshId* loadModel(const QString& path, ProgressCallback callback, void* user) override;
    GcodeId* loadGcode(const QString& path, ProgressCallback callback, void* user) override;
    int saveMeshes(const QString& path, const std::vector<MeshInstance>& instances, bool binary,
                   ProgressCallback callback, void* user) override;
    int saveModels(const QString& path, const std::vector<MeshId*>& ids, bool binary,
                   ProgressCallback callback, void* user) override;
    int saveSceneModels(const QString& path, bool pickedOnly, bool binary,
                        ProgressCallback callback, void* user) override;
    int saveModelMeshes(const QString& path, const std::vector<MeshId*>& ids, bool binary,
                        ProgressCallback callback, void* user) override;
    int saveSceneModelMeshes(const QString& path, bool pickedOnly, bool binary,
                             ProgressCallback callback, void* user) override;
    int saveSupportMeshes(const QString& path, const std::vector<MeshId*>& ids, bool binary,
                          ProgressCallback callback, void* user) override;
    int saveSceneSupportMeshes(const QString& path, bool pickedOnly, bool binary,
                               ProgressCallback callback, void* user) override;
    int saveModelsPressed(const QString& path, const std::vector<MeshId*>& ids, float height,
                          bool binary, ProgressCallback callback, void* user) override;
    int getModelMesh(MeshInstance* out, MeshId* id) override;
    int getSupportMeshes(std::vector<MeshInstance>* out, MeshId* id) override;
    void releaseMeshId(MeshId* id) override;
    void releaseGcodeId(GcodeId* id) override;
    int removeModel(MeshId* id) override;
    int getExtruder(MeshId* id) override;
    bool setExtruder(MeshId* id, const int* extruder) override;
    void getModelIds(std::vector<MeshId*>* out, const int* extruder) override;
    bool isExtruderUsed(const int* extruder) override;
    int getLayerCount() override;
    int getCurrentLayer() override;
    void setCurrentLayer(int layer) override;
    float getPrintTime() override;
    float getMaterial(const int* extruderCode) override;
    int getGcodeInfo(const QString& path, float* minutes, float* material2,
                     float* material1) override;
    QStringList getModelSuffixes() override;
    QStringList getGcodeSuffixes() override;
    QStringList getGxSuffixes() override;
    QString getFileName() override;
    bool hasModelErrors(MeshId* id) override;
    int getSupportCount(MeshId* id) override;

    // What the content modes of saveModelList write.
    enum Content { ModelsOnly = 0, SupportsOnly = 1, ModelsAndSupports = 2 };

private:
    // Writes the instances to path (STL or OBJ); a registered mesh of that name goes stale.
    int saveInstances(const std::string& path, const std::vector<MeshInstance>& instances,
                      bool binary, ProgressCallback callback, void* user);
    int saveModelList(const QString& path, const std::vector<QSharedPointer<FaceModel>>& models,
                      bool binary, Content content, ProgressCallback callback, void* user);
    int saveIds(const QString& path, const std::vector<MeshId*>& ids, bool binary, Content content,
                ProgressCallback callback, void* user);
    int saveScene(const QString& path, bool pickedOnly, bool binary, Content content,
                  ProgressCallback callback, void* user);
    // Marks the registered mesh named by path stale, so that its next load reads the file;
    // false (with a message) when the path's type is no model file type.
    static bool prepareSaveTarget(const std::string& nativePath);

    QString fileName;
};

} // namespace graph
