#pragma once

#include "interface/EditManager.h"
#include "scene/Command.h"
#include "scene/DuplicatePlacer.h"
#include "scene/EditCommand.h"
#include "scene/Manipulator.h"
#include "scene/PickResult.h"

#include <functional>
#include <memory>

namespace graph {

// Turns the user's edits of the scene into commands on the scene's command history. It owns
// no scene data: the models, the pick set, the history and the support templates are the
// process-wide ones. Every slot runs on the user-interface thread except the three support
// generations, which a job runs on the task thread: they build the command there and push it
// on the thread that owns the application (at once when that is the caller's).
class EditManagerImpl : public EditManager {
public:
    EditManagerImpl();
    ~EditManagerImpl() override;
    EditManagerImpl(const EditManagerImpl&) = delete;
    EditManagerImpl& operator=(const EditManagerImpl&) = delete;

    bool addModel(MeshId* id) override;
    bool deleteModel(MeshId* id) override;
    bool centerModel(MeshId* id) override;
    bool centerAndPlatformModel(MeshId* id) override;
    bool duplicatePickedModel() override;
    bool deletePickedModel() override;
    bool movePickedModel(float x, float y, float z) override;
    bool rotatePickedModel(float axisX, float axisY, float axisZ, float angle) override;
    bool platformPickedModel() override;
    bool centerPickedModel() override;
    bool maximizePickedModel(bool keepRatio, float margin) override;
    bool scalePickedModel(float x, float y, float z) override;
    bool resetPickedModelPos() override;
    bool resetPickedModelRotation() override;
    bool resetPickedModelSize() override;
    bool setPickedModelExtruder(const int* extruder) override;
    bool resetPickedModelExtruder() override;
    void setEditTool(const int* tool) override;
    int getEditTool() override;
    void beginDrag(int x, int y) override;
    void dragTo(int x, int y, int flags) override;
    void getSceneLabels(SceneLabel* x, SceneLabel* y, SceneLabel* z) override;
    void endDrag() override;
    bool canUndo() override;
    bool canRedo() override;
    bool undo() override;
    bool redo() override;
    int getPickedModelCount() override;
    int getPickedModelSize(float* x, float* y, float* z) override;
    int getPickedModelPos(float* x, float* y, float* z) override;
    int getPickedSupportCount() override;
    bool generateSupports(const std::vector<MeshId*>& ids, const SupportParam* param,
                          ProgressCallback callback, void* user,
                          const std::atomic<bool>* abortFlag = nullptr) override;
    bool generateModelSupports(MeshId* id, const SupportParam* param, ProgressCallback callback,
                               void* user) override;
    bool generatePickedSupports(const SupportParam* param, ProgressCallback callback,
                                void* user) override;
    void enableSupportAdding() override;
    void disableSupportAdding() override;
    bool beginSupport(int x, int y) override;
    bool dragSupport(int x, int y, const SupportParam* param) override;
    bool endSupport(int x, int y, const SupportParam* param) override;
    bool removeSupport(int x, int y) override;
    bool reservedEdit41(int32_t a, int32_t b, int32_t c) override;
    bool reservedEdit42(int32_t a, int32_t b) override;
    bool reservedEdit43() override;
    bool hasPickedSupport(int unused) override;
    bool clearPickedSupports(bool undoable) override;
    bool clearSupports(const std::vector<MeshId*>& ids, bool undoable) override;
    bool clearModelSupports(MeshId* id, bool undoable) override;
    bool snapSurface(float x, float y) override;

    const Manipulator& manipulator() const { return manipulator_; }

private:
    // Pushes a command for the one model of the handle into the model-editing history.
    bool pushForModel(MeshId* id, const std::function<std::unique_ptr<Command>(ModelList)>& make);
    // Pushes a command built from the selection; false, with nothing built, unless models are
    // picked in model editing. Forgets the placer's selection after the push.
    bool pushForPicked(const std::function<std::unique_ptr<Command>(ModelList)>& make);
    bool generate(const ModelList& models, const SupportParam* param, ProgressCallback callback,
                  void* user, const std::atomic<bool>* abortFlag = nullptr);
    bool clearModels(const ModelList& models, bool undoable);
    // The nearest of model, column and platform under the window point; always found.
    void pickSupportSurface(PickResult& result, int x, int y);

    bool dragging_ = false;
    bool supportAdding_ = true;
    Manipulator manipulator_;
    int pressX_ = 0;
    int pressY_ = 0;
    DuplicatePlacer placer_;
    PickResult supportStart_;
    // beginSupport has set supportStart_ and no endSupport has used it yet.
    bool supportStarted_ = false;
};

} // namespace graph
