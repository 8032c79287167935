#pragma once

#include "geometry/BoundingBox.h"
#include "geometry/Matrix4.h"
#include "geometry/Triangle.h"
#include "geometry/Vec3.h"
#include "scene/PickResult.h"
#include "scene/PickedFacet.h"
#include "scene/SceneMode.h"
#include "scene/ViewType.h"

#include <QImage>
#include <QSharedPointer>
#include <memory>
#include <vector>

class BaseFrame;
class Camera;
class FaceModel;
class GcodeModel;
class Light;
class Manipulator;
class SupportNode;
class ViewMapping;

// The frame in which Scene::rotate turns the view: about an axis fixed in the scene, or
// about one fixed in the view.
enum class RotateSpace : int {
    Scene = 0,
    View = 1,
};

// Everything the 3D view shows: the placed models, the G-code preview, camera, light and
// build platform, the view transform, the mode and the picked facet. Scene coordinates are
// millimetres with z up and the platform top at z = 0; window points are OpenGL window
// coordinates (pixels, y upwards from the viewport's lower edge).
//
// Camera, light and platform exist only between SceneManager::initialize and uninitialize;
// every operation that needs them does nothing (or answers a neutral value) without them.
class Scene {
public:
    static Scene* instance();

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Contents.
    // Adds a model at the end; a null model or one already in the scene is refused (false).
    bool addModel(const QSharedPointer<FaceModel>& model);
    void removeModel(const QSharedPointer<FaceModel>& model);
    void clearModels();
    bool containsModel(const FaceModel* model) const;
    const std::vector<QSharedPointer<FaceModel>>& models() const { return models_; }
    int modelCount() const { return static_cast<int>(models_.size()); }
    // Drops camera, light and platform and empties the model list.
    void release();

    // The scene owns what it is given and deletes what it held before.
    void setCamera(std::unique_ptr<Camera> camera);
    void setLight(std::unique_ptr<Light> light);
    void setBaseFrame(std::unique_ptr<BaseFrame> baseFrame);
    Camera* camera() const { return camera_.get(); }
    Light* light() const { return light_.get(); }
    BaseFrame* baseFrame() const { return baseFrame_.get(); }

    // The scene owns the preview it is given and deletes the one it held before.
    void setGcodeModel(std::unique_ptr<GcodeModel> model);
    // Deletes the preview, if any; always true.
    bool clearGcodeModel();
    GcodeModel* gcodeModel() const { return gcodeModel_.get(); }

    // Hide or show every model and return the model count.
    int hideAllModels();
    int showAllModels();
    void setShowOutline(bool show);
    void setShowOverhang(bool show);
    bool showOutline() const { return showOutline_; }
    bool showOverhang() const { return showOverhang_; }

    // Stores the mode and the per-mode undo flag unless the mode is current already.
    void setMode(SceneMode mode, bool perModeUndo);
    SceneMode mode() const { return mode_; }
    bool perModeUndo() const { return perModeUndo_; }

    void setSnapMode(bool on);
    void setFacetVisible(bool visible);
    void setPickedFacet(const Triangle& triangle, const QSharedPointer<FaceModel>& model);
    const PickedFacet& pickedFacet() const { return pickedFacet_; }

    void setPreviewSupport(const QSharedPointer<SupportNode>& support);
    const QSharedPointer<SupportNode>& previewSupport() const { return previewSupport_; }

    // The move, rotate or scale handles drawn in model editing, owned by their editor; null
    // for none. The manipulator learns which scene it serves, or that it serves none now.
    void setManipulator(Manipulator* manipulator);
    Manipulator* manipulator() const { return manipulator_; }

    bool isModified() const;
    void setModified(bool modified);
    void requestRedraw() { needsRedraw_ = true; }
    bool needsRedraw() const { return needsRedraw_; }
    void markBoxDirty() { sceneBoxDirty_ = true; }
    // Union of the models' world boxes.
    BoundingBox sceneBox();

