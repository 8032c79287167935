/*
 * Holds the models, camera, light, platform and tools of one view, and draws, picks and captures
 * them with fixed-function OpenGL. The view is kept as target, pan, zoom and rotation; their
 * setters mark it dirty and viewMatrix() rebuilds it on demand for drawing, picking and window
 * mapping. The models' box is cached in the same way. A frame starts in beginFrame(), which sets
 * light, projection and matrices in a fixed order, and goes on in render(), which draws by mode
 * and restores the saved state. Drawing and capturing need a current OpenGL context.
 */
#include "scene/Scene.h"

#include "geometry/FrameGrab.h"
#include "geometry/Matrix3.h"
#include "geometry/Ray.h"
#include "geometry/Transforms.h"
#include "scene/BaseFrame.h"
#include "scene/Camera.h"
#include "scene/ColorTable.h"
#include "scene/FaceModel.h"
#include "scene/GcodeModel.h"
#include "scene/Light.h"
#include "scene/ListOps.h"
#include "scene/Manipulator.h"
#include "scene/ModelRegistry.h"
#include "scene/PickSet.h"
#include "scene/SupportNode.h"
#include "scene/ViewMapping.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <cmath>

namespace {

const float kPlatformTolerance = 0.001f;
// Faces of the volume count as crossed beyond this, as the platform's red faces do.
const float kVolumeTolerance = 0.01f;
// The farthest the platform may be from the eye, in millimetres.
const float kMaxViewDistance = 100000.0f;
// The floor for setZoom(); the stepwise zoom() is bounded by the platform's distance instead.
const float kMinZoom = 0.2f;
// Fraction of the smaller image side that a captured plate fills.
const float kCaptureFill = 0.8f;

// Uniform scale by f about centre.
Matrix4 scalingAbout(float f, const Vec3& centre) {
    // The shift cancels what the scaling does to the centre: with f = 2 and a centre at x = 10 it
    // is -10, and 10 * 2 - 10 is 10 again.
    Matrix4 m;
    m.compose(centre - centre * f, Vec3(f), Matrix3::identity());
    return m;
}

Matrix4 eulerRotation(const Vec3& degrees) {
    Matrix3 r;
    r.fromEulerXYZ(math::degToRad(degrees.x), math::degToRad(degrees.y), math::degToRad(degrees.z));
    Matrix4 m;
    m.compose(Vec3(), Vec3(1.0f), r);
    return m;
}

// Both ends are tested on each axis, so a box that sticks out along one axis alone is outside;
// touching the outer box counts as inside.
bool isInside(const BoundingBox& inner, const BoundingBox& outer, float tolerance) {
    for (int k = 0; k < 3; ++k) {
        if (inner.min[k] < outer.min[k] - tolerance || inner.max[k] > outer.max[k] + tolerance)
            return false;
    }
    return true;
}

} // namespace

Scene* Scene::instance() {
    static Scene scene;
    return &scene;
}

Scene::Scene() {
    pickedFacet_.setVisible(false);
}

// Models may outlive the scene in the registry; they must not point back at it.
Scene::~Scene() {
    clearModels();
}

bool Scene::containsModel(const FaceModel* model) const {
    return std::any_of(models_.begin(), models_.end(),
                       [model](const QSharedPointer<FaceModel>& m) { return m.data() == model; });
}

// The new model takes over the scene's outline and overhang switches, so that it looks like the
// models already listed. False for a null or already listed model, with nothing changed.
bool Scene::addModel(const QSharedPointer<FaceModel>& model) {
    // A model listed twice would be drawn, saved and picked twice.
    if (!model || containsModel(model.data()))
        return false;
    model->setScene(this);
    model->setDrawMode(showOutline_ ? FaceModel::DrawOutline : FaceModel::DrawNormal);
    model->setShowOverhang(showOverhang_);
    models_.push_back(model);
    sceneBoxDirty_ = true;
    modified_ = true;
    return true;
}

