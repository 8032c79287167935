#pragma once

#include "scene/SceneMode.h"
#include "scene/ViewType.h"
#include "scene/interface/Handles.h"

class QImage;

namespace graph {

// View, camera, picking, display flags, scene mode and image capture of the 3D scene.
class SceneManager {
public:
    virtual ~SceneManager() = default;

    // Sets the scene up for a build volume of x by y by z millimetres; false when it cannot
    // (a volume without size), or can only draw without the shader programs.
    virtual bool initialize(float x, float y, float z) = 0;
    virtual void uninitialize() = 0;
    virtual bool setBuildVolume(float x, float y, float z) = 0;
    virtual bool setSceneMode(const SceneMode* mode, bool perModeUndo) = 0;
    virtual SceneMode getSceneMode() = 0;
    virtual void drawScene() = 0;
    virtual void setViewport(int x, int y, int width, int height) = 0;
    virtual void setView(const ViewType* view) = 0;
    virtual void rotateViewAroundZ(float angle) = 0;
    virtual void rotateViewAroundScreenX(float angle) = 0;
    virtual void rotateViewAroundY(float angle) = 0;
    virtual void panView(float x0, float y0, float x1, float y1) = 0;
    virtual bool zoomView(float factor) = 0;
    virtual bool zoomViewAt(float x, float y, float factor) = 0;
    virtual bool setShowOutline(bool show) = 0;
    virtual bool setShowOverhang(bool show) = 0;
    virtual void setPickFlags(const int* flags) = 0;
    virtual bool pickAt(bool* changed, int x, int y, bool hoverOnly) = 0;
    virtual bool pickAll(bool* changed) = 0;
    virtual bool unpickAll() = 0;
    virtual bool unpickAllSupports() = 0;
    virtual int reservedScene22() = 0;
    // Takes the handle's preview over with takeGcodeModel (see GcodeId for who owns what).
    virtual void setGcodeModel(GcodeId* id) = 0;
    virtual void clearGcodeModel() = 0;
    virtual int hideAllModels() = 0;
    virtual int showAllModels() = 0;
    virtual int getModelCount() = 0;
    virtual bool captureImage(QImage* out, int width, int height) = 0;
    virtual bool isModelInBuildVolume(MeshId* id) = 0;
    virtual bool isModelOnPlatform(MeshId* id) = 0;
    virtual void setSnapMode(bool snap) = 0;
    virtual bool pickSurface(float x, float y) = 0;
};

} // namespace graph
