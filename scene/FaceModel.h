#pragma once

#include "geometry/BoundingBox.h"
#include "geometry/Matrix3.h"
#include "geometry/Matrix4.h"
#include "geometry/MeshInstance.h"
#include "geometry/Vec3.h"

#include <QSharedPointer>
#include <cstdint>
#include <memory>
#include <vector>

class Mesh;
class MeshClusters;
class Scene;
class SupportNode;
struct PickResult;

// A model placed on the build plate: a shared mesh, its own transform (set whole) and the
// placement that every move, rotation and scaling multiplies from the left, so that
// world = placement x transform. It also keeps its selection state, its extruder, the roots
// of its support trees and the caches that make picking and drawing cheap.
//
// Placement edits refuse a result that is not finite or no longer invertible (a scale factor
// of 0, a NaN angle, ...): they return false and leave the model as it was.
class FaceModel {
public:
    enum : uint32_t { Hovered = 1, Picked = 2 };
    enum DrawMode : int { DrawNormal = 0, DrawWireframe = 1, DrawOutline = 2 };
    // Extruder values: 1 left, 2 right.
    enum : int { LeftExtruder = 1, RightExtruder = 2 };

    // The placement with the position bookkeeping, so that an edit can be taken back exactly.
    struct PlacementState {
        Matrix4 placement;
        Vec3 position;
    };

    explicit FaceModel(const QSharedPointer<Mesh>& mesh);
    // Copies placement, transform, display settings and extruder; the copy is unselected,
    // unmodified, in no scene, without supports and without an overhang list of its own.
    FaceModel(const FaceModel& other);
    FaceModel& operator=(const FaceModel&) = delete;
    ~FaceModel();

    // A copy as above; null when it cannot be made.
    QSharedPointer<FaceModel> clone() const;

    // Queries.
    QSharedPointer<Mesh> getMesh() const { return mesh_; }
    // placement x transform.
    const Matrix4& getMatrix() const;
    const Matrix4& getTransform() const { return transform_; }
    const Matrix4& getPlacement() const { return placement_; }
    // The box of the mesh vertices in world coordinates.
    const BoundingBox& getBoundingBox() const;
    const Vec3& getPosition() const { return position_; }
    // The rotation of the placement (its linear part is rotation x a symmetric stretch) as
    // axis x angle in degrees.
    Vec3 getRotation() const;
    Vec3 getScale() const;
    // The box of the mesh vertices mapped by frame x world matrix.
    BoundingBox boxInFrame(const Matrix4& frame) const;
    // Roots plus all their descendants.
    int supportCount() const;
    // The model's own flag or that of any root support.
    bool isModified() const;
    // The parts of the transform: translation, axis x angle in degrees, scale.
    Vec3 getTransformPosition() const;
    Vec3 getTransformRotation() const;
    Vec3 getTransformScale() const;

    // Placement edits. Rotations take pivot mode 0 as the centre of the world box and any
    // other mode as the given pivot; scaling takes mode 1 as that centre and any other mode
    // as the given pivot. The edit commands pass these modes with a pivot of their own:
    enum : int { GivenRotationPivot = 1, GivenScalePivot = 2 };
    bool translate(const Vec3& d);
    // Sets the placement's translation; its linear part stays as it is.
    bool moveTo(const Vec3& p);
    bool rotateAbout(const Matrix3& r, int pivotMode, const Vec3& pivot);
    bool rotate(const Vec3& axis, float degrees, int pivotMode, const Vec3& pivot);
    // Makes the placement's rotation the one given (absolute) by turning the whole model, so
    // its shape stays.
    bool setRotation(const Vec3& axis, float degrees, int pivotMode, const Vec3& pivot);
    bool rotateX(float degrees);
    bool rotateY(float degrees);
    bool rotateZ(float degrees);
    bool scaleAbout(const Vec3& f, int pivotMode, const Vec3& pivot);
    // Makes the placement's linear part its rotation times the scale s along the model's own
    // axes (absolute): any stretch or shear that earlier scalings left goes, the turn stays.
    bool setScale(const Vec3& s, int pivotMode, const Vec3& pivot);
    bool scaleUniform(float f, int pivotMode, const Vec3& pivot);
    bool setPlacement(const Matrix4& m);
    PlacementState placementState() const { return {placement_, position_}; }
    bool restorePlacement(const PlacementState& state);
    bool setTransform(const Matrix4& m);

