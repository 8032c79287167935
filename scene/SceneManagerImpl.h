#pragma once

#include "interface/SceneManager.h"

#include <cstdint>
#include <vector>

#include "geometry/Vec3.h"

namespace graph {

// The scene manager: the door through which the application drives the 3D view. It keeps
// almost no state of its own and works on the Scene, PickSet, FloorShaders and command
// history singletons.
//
// initialize needs a current OpenGL context. When any step fails (camera, light, platform or
// shaders), it says so on standard output and returns false. Failed shaders still leave the
// manager initialised: the view draws without the grid's fade and the platform marking. A
// refused build volume replaces nothing: an earlier set-up goes on as it was, and without one
// the manager stays uninitialised; every call that draws, picks or converts window points
// then does nothing and reports nothing done.
class SceneManagerImpl : public SceneManager {
public:
    SceneManagerImpl() = default;
    ~SceneManagerImpl() override = default;
    SceneManagerImpl(const SceneManagerImpl&) = delete;
    SceneManagerImpl& operator=(const SceneManagerImpl&) = delete;

    bool initialize(float x, float y, float z) override;
    void uninitialize() override;
    bool setBuildVolume(float x, float y, float z) override;
    bool setSceneMode(const SceneMode* mode, bool perModeUndo) override;
    SceneMode getSceneMode() override;
    void drawScene() override;
    void setViewport(int x, int y, int width, int height) override;
    void setView(const ViewType* view) override;
    void rotateViewAroundZ(float angle) override;
    void rotateViewAroundScreenX(float angle) override;
    void rotateViewAroundY(float angle) override;
    void panView(float x0, float y0, float x1, float y1) override;
    bool zoomView(float factor) override;
    bool zoomViewAt(float x, float y, float factor) override;
    bool setShowOutline(bool show) override;
    bool setShowOverhang(bool show) override;
    void setPickFlags(const int* flags) override;
    bool pickAt(bool* changed, int x, int y, bool hoverOnly) override;
    bool pickAll(bool* changed) override;
    bool unpickAll() override;
    bool unpickAllSupports() override;
    int reservedScene22() override;
    void setGcodeModel(GcodeId* id) override;
    void clearGcodeModel() override;
    int hideAllModels() override;
    int showAllModels() override;
    int getModelCount() override;
    bool captureImage(QImage* out, int width, int height) override;
    bool isModelInBuildVolume(MeshId* id) override;
    bool isModelOnPlatform(MeshId* id) override;
    void setSnapMode(bool snap) override;
    bool pickSurface(float x, float y) override;

    bool isInitialized() const { return initialized; }

private:
    bool setupCamera(float x, float y, float z);
    bool setupLight();
    bool setupBaseFrame(float x, float y, float z);
    bool pickModelsAt(bool* changed, int x, int y, bool hoverOnly);
    bool pickSupportsAt(bool* changed, int x, int y, bool hoverOnly);
    bool pickAllModels(bool* changed);
    bool pickAllSupports(bool* changed);
    // The centre the view turns about: the picked models' box centre, else the origin.
    static Vec3 rotationCentre();

    bool initialized = false;
    // The models' state words, saved while support editing hides the selection.
    std::vector<uint32_t> savedStates;
};

} // namespace graph