    // View.
    void setViewport(int x, int y, int width, int height);
    int viewportWidth() const { return viewportWidth_; }
    int viewportHeight() const { return viewportHeight_; }
    void setTarget(const Vec3& target);
    void setPan(const Vec3& pan);
    void addPan(const Vec3& delta);
    const Vec3& target() const { return target_; }
    const Vec3& pan() const { return pan_; }
    // Replaces the rotation by the Euler angles (degrees) about the origin.
    void setRotation(float a, float b, float c);
    // Turns the view by Euler angles (degrees) about an axis through centre.
    void rotate(const Vec3& angles, const Vec3& centre, RotateSpace space);
    // An absolute zoom about centre; factors below 0.2 (or not a number) become 0.2.
    void setZoom(float factor, const Vec3& centre);
    // Zooms by factor about centre unless that takes the platform too far from the eye.
    bool zoom(float factor, const Vec3& centre);
    const Matrix4& zoomMatrix() const { return zoom_; }
    void setView(ViewType type);
    // T(target + pan) x zoom x rotation.
    const Matrix4& viewMatrix();
    // The camera's look-at matrix times the view matrix (the view matrix without a camera).
    Matrix4 modelviewMatrix();

    // Drawing, picking and conversions; they need the view's OpenGL context to be current.
    void render();
    // The nearest model (or support column) under the window point; of two at the same
    // distance the one added first wins.
    bool pickModel(PickResult& result, const float point[2]);
    bool pickSupport(PickResult& result, const float point[2]);
    // The view's mapping of scene points to window points: camera x view matrix with the
    // current projection and viewport.
    ViewMapping viewMapping();
    // Window x, y and depth of a scene point.
    Vec3 projectPoint(const Vec3& p);
    // Scene point of a window point and depth.
    Vec3 unproject(int x, int y, float depth);
    // The point under a window point in the frame the view transform maps into (the camera
    // alone), at the depth of the view's origin.
    Vec3 windowToView(int x, int y);
    // The point where the ray through the window point meets the plane z = h (the far
    // point of the ray when it does not), optionally held on the platform; out[3] is its
    // distance from the near point.
    void windowToPlane(float out[4], const float point[2], float h, bool clamp);
    // The same through a given mapping.
    void windowToPlane(const ViewMapping& view, float out[4], const float point[2], float h,
                       bool clamp);
    // All models seen from a fixed direction, w x h pixels; a null image without models.
    QImage captureImage(int width, int height);

    // A null model asks about every model of the scene.
    bool isModelInBuildVolume(const QSharedPointer<FaceModel>& model);
    bool isModelOnPlatform(const QSharedPointer<FaceModel>& model);

private:
    Scene();
    ~Scene();

    void beginFrame();
    void loadCameraMatrix() const;
    void applyLight() const;
    void applyEnables() const;
    void updateFarPlane();
    void applyProjection() const;
    void drawSupports();
    // A FaceModel's pick of its surface or of its support columns.
    using ModelPick = bool (FaceModel::*)(PickResult*, const float*, const Matrix4&) const;
    // The nearest hit of pick over all models; earlier models win ties.
    bool pickNearest(PickResult& result, const float point[2], ModelPick pick);
    bool isZoomAllowed(const Matrix4& candidate) const;
    Matrix4 captureMatrix();

    bool modified_ = false;
    bool needsRedraw_ = false;
    bool showOutline_ = false;
    bool showOverhang_ = false;
    int viewportWidth_ = 800;
    int viewportHeight_ = 600;
    Vec3 target_;
    Vec3 pan_;
    std::unique_ptr<Camera> camera_;
    std::unique_ptr<BaseFrame> baseFrame_;
    std::unique_ptr<Light> light_;
    std::vector<QSharedPointer<FaceModel>> models_;
    std::unique_ptr<GcodeModel> gcodeModel_;
    BoundingBox sceneBox_;
    bool sceneBoxDirty_ = false;
    Matrix4 rotation_;
    Matrix4 zoom_;
    Matrix4 view_;
    bool viewDirty_ = false;
    Manipulator* manipulator_ = nullptr;
    SceneMode mode_ = SceneMode::ModelEdit;
    bool perModeUndo_ = true;
    QSharedPointer<SupportNode> previewSupport_;
    bool snapMode_ = false;
    PickedFacet pickedFacet_;
};