// A model that is not in the list is left alone, picks included. Otherwise its display settings go
// back to normal, as it may live on elsewhere, and it is taken out of the picked, hovered and
// facet state so that none of them refers to a model outside the scene.
void Scene::removeModel(const QSharedPointer<FaceModel>& model) {
    if (!model || !eraseFirst(models_, model))
        return;
    model->setScene(nullptr);
    model->setDrawMode(FaceModel::DrawNormal);
    model->setShowOverhang(false);
    PickSet& picks = PickSet::instance();
    picks.unpickModel(model);
    if (picks.hovered() == model)
        picks.setHoveredModel(QSharedPointer<FaceModel>());
    if (pickedFacet_.getModel() == model)
        pickedFacet_.setVisible(false);
    sceneBoxDirty_ = true;
    modified_ = true;
}

// An empty scene returns early, so that clearing nothing does not mark it modified.
void Scene::clearModels() {
    if (models_.empty())
        return;
    for (const QSharedPointer<FaceModel>& model : models_)
        model->setScene(nullptr);
    models_.clear();
    pickedFacet_.setVisible(false);
    sceneBoxDirty_ = true;
    modified_ = true;
}

// Without a camera, render(), setViewport() and the pick calls return early, so they may still be
// called after this.
void Scene::release() {
    camera_.reset();
    baseFrame_.reset();
    light_.reset();
    clearModels();
}

void Scene::setCamera(std::unique_ptr<Camera> camera) {
    camera_ = std::move(camera);
}

void Scene::setLight(std::unique_ptr<Light> light) {
    light_ = std::move(light);
}

void Scene::setBaseFrame(std::unique_ptr<BaseFrame> baseFrame) {
    baseFrame_ = std::move(baseFrame);
    if (!baseFrame_)
        return;
    baseFrame_->setScene(this);
    // A frame set after the mode was chosen must still follow it: the outside check is off in the
    // G-code preview.
    baseFrame_->setOutsideCheck(mode_ != SceneMode::GcodePreview);
}

void Scene::setGcodeModel(std::unique_ptr<GcodeModel> model) {
    gcodeModel_ = std::move(model);
    sceneBoxDirty_ = true;
}

bool Scene::clearGcodeModel() {
    gcodeModel_.reset();
    sceneBoxDirty_ = true;
    return true;
}

int Scene::hideAllModels() {
    for (const QSharedPointer<FaceModel>& model : models_)
        model->hide();
    if (!models_.empty())
        sceneBoxDirty_ = true;
    return modelCount();
}

int Scene::showAllModels() {
    for (const QSharedPointer<FaceModel>& model : models_) {
        model->show();
        model->setDrawMode(FaceModel::DrawNormal);
        model->setShowOverhang(false);
    }
    if (!models_.empty())
        sceneBoxDirty_ = true;
    return modelCount();
}

void Scene::setShowOutline(bool show) {
    showOutline_ = show;
    for (const QSharedPointer<FaceModel>& model : models_)
        model->setDrawMode(show ? FaceModel::DrawOutline : FaceModel::DrawNormal);
}

void Scene::setShowOverhang(bool show) {
    showOverhang_ = show;
    for (const QSharedPointer<FaceModel>& model : models_)
        model->setShowOverhang(show);
}

// Asking for the mode already in force changes nothing, perModeUndo included.
void Scene::setMode(SceneMode mode, bool perModeUndo) {
    if (mode == mode_)
        return;
    mode_ = mode;
    perModeUndo_ = perModeUndo;
    if (baseFrame_)
        baseFrame_->setOutsideCheck(mode != SceneMode::GcodePreview);
    needsRedraw_ = true;
}

void Scene::setSnapMode(bool on) {
    snapMode_ = on;
}

void Scene::setFacetVisible(bool visible) {
    pickedFacet_.setVisible(visible);
}

void Scene::setPickedFacet(const Triangle& triangle, const QSharedPointer<FaceModel>& model) {
    pickedFacet_.setTriangle(triangle);
    pickedFacet_.setModel(model);
}

void Scene::setManipulator(Manipulator* manipulator) {
    // The old manipulator is detached before the new one is attached; in the other order, passing
    // the current one again would leave it without a scene.
    if (manipulator_)
        manipulator_->setScene(nullptr);
    manipulator_ = manipulator;
    if (manipulator_)
        manipulator_->setScene(this);
}

void Scene::setPreviewSupport(const QSharedPointer<SupportNode>& support) {
    previewSupport_ = support;
}

bool Scene::isModified() const {
    return modified_ ||
           std::any_of(models_.begin(), models_.end(),
                       [](const QSharedPointer<FaceModel>& m) { return m->isModified(); });
}