    // Invalidates the world caches, tells the scene and marks the model and its supports
    // modified.
    void markChanged();
    void requestRedraw() const;
    void show();
    void hide();
    bool isVisible() const { return visible_; }
    void setShowOverhang(bool show);
    bool getShowOverhang() const { return showOverhang_; }
    void enableLighting();
    void disableLighting();
    bool isLightingEnabled() const { return lighting_; }
    void setDrawMode(int mode);
    int getDrawMode() const { return drawMode_; }

    uint32_t getState() const { return state_; }
    // Only when the model has none of the bits; the support roots follow.
    void setState(uint32_t bits);
    // Only when the model has some of the bits; the support roots follow.
    void clearState(uint32_t bits);
    void assignState(uint32_t value);

    int getExtruder() const { return extruder_; }
    int getDefaultExtruder() const { return RightExtruder; }
    void setExtruder(int extruder);
    // Goes to the model and every root support.
    void setModified(bool modified);
    bool hasOpenEdges() const { return hasOpenEdges_; }
    void setHasOpenEdges(bool open) { hasOpenEdges_ = open; }

    Scene* getScene() const { return scene_; }
    void setScene(Scene* scene) { scene_ = scene; }

    // Supports.
    const std::vector<QSharedPointer<SupportNode>>& getSupports() const { return supports_; }
    void addSupport(const QSharedPointer<SupportNode>& node);
    // Takes a root out and detaches the node from its owner and from its parent column.
    void removeSupport(const QSharedPointer<SupportNode>& node);
    void clearSupports();
    // Every support segment once, root by root; returns the number of records.
    int collectSupportSegments(std::vector<MeshInstance>* out) const;
    void drawSupports(float value) const;
    // The nearest support segment under the window point; view is camera x view matrix.
    bool pickSupport(PickResult* out, const float point[2], const Matrix4& view) const;

    // Whether the model's surface is under the window point; out gets the hit in world
    // coordinates (the caller fills in the model). out->t is the world distance from the
    // ray's near point, so hits on differently scaled models compare fairly.
    bool pick(PickResult* out, const float point[2], const Matrix4& view) const;

    // Readies the mesh for drawing, the work of a first frame: its faces grouped and, with a
    // context current, compiled. False when nothing was compiled.
    bool prepareDrawing();
    // Drawing, inside the scene's frame with the view's context current.
    void draw();
    void beginDraw() const;
    void applyMatrix() const;
    // The mesh, less the groups of faces that back-face culling would drop (see MeshClusters).
    void drawMesh() const;
    // The model or highlight colour of the extruder, read from the colour table now.
    void setMaterial(bool asColor) const;
    void drawOutlined(const float* rgba) const;
    void drawWireframe() const;
    void drawSteepOverhang();

private:
    // Adopts a new placement unless it is unusable; then marks the model changed.
    bool applyPlacement(const Matrix4& candidate);
    Vec3 pivotPoint(bool useBoxCenter, const Vec3& given) const;
    void drawShaded() const;
    void releaseOverhangList();

    bool visible_ = true;
    bool showOverhang_ = false;
    bool lighting_ = true;
    bool modified_ = false;
    bool hasOpenEdges_ = false;
    uint32_t state_ = 0;
    uint32_t overhangList_ = 0;
    bool overhangDirty_ = true;
    QSharedPointer<Mesh> mesh_;
    int drawMode_ = DrawNormal;
    Matrix4 transform_;
    Vec3 position_;
    mutable bool worldDirty_ = true;
    mutable bool worldBoxDirty_ = true;
    Matrix4 placement_;
    mutable Matrix4 worldMatrix_;
    mutable BoundingBox worldBox_;
    Scene* scene_ = nullptr;
    int extruder_ = RightExtruder;
    std::vector<QSharedPointer<SupportNode>> supports_;
    // The mesh as the model draws it; shared with every model of the same mesh.
    mutable std::shared_ptr<MeshClusters> clusters_;
};

// The faces of mesh that face steeply downwards once their normals are turned by
// normalMatrix: less than 45 degrees from straight down. Faces lying on the mesh's own
// z = 0 plane are left out. Indices in face order.
std::vector<uint32_t> steepOverhangFaces(const Mesh& mesh, const Matrix3& normalMatrix);
