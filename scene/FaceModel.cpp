/*
 * Holds a model's place in the scene, its display flags and its support columns over a shared
 * mesh. The world matrix is placement x transform: edits change the placement through
 * applyPlacement, which refuses unusable matrices, while setTransform replaces the base. Both end
 * in markChanged, which flags the cached matrix and box; getMatrix and getBoundingBox rebuild them
 * when next asked. State bits and the modified flag are passed on to the support roots.
 */
#include "scene/FaceModel.h"

#include "geometry/MathConst.h"
#include "geometry/Mesh.h"
#include "geometry/Transforms.h"
#include "scene/ListOps.h"
#include "scene/MeshPick.h"
#include "scene/PickResult.h"
#include "scene/Scene.h"
#include "scene/StateChange.h"
#include "scene/SupportNode.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace {

// Fills the nine linear entries and leaves the others at their defaults, which must be those of
// the identity for the result to carry no translation.
Matrix4 linearPart(const Matrix3& r) {
    Matrix4 m;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            m[row * 4 + col] = r[row * 3 + col];
    }
    return m;
}

// T(c) x linear x T(-c): the linear map applied about c.
Matrix4 aboutPoint(const Matrix4& linear, const Vec3& c) {
    // The pivot itself stays put: doubling about x = 10 takes a point at 12 to 2, then 4, then 14,
    // and 10 to 0, 0 and 10.
    return Matrix4::translation(c) * linear * Matrix4::translation(-c);
}

// Finite and invertible; anything else would make the model vanish or poison its caches.
bool isUsable(const Matrix4& m) {
    for (int i = 0; i < 16; ++i) {
        if (!std::isfinite(m[i]))
            return false;
    }
    // isnormal turns down zero, denormal, infinite and NaN determinants. A negative one passes, so
    // mirroring is not refused here.
    return std::isnormal(m.upperLeft().determinant());
}

// The rotation of m's linear part, without its stretch: axis x angle in degrees. Unlike the
// rotation of a Gram-Schmidt split it is also the model's true turn when a scale along a world
// axis followed the turn (a sheared linear part).
Matrix3 rotationPart(const Matrix4& m) {
    Matrix3 rotation;
    Matrix3 stretch;
    polarDecompose(m.upperLeft(), rotation, stretch);
    return rotation;
}

// Packs axis and angle into one vector whose length is the angle: a quarter turn about z reads (0,
// 0, 90).
Vec3 rotationOf(const Matrix4& m) {
    Vec3 axis;
    float angle = 0.0f;
    rotationPart(m).toAxisAngle(axis, angle);
    return axis * (angle * math::kRadToDeg);
}

Vec3 scaleOf(const Matrix4& m) {
    Vec3 t;
    Vec3 s;
    Matrix3 r;
    m.decompose(t, s, r);
    return s;
}

// An exact comparison is enough, because a pure move leaves the nine linear entries unchanged.
bool sameLinearPart(const Matrix4& a, const Matrix4& b) {
    return a.upperLeft() == b.upperLeft();
}

// A zero angle is no turn whatever the axis (a reset to an unrotated transform passes a
// zero axis); otherwise the axis must have a direction.
bool axisRotation(const Vec3& axis, float degrees, Matrix3& out) {
    // Set first, so out is valid on each path, including the refusals.
    out = Matrix3::identity();
    if (degrees == 0.0f)
        return true;
    Vec3 unit = axis;
    const float length = unit.normalize();
    // The negated comparison also catches a NaN length, which would slip through length <= 0.
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    out.fromAxisAngle(unit, degrees * math::kDegToRad);
    return true;
}

} // namespace

FaceModel::FaceModel(const QSharedPointer<Mesh>& mesh) : mesh_(mesh) {}

// The copy shares the mesh. Supports, state bits, the scene link and the modified flag are not
// listed, so they start at their defaults. The cached matrix and box are copied together with
// their dirty flags, which keeps each flag true to its cache.
FaceModel::FaceModel(const FaceModel& other)
    : visible_(other.visible_), showOverhang_(other.showOverhang_), lighting_(other.lighting_),
      // The flag describes the shared mesh, so the copy is just as open.
      hasOpenEdges_(other.hasOpenEdges_), mesh_(other.mesh_), drawMode_(other.drawMode_),
      transform_(other.transform_), position_(other.position_), worldDirty_(other.worldDirty_),
      worldBoxDirty_(other.worldBoxDirty_), placement_(other.placement_),
      worldMatrix_(other.worldMatrix_), worldBox_(other.worldBox_), extruder_(other.extruder_),
      clusters_(other.clusters_) {}