void Scene::setModified(bool modified) {
    modified_ = modified;
    if (modified)
        return;
    // isModified() also asks the models, so clearing the scene's own flag alone would not make it
    // report false. Setting the flag leaves the models' flags as they are.
    for (const QSharedPointer<FaceModel>& model : models_)
        model->setModified(false);
}

// Measured again only after sceneBoxDirty_ was set, so code here that changes the model list must
// set it.
BoundingBox Scene::sceneBox() {
    if (sceneBoxDirty_) {
        sceneBox_ = modelsBoundingBox(models_);
        sceneBoxDirty_ = false;
    }
    return sceneBox_;
}

void Scene::setViewport(int x, int y, int width, int height) {
    if (!camera_)
        return;
    // A zero size would make the aspect ratio of the projection infinite or zero.
    width = std::max(width, 1);
    // The size is kept as well as handed to OpenGL, because applyProjection() and captureMatrix()
    // calculate with it.
    height = std::max(height, 1);
    glViewport(x, y, width, height);
    viewportWidth_ = width;
    viewportHeight_ = height;
}

void Scene::setTarget(const Vec3& target) {
    target_ = target;
    viewDirty_ = true;
}

void Scene::setPan(const Vec3& pan) {
    pan_ = pan;
    viewDirty_ = true;
}

void Scene::addPan(const Vec3& delta) {
    pan_ += delta;
    viewDirty_ = true;
}

// The angles are absolute, in degrees about the scene's origin: the rotation so far is dropped
// first. Target, pan and zoom stay.
void Scene::setRotation(float a, float b, float c) {
    rotation_ = Matrix4::identity();
    rotate(Vec3(a, b, c), Vec3(), RotateSpace::Scene);
}

// The centre is moved to the origin, turned there and moved back, so it stays fixed under the
// turn. Multiplied on the right, the turn acts before the rotation so far, about the scene's own
// axes; on the left it acts after it, about the axes of the view.
void Scene::rotate(const Vec3& angles, const Vec3& centre, RotateSpace space) {
    const Matrix4 turn =
        Matrix4::translation(centre) * eulerRotation(angles) * Matrix4::translation(-centre);
    if (space == RotateSpace::Scene)
        rotation_ = rotation_ * turn;
    else if (space == RotateSpace::View)
        rotation_ = turn * rotation_;
    viewDirty_ = true;
}

void Scene::setZoom(float factor, const Vec3& centre) {
    // Written as a negated comparison so that NaN, which fails every comparison, also becomes the
    // smallest zoom.
    if (!(factor >= kMinZoom))
        factor = kMinZoom;
    zoom_ = scalingAbout(factor, centre);
    viewDirty_ = true;
}

bool Scene::zoom(float factor, const Vec3& centre) {
    // A factor of zero or below would fold the view onto a point or mirror it.
    if (!(factor > 0.0f) || !std::isfinite(factor))
        return false;
    // The step is added on top of the zoom so far: a factor of 1.5 after a zoom of 2 gives 3. It
    // is tried on a copy, so a refused step leaves the view as it was.
    const Matrix4 candidate = scalingAbout(factor, centre) * zoom_;
    if (!isZoomAllowed(candidate))
        return false;
    zoom_ = candidate;
    viewDirty_ = true;
    return true;
}

// Only the zoom is applied to the platform's box, not rotation or pan, and the distance is
// measured along y. Without a camera or platform there is nothing to measure, and each step is
// refused.
bool Scene::isZoomAllowed(const Matrix4& candidate) const {
    if (!camera_ || !baseFrame_)
        return false;
    const BoundingBox b = transformBox(candidate, baseFrame_->box());
    return b.max.y - camera_->eye().y <= kMaxViewDistance;
}

// The presets replace the rotation alone, so target, pan and zoom carry over from the view before.
void Scene::setView(ViewType type) {
    switch (type) {
    case ViewType::Home:
        setRotation(27.0f, 0.0f, 30.0f);
        break;
    case ViewType::Top:
        setRotation(90.0f, 0.0f, 0.0f);
        break;
    case ViewType::Bottom:
        setRotation(-90.0f, 0.0f, 0.0f);
        break;
    case ViewType::Front:
        setRotation(0.0f, 0.0f, 0.0f);
        break;
    case ViewType::Back:
        setRotation(0.0f, 0.0f, 180.0f);
        break;
    case ViewType::Left:
        setRotation(0.0f, 0.0f, 90.0f);
        break;
    case ViewType::Right:
        setRotation(0.0f, 0.0f, -90.0f);
        break;
    }
}

