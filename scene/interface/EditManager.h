/*
 * Declares the abstract interface through which callers change models and supports, ask about the
 * pick and step through the history. Some calls name their models by MeshId handles, others act on
 * what is picked, and the dragging and support tools take integer x and y positions. Support
 * generation takes its settings as a SupportParam and a progress callback with a user pointer.
 */
#pragma once

#include "geometry/Progress.h"
#include "scene/interface/Handles.h"

#include <atomic>
#include <cstdint>
#include <vector>

// Used here through pointers alone, so declarations are enough; code that fills one in must
// include its definition.
struct SceneLabel;
struct SupportParam;

namespace graph {

// Every undoable edit of models and supports, undo and redo, support editing and generation.
class EditManager {
public:
    // Makes the class polymorphic, which the dynamic_cast in ManagerFactory's destroy relies on,
    // and lets an implementation be deleted through this interface.
    virtual ~EditManager() = default;

    // The id is a handle record, not the model: the record does not own the model it points to.
    virtual bool addModel(MeshId* id) = 0;
    virtual bool deleteModel(MeshId* id) = 0;
    virtual bool centerModel(MeshId* id) = 0;
    virtual bool centerAndPlatformModel(MeshId* id) = 0;
    virtual bool duplicatePickedModel() = 0;
    virtual bool deletePickedModel() = 0;
    virtual bool movePickedModel(float x, float y, float z) = 0;
    virtual bool rotatePickedModel(float axisX, float axisY, float axisZ, float angle) = 0;
    virtual bool platformPickedModel() = 0;
    virtual bool centerPickedModel() = 0;
    virtual bool maximizePickedModel(bool keepRatio, float margin) = 0;
    virtual bool scalePickedModel(float x, float y, float z) = 0;
    virtual bool resetPickedModelPos() = 0;
    virtual bool resetPickedModelRotation() = 0;
    virtual bool resetPickedModelSize() = 0;
    virtual bool setPickedModelExtruder(const int* extruder) = 0;
    virtual bool resetPickedModelExtruder() = 0;
    virtual void setEditTool(const int* tool) = 0;
    virtual int getEditTool() = 0;
    virtual void beginDrag(int x, int y) = 0;
    virtual void dragTo(int x, int y, int flags) = 0;
    virtual void getSceneLabels(SceneLabel* x, SceneLabel* y, SceneLabel* z) = 0;
    virtual void endDrag() = 0;
    virtual bool canUndo() = 0;
    virtual bool canRedo() = 0;
    virtual bool undo() = 0;
    virtual bool redo() = 0;
    virtual int getPickedModelCount() = 0;
    virtual int getPickedModelSize(float* x, float* y, float* z) = 0;
    virtual int getPickedModelPos(float* x, float* y, float* z) = 0;
    virtual int getPickedSupportCount() = 0;
    // abortFlag, when given, may be set by another thread to stop the generation; a stopped
    // generation returns false and changes nothing.
    virtual bool generateSupports(const std::vector<MeshId*>& ids, const SupportParam* param,
                                  ProgressCallback callback, void* user,
                                  const std::atomic<bool>* abortFlag = nullptr) = 0;
    // Takes one handle and, like generatePickedSupports, no abort flag; generateSupports is the
    // variant that accepts one.
    virtual bool generateModelSupports(MeshId* id, const SupportParam* param,
                                       ProgressCallback callback, void* user) = 0;
    virtual bool generatePickedSupports(const SupportParam* param, ProgressCallback callback,
                                        void* user) = 0;
    virtual void enableSupportAdding() = 0;
    virtual void disableSupportAdding() = 0;
    virtual bool beginSupport(int x, int y) = 0;
    virtual bool dragSupport(int x, int y, const SupportParam* param) = 0;
    virtual bool endSupport(int x, int y, const SupportParam* param) = 0;
    virtual bool removeSupport(int x, int y) = 0;
    // Pure virtual like their neighbours, so an implementation must define these three before it
    // can be instantiated. Virtual slots commonly follow declaration order, so callers and
    // implementations must be built against the same order.
    virtual bool reservedEdit41(int32_t a, int32_t b, int32_t c) = 0;
    virtual bool reservedEdit42(int32_t a, int32_t b) = 0;
    virtual bool reservedEdit43() = 0;
    virtual bool hasPickedSupport(int unused) = 0;
    // The undoable argument has no default in the three clearing calls, so each call site has to
    // decide.
    virtual bool clearPickedSupports(bool undoable) = 0;
    virtual bool clearSupports(const std::vector<MeshId*>& ids, bool undoable) = 0;
    virtual bool clearModelSupports(MeshId* id, bool undoable) = 0;
    virtual bool snapSurface(float x, float y) = 0;
};

} // namespace graph