FaceModel::~FaceModel() {
    releaseOverhangList();
}

// Failure is reported as a null pointer instead of an exception, so callers must test the result.
QSharedPointer<FaceModel> FaceModel::clone() const {
    try {
        return QSharedPointer<FaceModel>::create(*this);
    } catch (...) {
        std::fputs("Fail To Duplicate Model, May Be Not Enough Memory!\n", stdout);
        return QSharedPointer<FaceModel>();
    }
}

// Returns a reference to the cache, whose content changes with the first call after an edit; copy
// it to keep an old value.
const Matrix4& FaceModel::getMatrix() const {
    if (worldDirty_) {
        worldMatrix_ = placement_ * transform_;
        worldDirty_ = false;
    }
    return worldMatrix_;
}

const BoundingBox& FaceModel::getBoundingBox() const {
    if (worldBoxDirty_) {
        worldBox_ = boxInFrame(Matrix4::identity());
        worldBoxDirty_ = false;
    }
    return worldBox_;
}

Vec3 FaceModel::getRotation() const {
    return rotationOf(placement_);
}

Vec3 FaceModel::getScale() const {
    return scaleOf(placement_);
}

// Matrices are stored row by row, so the translation sits at 3, 7 and 11.
Vec3 FaceModel::getTransformPosition() const {
    return Vec3(transform_[3], transform_[7], transform_[11]);
}

Vec3 FaceModel::getTransformRotation() const {
    return rotationOf(transform_);
}

Vec3 FaceModel::getTransformScale() const {
    return scaleOf(transform_);
}

// Transforms each vertex instead of the corners of a ready box, which keeps the result tight for
// turned models but makes it cost a pass over the mesh. A mesh without vertices gives the empty
// accumulation box.
BoundingBox FaceModel::boxInFrame(const Matrix4& frame) const {
    const Matrix4 m = frame * getMatrix();
    BoundingBox box = BoundingBox::emptyAccumulation();
    const uint32_t count = mesh_->vertexCount();
    for (uint32_t v = 0; v < count; ++v)
        box.addPoint(m.transformPoint(mesh_->vertex(v)));
    return box;
}

int FaceModel::supportCount() const {
    int count = 0;
    // supports_ holds roots; a root with three descendants counts as four columns.
    for (const QSharedPointer<SupportNode>& root : supports_)
        count += 1 + root->descendantCount();
    return count;
}

bool FaceModel::isModified() const {
    if (modified_)
        return true;
    return std::any_of(supports_.begin(), supports_.end(),
                       [](const QSharedPointer<SupportNode>& root) { return root->isModified(); });
}

// The shared way in for placement changes. On false neither the placement nor a flag has been
// touched, so callers adjust position_ only after true.
bool FaceModel::applyPlacement(const Matrix4& candidate) {
    if (!isUsable(candidate))
        return false;
    // Moving keeps the overhang faces; any change of the linear part can turn normals.
    if (!sameLinearPart(candidate, placement_))
        overhangDirty_ = true;
    placement_ = candidate;
    markChanged();
    return true;
}

Vec3 FaceModel::pivotPoint(bool useBoxCenter, const Vec3& given) const {
    return useBoxCenter ? getBoundingBox().center() : given;
}

// Multiplying from the left moves along the world axes, whatever turn the placement holds.
bool FaceModel::translate(const Vec3& d) {
    if (!applyPlacement(Matrix4::translation(d) * placement_))
        return false;
    position_ += d;
    return true;
}

bool FaceModel::moveTo(const Vec3& p) {
    // Only the translation changes: rebuilding the linear part from a scale and a rotation
    // would drop a shear (a turn followed by a scale along one axis) and change the shape.
    Matrix4 candidate = placement_;
    candidate[3] = p.x;
    candidate[7] = p.y;
    candidate[11] = p.z;
    if (!applyPlacement(candidate))
        return false;
    position_ = p;
    return true;
}

bool FaceModel::rotateAbout(const Matrix3& r, int pivotMode, const Vec3& pivot) {
    // For turns, mode 0 picks the box centre as pivot and any other value the given point; the
    // scaling methods use mode 1 for the centre.
    const Vec3 c = pivotPoint(pivotMode == 0, pivot);
    return applyPlacement(aboutPoint(linearPart(r), c) * placement_);
}