const Matrix4& Scene::viewMatrix() {
    if (viewDirty_) {
        // Read from the right: rotate, then zoom, then shift. The shift comes last so that zoom
        // does not scale it: a pan of 10 moves the scene by 10 at any zoom. A setter that changes
        // one of these parts must set viewDirty_.
        view_ = Matrix4::translation(target_ + pan_) * zoom_ * rotation_;
        viewDirty_ = false;
    }
    return view_;
}

Matrix4 Scene::modelviewMatrix() {
    return camera_ ? camera_->matrix() * viewMatrix() : viewMatrix();
}

void Scene::loadCameraMatrix() const {
    glMatrixMode(GL_MODELVIEW);
    if (camera_)
        loadGLMatrix(camera_->matrix());
    else
        glLoadIdentity();
}

void Scene::applyLight() const {
    if (!light_)
        return;
    const Vec3& p = light_->position();
    // The zero in w makes this a direction, not a place: the light falls in parallel on the whole
    // scene.
    const GLfloat position[4] = {p.x, p.y, p.z, 0.0f};
    const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, light_->ambient());
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light_->diffuse());
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    // Faces seen from behind are lit with their normals reversed instead of staying dark.
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
}

void Scene::applyEnables() const {
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // The zoom is part of the modelview and scales the normals with it; without renormalizing,
    // brightness would change with the zoom.
    glEnable(GL_NORMALIZE);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    // Only used when the context has sample buffers; nothing relies on it.
    glEnable(GL_MULTISAMPLE);
}

// The far plane goes to the farther of two opposite corners of the platform's box as viewed,
// capped at kMaxViewDistance. It must run before applyProjection(), which reads the value.
void Scene::updateFarPlane() {
    if (!camera_ || !baseFrame_)
        return;
    const BoundingBox b = transformBox(viewMatrix(), baseFrame_->box());
    const float d1 = Vec3::distance(camera_->eye(), b.min);
    const float d2 = Vec3::distance(camera_->eye(), b.max);
    camera_->setFar(std::min(std::max(d1, d2), kMaxViewDistance));
}

// Leaves the projection matrix current, so callers go on with loadCameraMatrix(), which switches
// back to the modelview. The cast keeps the aspect ratio from being an integer division.
void Scene::applyProjection() const {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (camera_) {
        gluPerspective(45.0, static_cast<double>(viewportWidth_) / viewportHeight_, camera_->near(),
                       camera_->far());
    }
}

// Pushes the attributes and one matrix, which render() pops at its end; a return in between would
// leave both stacks one deeper with each frame.
void Scene::beginFrame() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // The light direction is taken through the modelview in force, so every frame sets it
    // under the camera matrix alone, the first one included.
    loadCameraMatrix();
    applyLight();
    applyEnables();
    glClearColor(0.83f, 0.88f, 0.92f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    updateFarPlane();
    applyProjection();
    loadCameraMatrix();
    // The camera matrix stays underneath, so the pop at the end of the frame leaves it as the
    // modelview.
    glPushMatrix();
    multGLMatrix(viewMatrix());
}

void Scene::render() {
    if (!camera_)
        return;
    beginFrame();
    if (mode_ == SceneMode::GcodePreview) {
        if (gcodeModel_)
            gcodeModel_->drawOnClearedFrame();
    } else {
        for (const QSharedPointer<FaceModel>& model : models_)
            model->draw();
        // Supports are blended with what is already in the buffer, so they come after the models
        // that may show through them.
        drawSupports();
        if (mode_ == SceneMode::SupportEdit && previewSupport_)
            previewSupport_->draw(false, 1.0f);
    }
    // The platform is drawn in all modes, after the models and supports or the G-code.
    if (baseFrame_)
        baseFrame_->draw();
    if (mode_ == SceneMode::ModelEdit && manipulator_)
        manipulator_->draw();
    if (snapMode_ && pickedFacet_.isVisible())
        pickedFacet_.draw();
    glPopMatrix();
    glPopAttrib();
    needsRedraw_ = false;
}