bool FaceModel::rotate(const Vec3& axis, float degrees, int pivotMode, const Vec3& pivot) {
    Matrix3 r;
    if (!axisRotation(axis, degrees, r))
        return false;
    return rotateAbout(r, pivotMode, pivot);
}

// Applies the difference between the wanted and the present turn; a rotation's transpose is its
// inverse. From 30 to 90 degrees about z, the model is turned by 60.
bool FaceModel::setRotation(const Vec3& axis, float degrees, int pivotMode, const Vec3& pivot) {
    Matrix3 wanted;
    if (!axisRotation(axis, degrees, wanted))
        return false;
    // Turning the whole model from the left keeps its shape, stretch included.
    return rotateAbout(wanted * rotationPart(placement_).transpose(), pivotMode, pivot);
}

bool FaceModel::rotateX(float degrees) {
    return rotate(Vec3(1.0f, 0.0f, 0.0f), degrees, 0, Vec3());
}

bool FaceModel::rotateY(float degrees) {
    return rotate(Vec3(0.0f, 1.0f, 0.0f), degrees, 0, Vec3());
}

bool FaceModel::rotateZ(float degrees) {
    return rotate(Vec3(0.0f, 0.0f, 1.0f), degrees, 0, Vec3());
}

// Stretches along the world axes, so unequal factors shear a model that has been turned. A factor
// of zero makes the determinant zero and is refused by applyPlacement.
bool FaceModel::scaleAbout(const Vec3& f, int pivotMode, const Vec3& pivot) {
    const Vec3 c = pivotPoint(pivotMode == 1, pivot);
    Matrix4 scale;
    scale[0] = f.x;
    scale[5] = f.y;
    scale[10] = f.z;
    return applyPlacement(aboutPoint(scale, c) * placement_);
}

// Sets the scale outright where scaleAbout multiplies it: with an unturned placement scaled by 2
// and s of 3 on each axis, the applied map is a factor of 1.5. A linear part that cannot be split
// or inverted changes nothing.
bool FaceModel::setScale(const Vec3& s, int pivotMode, const Vec3& pivot) {
    // The placement's linear part, rotation x stretch, becomes rotation x diag(s): the stretch
    // goes whole, with any shear in it, and the turn stays. That is the map
    // rotation x diag(s) x inverse(stretch) x transpose(rotation), applied from the left about
    // the pivot.
    Matrix3 rotation;
    Matrix3 stretch;
    if (!polarDecompose(placement_.upperLeft(), rotation, stretch))
        return false;
    Matrix3 unstretch;
    if (!stretch.invert(unstretch, 0.0f))
        return false;
    const Matrix3 scale(s.x, 0.0f, 0.0f, 0.0f, s.y, 0.0f, 0.0f, 0.0f, s.z);
    const Matrix3 map = rotation * scale * unstretch * rotation.transpose();
    const Vec3 c = pivotPoint(pivotMode == 1, pivot);
    return applyPlacement(aboutPoint(linearPart(map), c) * placement_);
}

bool FaceModel::scaleUniform(float f, int pivotMode, const Vec3& pivot) {
    return scaleAbout(Vec3(f), pivotMode, pivot);
}

// Leaves position_ as it is; restorePlacement puts back both.
bool FaceModel::setPlacement(const Matrix4& m) {
    return applyPlacement(m);
}

bool FaceModel::restorePlacement(const PlacementState& state) {
    if (!applyPlacement(state.placement))
        return false;
    position_ = state.position;
    return true;
}

bool FaceModel::setTransform(const Matrix4& m) {
    if (!isUsable(m))
        return false;
    // m may refer to this model's own cached world matrix; it is copied before markChanged flags
    // that cache, and the cache is not rewritten here.
    transform_ = m;
    overhangDirty_ = true;
    markChanged();
    return true;
}

// Only sets flags, so a run of edits costs one rebuild at the next query. A model outside a scene
// skips the scene's part.
void FaceModel::markChanged() {
    worldDirty_ = true;
    worldBoxDirty_ = true;
    if (scene_) {
        scene_->requestRedraw();
        scene_->markBoxDirty();
    }
    setModified(true);
}

void FaceModel::requestRedraw() const {
    if (scene_)
        scene_->requestRedraw();
}