void Scene::drawSupports() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    float value = 1.0f;
    if (mode_ == SceneMode::SupportEdit) {
        // Seen from below the platform, the columns are see-through.
        Ray ray;
        // The ray's direction is in scene coordinates, so a positive z means that the eye looks
        // upwards.
        pickRay(ray, 0.0f, 0.0f, modelviewMatrix());
        if (ray.direction().z > math::kEpsilon)
            value = ColorTable::instance().getTransparency();
    }
    for (const QSharedPointer<FaceModel>& model : models_)
        model->drawSupports(value);
}

bool Scene::pickModel(PickResult& result, const float point[2]) {
    return pickNearest(result, point, &FaceModel::pick);
}

bool Scene::pickSupport(PickResult& result, const float point[2]) {
    return pickNearest(result, point, &FaceModel::pickSupport);
}

// Tries the given pick method on each model and keeps the hit with the smallest t: of hits at 5, 3
// and 4 the second wins, and of equal ones the first listed. When nothing is hit, t stays FLT_MAX
// and the result is false.
bool Scene::pickNearest(PickResult& result, const float point[2], ModelPick pick) {
    result.t = FLT_MAX;
    if (!camera_)
        return false;
    const Matrix4 modelview = modelviewMatrix();
    bool found = false;
    for (const QSharedPointer<FaceModel>& model : models_) {
        PickResult hit;
        if (((*model).*pick)(&hit, point, modelview) && hit.t < result.t) {
            result = hit;
            // Set after the copy, which would otherwise overwrite it.
            result.model = model;
            found = true;
        }
    }
    return found;
}

ViewMapping Scene::viewMapping() {
    return ViewMapping::current(modelviewMatrix());
}

Vec3 Scene::projectPoint(const Vec3& p) {
    return viewMapping().project(p);
}

Vec3 Scene::unproject(int x, int y, float depth) {
    return viewMapping().unproject(x, y, depth);
}

Vec3 Scene::windowToView(int x, int y) {
    // Under the camera alone: what the modelview holds between frames, and right even
    // before the first frame.
    const ViewMapping camera =
        ViewMapping::current(camera_ ? camera_->matrix() : Matrix4::identity());
    // A window point alone has no depth, so it gets that of the view's origin, and the result lies
    // level with that origin.
    return camera.unproject(x, y, camera.project(Vec3()).z);
}

void Scene::windowToPlane(float out[4], const float point[2], float h, bool clamp) {
    windowToPlane(viewMapping(), out, point, h, clamp);
}

// Cuts the line of sight through the pixel, from its near point n to its far point f, with the
// plane z = h. Without a crossing the far point is used. The fourth output is the distance from n
// to the final point, measured after clamping.
void Scene::windowToPlane(const ViewMapping& view, float out[4], const float point[2], float h,
                          bool clamp) {
    // Fractions of a pixel are dropped, so the whole pixel maps to one point: 10.9 becomes 10.
    const float x = std::trunc(point[0]);
    const float y = std::trunc(point[1]);
    const Vec3 n = view.unproject(x, y, 0.0f);
    const Vec3 f = view.unproject(x, y, 1.0f);
    Vec3 p = f;
    // Only a segment that crosses the plane z = h has a point on it.
    if (std::fabs(n.z - f.z) > math::kEpsilon && (n.z - h) * (f.z - h) < -math::kEpsilon) {
        // r is the ratio of the two parts into which the plane cuts the segment. For n.z = 10, f.z
        // = -30 and h = 0 it is 1/3, k is 3/4, and the point is 3/4 n + 1/4 f.
        const float r = (h - n.z) / (f.z - h);
        const float k = 1.0f / (1.0f + r);
        p = Vec3((n.x + r * f.x) * k, (n.y + r * f.y) * k, h);
    }
    if (clamp && baseFrame_) {
        const BoundingBox& box = baseFrame_->box();
        p.x = std::min(std::max(p.x, box.min.x), box.max.x);
        p.y = std::min(std::max(p.y, box.min.y), box.max.y);
    }
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
    out[3] = Vec3::distance(n, p);
}

// Needs a camera and at least one model, which captureImage() checks, and the projection already
// set, since box corners are projected to measure the plate's size in pixels.
Matrix4 Scene::captureMatrix() {
    // Every model turned to the fixed direction about the plate's centre, then centred on
    // the camera's target and scaled so the plate fills the image.
    const Matrix4 turn =
        eulerRotation(Vec3(25.0f, 0.0f, 25.0f)) * Matrix4::translation(-sceneBox().center());
    BoundingBox box = BoundingBox::emptyAccumulation();
    for (const QSharedPointer<FaceModel>& model : models_)
        box.merge(model->boxInFrame(turn));
    const Vec3 centre = box.center();
    const BoundingBox centred(box.min - centre, box.max - centre);

    const ViewMapping camera = ViewMapping::current(camera_->matrix());
    Vec3 lo(FLT_MAX);
    Vec3 hi(-FLT_MAX);
    for (int i = 0; i < 8; ++i) {
        // Each bit of i chooses the low or high end of one axis: i = 5, binary 101, is high x, low
        // y, high z.
        const Vec3 corner((i & 1) ? centred.max.x : centred.min.x,
                          (i & 2) ? centred.max.y : centred.min.y,
                          (i & 4) ? centred.max.z : centred.min.z);
        const Vec3 w = camera.project(corner);
        lo = Vec3(std::min(lo.x, w.x), std::min(lo.y, w.y), 0.0f);
        hi = Vec3(std::max(hi.x, w.x), std::max(hi.y, w.y), 0.0f);
    }
    // At least one pixel, so that a plate seen as a line or point does not divide by zero.
    const float wx = std::max(hi.x - lo.x, 1.0f);
    const float wy = std::max(hi.y - lo.y, 1.0f);
    // The tighter side decides: a plate of 400 x 200 pixels in a viewport of 800 x 600 allows 2
    // and 3, so s is 0.8 * 2 = 1.6.
    const float s = kCaptureFill * std::min(viewportWidth_ / wx, viewportHeight_ / wy);
    return scalingAbout(s, Vec3()) * Matrix4::translation(-centre) * turn;
}

// Draws the models alone, without platform, supports or tools, on black. The image is null when
// there is no model or camera, or when a side is not positive.
QImage Scene::captureImage(int width, int height) {
    if (models_.empty() || !camera_ || width <= 0 || height <= 0)
        return QImage();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // The projection of the last frame may not exist yet.
    applyProjection();
    const Matrix4 capture = captureMatrix();
    loadCameraMatrix();
    applyLight();
    applyEnables();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    multGLMatrix(capture);
    for (const QSharedPointer<FaceModel>& model : models_)
        model->draw();

    // Drawn into and read from the current buffers: the view's back buffer, or the
    // framebuffer object of an offscreen view.
    const QImage image = grabViewport();
    glPopMatrix();
    glPopAttrib();
    // The picture in the buffer is the capture now, not the view.
    needsRedraw_ = true;
    // The viewport's picture is stretched to the requested size, so a different aspect ratio
    // distorts it.
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// A null model asks about all models, and for an empty scene the answer is then true. The lowest
// point may be off by the tolerance either way: -0.0005 stands on the platform, 0.002 does not.
bool Scene::isModelOnPlatform(const QSharedPointer<FaceModel>& model) {
    const auto standsOnPlatform = [](const QSharedPointer<FaceModel>& m) {
        return std::fabs(m->getBoundingBox().min.z) <= kPlatformTolerance;
    };
    if (model)
        return standsOnPlatform(model);
    return std::all_of(models_.begin(), models_.end(), standsOnPlatform);
}

// A null model asks about the whole scene through the platform's own outside check. Without a
// platform there is no volume, and the answer is false.
bool Scene::isModelInBuildVolume(const QSharedPointer<FaceModel>& model) {
    if (!baseFrame_)
        return false;
    if (!model) {
        // Brought up to date here, so the answer does not wait for the next frame.
        baseFrame_->update(sceneBox());
        return !baseFrame_->isAnyOutside();
    }
    // The volume as it is drawn: centred on the origin, from the platform to the full
    // build height, with the tolerance of the red faces.
    const Vec3& size = baseFrame_->size();
    // A width of 200 gives x from -100 to 100; with the tolerance, a model reaching 100.005 is
    // still inside and one reaching 100.02 is not.
    const BoundingBox volume(Vec3(-size.x / 2, -size.y / 2, 0.0f),
                             Vec3(size.x / 2, size.y / 2, baseFrame_->box().max.z));
    return isInside(model->getBoundingBox(), volume, kVolumeTolerance);
}