void FaceModel::show() {
    if (assignChanged(visible_, true))
        requestRedraw();
}

void FaceModel::hide() {
    if (assignChanged(visible_, false))
        requestRedraw();
}

void FaceModel::setShowOverhang(bool show) {
    if (show == showOverhang_)
        return;
    // Faces are marked for renewal when the display is turned on; turning it off needs no work.
    if (show)
        overhangDirty_ = true;
    showOverhang_ = show;
    requestRedraw();
}

void FaceModel::enableLighting() {
    if (assignChanged(lighting_, true))
        requestRedraw();
}

void FaceModel::disableLighting() {
    if (assignChanged(lighting_, false))
        requestRedraw();
}

void FaceModel::setDrawMode(int mode) {
    if (assignChanged(drawMode_, mode))
        requestRedraw();
}

// The bits reach the supports only if the model's own state changed, so a repeated call does not
// touch columns added in between.
void FaceModel::setState(uint32_t bits) {
    if (!addStateBits(state_, bits))
        return;
    for (const QSharedPointer<SupportNode>& root : supports_)
        root->addState(bits);
    requestRedraw();
}

void FaceModel::clearState(uint32_t bits) {
    if (!removeStateBits(state_, bits))
        return;
    for (const QSharedPointer<SupportNode>& root : supports_)
        root->removeState(bits);
    requestRedraw();
}

// Overwrites the columns' whole state, where setState and clearState touch just the given bits.
void FaceModel::assignState(uint32_t value) {
    if (!assignChanged(state_, value))
        return;
    for (const QSharedPointer<SupportNode>& root : supports_)
        root->setState(value);
    requestRedraw();
}

void FaceModel::setExtruder(int extruder) {
    if (!assignChanged(extruder_, extruder))
        return;
    setModified(true);
    requestRedraw();
}

// Passing false must reach the roots too, because isModified asks them as well.
void FaceModel::setModified(bool modified) {
    for (const QSharedPointer<SupportNode>& root : supports_)
        root->setModified(modified);
    modified_ = modified;
}

void FaceModel::addSupport(const QSharedPointer<SupportNode>& node) {
    if (!node || contains(supports_, node))
        return;
    supports_.push_back(node);
    setModified(true);
}

// A column hanging from another one is not in supports_, so it is cut loose through its parent
// instead; both directions of that link are undone.
void FaceModel::removeSupport(const QSharedPointer<SupportNode>& node) {
    if (!node)
        return;
    if (eraseFirst(supports_, node))
        setModified(true);
    node->setOwner(QSharedPointer<FaceModel>());
    if (const QSharedPointer<SupportNode> parent = node->getParent()) {
        parent->removeChild(node);
        node->setParent(QSharedPointer<SupportNode>());
    }
}

void FaceModel::clearSupports() {
    if (supports_.empty())
        return;
    supports_.clear();
    setModified(true);
}

// The list is emptied first, so the count covers this model's segments alone.
int FaceModel::collectSupportSegments(std::vector<MeshInstance>* out) const {
    out->clear();
    for (const QSharedPointer<SupportNode>& root : supports_)
        root->collectSegments(out);
    return static_cast<int>(out->size());
}

void FaceModel::drawSupports(float value) const {
    for (const QSharedPointer<SupportNode>& root : supports_) {
        if (root)
            root->draw(!lighting_, value);
    }
}

bool FaceModel::pickSupport(PickResult* out, const float point[2], const Matrix4& view) const {
    // Starting from the largest float lets the first hit win; after that only a strictly nearer
    // one replaces it.
    out->t = FLT_MAX;
    bool hit = false;
    for (const QSharedPointer<SupportNode>& root : supports_) {
        PickResult scratch;
        bool onRoot = false;
        if (root->pick(&scratch, &onRoot, point, view) && scratch.t < out->t) {
            *out = scratch;
            hit = true;
            // When the root itself is hit, its shared pointer is filled in here; otherwise the
            // result stays as the root's pick left it.
            if (onRoot)
                out->support = root;
        }
    }
    return hit;
}

bool FaceModel::pick(PickResult* out, const float point[2], const Matrix4& view) const {
    if (!pickMesh(*mesh_, getMatrix(), view, point, out))
        return false;
    // Clears a column that a reused result may still carry from an earlier pick.
    out->support.reset();
    return true;
}
