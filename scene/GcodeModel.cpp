#include "scene/GcodeModel.h"

#include "geometry/GcodePoint.h"
#include "geometry/GcodeStats.h"
#include "geometry/MathConst.h"
#include "scene/ColorTable.h"
#include "scene/GcodeGeometry.h"
#include "scene/GcodeLayerCache.h"
#include "scene/GcodeLayerImages.h"
#include "scene/ViewerPosition.h"

#include <GL/gl.h>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

// A large preview holds millions of segments.
static_assert(sizeof(GcodeSegment) == 32, "GcodeSegment must stay compact");

namespace {

// Points closer than this in z share a layer; moves not longer than this make no segment.
constexpr float kTolerance = 0.001f;
// Sideways shift of the start of a move at an extruder change.
constexpr float kToolOffset = 34.0f;
// Cross-section of 1.75 mm filament, mm².
constexpr double kFilamentArea = 3.14159265358979323846 * 0.875 * 0.875;
// Boxes reach this far beyond both ends of a move.
constexpr float kBoxOverhang = 0.2f;
// The widest bead drawn, millimetres, far beyond any nozzle's.
constexpr float kMaxBeadWidth = 10.0f;

// The width of the bead that a move of length len lays down from the filament fed in. A layer
// thinner than the tolerance (a path at z = 0, or one that steps down to it) gives no height to
// spread the bead over: it is then taken as round, so the width stays finite.
float beadWidth(double filament, float len, float h) {
    const double section = filament * kFilamentArea / len;
    if (h > kTolerance)
        return static_cast<float>(section / h);
    return section > 0.0 ? static_cast<float>(2.0 * std::sqrt(section / math::kPi)) : 0.0f;
}

} // namespace

bool GcodeSegment::build(const GcodePoint& a, const GcodePoint& b, float h, GcodeSegment* out) {
    Vec3 from = a.position();
    if (a.extruderCode != b.extruderCode)
        from.x += b.extruderCode == 2 ? kToolOffset : -kToolOffset;
    const Vec3 to = b.position();
    const float len = Vec3::distance(from, to);
    // A move between numbers that leave the float range is not drawn.
    if (!(len > kTolerance) || !std::isfinite(len))
        return false;
    out->start = from;
    out->end = to;
    out->extruderCode = b.extruderCode;
    out->kind = Travel;
    out->width = 0.0f;
    if (a.extruderCode == b.extruderCode && h >= 0.0f && h <= 1.0f) {
        const float width = beadWidth(b.extrusion - a.extrusion, len, h);
        if (width > kTolerance) {
            out->kind = Extrusion;
            // Only absurd extrusions reach the cap; an unbounded box would leave the numbers.
            out->width = std::min(width, kMaxBeadWidth);
        }
    }
    return true;
}

void GcodeSegment::buildBox(float h, Vec3 corners[8], Vec3 normals[4]) const {
    const Vec3 d = end - start;
    Vec3 u = d;
    u.normalize();
    Vec3 side(-u.y, u.x, 0.0f);
    side.normalize();
    const Vec3 s = start - kBoxOverhang * u;
    const Vec3 length = d + (2.0f * kBoxOverhang) * u;
    const Vec3 halfSide = (0.5f * width) * side;
    const Vec3 down(0.0f, 0.0f, h);
    corners[0] = s - halfSide - down;
    corners[2] = s + halfSide - down;
    corners[4] = s + halfSide;
    corners[6] = s - halfSide;
    for (int i = 0; i < 8; i += 2)
        corners[i + 1] = corners[i] + length;
    normals[0] = -side;
    normals[1] = Vec3(0.0f, 0.0f, -1.0f);
    normals[2] = side;
    normals[3] = Vec3(0.0f, 0.0f, 1.0f);
}

void GcodeLayer::fill(const GcodePoint* points, std::size_t count) {
    segments_.clear();
    travelOnly_ = 1;
    append(points, count);
}

void GcodeLayer::append(const GcodePoint* points, std::size_t count) {
    // Room for the whole run, growing by at least half so that a layer that the nozzle
    // returns to many times is not copied for every return.
    const std::size_t needed = segments_.size() + (count >= 2 ? count - 1 : 0);
    if (needed > segments_.capacity())
        segments_.reserve(segments_.empty() ? needed
                                            : std::max(needed, segments_.capacity() * 3 / 2));
    GcodeSegment segment;
    for (std::size_t k = 1; k < count; ++k) {
        if (!GcodeSegment::build(points[k - 1], points[k], height_, &segment))
            continue;
        segments_.push_back(segment);
        if (segment.isExtrusion())
            travelOnly_ = 0;
    }
    visibleCount_ = segmentCount();
}

void GcodeLayer::clear() {
    segments_.clear();
    travelOnly_ = 1;
    visibleCount_ = 0;
}

void GcodeLayer::shrink() {
    // Moves of zero length are rare; copying the layer to save them costs more than it saves.
    if (segments_.capacity() - segments_.size() > segments_.size() / 16)
        segments_.shrink_to_fit();
}

void GcodeLayer::setVisibleCount(int n) {
    if (n < 0)
        visibleCount_ = 0;
    else if (n < segmentCount())
        visibleCount_ = n + 1;
    else
        visibleCount_ = segmentCount();
}

void GcodeLayer::appendSegments(const GcodeLayer& other) {
    segments_.insert(segments_.end(), other.segments_.begin(), other.segments_.end());
    travelOnly_ = travelOnly_ && other.travelOnly_;
}

GcodeModel::GcodeModel(const std::string& path)
    : path_(path), cache_(std::make_unique<GcodeLayerCache>()),
      images_(std::make_unique<GcodeLayerImages>()) {}

GcodeModel::~GcodeModel() = default;

int GcodeModel::build(const std::vector<GcodePoint>& points, bool estimate, float time,
                      float material2, float material1) {
    cache_->clear();
    try {
        buildLayers(points);
        stats_ = estimate ? std::make_unique<GcodeStats>(points)
                          : std::make_unique<GcodeStats>(time, material1, material2);
        return 0;
    } catch (const std::bad_alloc&) {
        layers_.clear();
        layers_.shrink_to_fit();
        stats_.reset();
        currentLayer_ = 0;
        return -1;
    }
}

void GcodeModel::buildLayers(const std::vector<GcodePoint>& points) {
    layers_.clear();
    low_ = Vec3(FLT_MAX, FLT_MAX, FLT_MAX);
    high_ = Vec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    currentLayer_ = 0;
    if (points.size() < 2)
        return;
    // The path is cut into runs of points at one height (within the tolerance of the run's
    // first point); the moves from one run to the next (lifts, drops, steps up) belong to
    // none. A run that lays material at a new height opens a layer as thick as the step from
    // the layer below (its own z when it steps down). A run back at the open layer's height
    // continues that layer, and the runs at other heights that lay nothing (a Z hop, a travel
    // lifted between layers) join the layer they leave, or are dropped before the first layer
    // and after the last one. So the layers are exactly the heights at which material is laid.
    float layerZ = 0.0f;
    GcodeLayer lifted;
    const auto addRun = [&](std::size_t first, std::size_t end) {
        const float z = points[first].z;
        if (!layers_.empty() && std::fabs(z - layerZ) <= kTolerance) {
            layers_.back().appendSegments(lifted);
            lifted.clear();
            layers_.back().append(&points[first], end - first);
            return;
        }
        const float below = layers_.empty() ? 0.0f : layerZ;
        GcodeLayer run(below <= z ? z - below : z);
        run.append(&points[first], end - first);
        if (run.travelOnly()) {
            lifted.appendSegments(run);
            return;
        }
        if (!layers_.empty())
            layers_.back().appendSegments(lifted);
        lifted.clear();
        layers_.push_back(std::move(run));
        layerZ = z;
    };
    std::size_t first = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (std::fabs(points[first].z - points[i].z) <= kTolerance)
            continue;
        addRun(first, i);
        first = i;
    }
    addRun(first, points.size());

    for (GcodeLayer& layer : layers_) {
        layer.shrink();
        layer.setVisibleCount(layer.segmentCount());
        for (const GcodeSegment& segment : layer.segments()) {
            if (!segment.isExtrusion())
                continue;
            const float m = 0.5f * segment.width + kBoxOverhang;
            for (const Vec3& p : {segment.start, segment.end}) {
                low_ = Vec3(std::min(low_.x, p.x - m), std::min(low_.y, p.y - m),
                            std::min(low_.z, p.z - layer.height()));
                high_ = Vec3(std::max(high_.x, p.x + m), std::max(high_.y, p.y + m),
                             std::max(high_.z, p.z));
            }
        }
    }
    layers_.shrink_to_fit();
    currentLayer_ = layerCount();
}

void GcodeModel::draw() const {
    drawLayers(0, static_cast<std::size_t>(currentLayer_));
}

void GcodeModel::drawOnClearedFrame() const {
    const std::size_t count = static_cast<std::size_t>(currentLayer_);
    if (low_.x > high_.x) {
        drawLayers(0, count);
        return;
    }
    std::vector<int> visible(layers_.size());
    for (std::size_t k = 0; k < layers_.size(); ++k)
        visible[k] = layers_[k].visibleCount();
    std::vector<float> look = {static_cast<float>(drawMode_)};
    for (const int code : {1, 2}) {
        const float* color = ColorTable::instance().gcodeColorPtr(&code);
        look.insert(look.end(), color, color + 4);
    }
    const auto drawSome = [this](std::size_t first, std::size_t last) { drawLayers(first, last); };
    if (!images_->draw(count, visible, look, low_, high_, drawSome))
        drawLayers(0, count);
}

void GcodeModel::drawLayerPart(int layer, int count) {
    if (layers_.empty())
        return;
    const int index = std::clamp(layer, 0, layerCount() - 1);
    layers_[index].setVisibleCount(count);
    drawLayers(index, index + 1);
}

void GcodeModel::drawLayers(std::size_t first, std::size_t last) const {
    last = std::min(last, layers_.size());
    const bool solid = drawMode_ == Solid;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    if (solid)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Everything is sent in reverse: the top layers first, so that the hidden parts of lower
    // layers fail the depth test before they are shaded. A fragment at the same depth as one
    // drawn before it then wins instead of losing, which keeps every tie as drawing in order
    // resolves it: the picture is the same.
    GLint depthTest = GL_LESS;
    glGetIntegerv(GL_DEPTH_FUNC, &depthTest);
    const bool reversed = depthTest == GL_LESS;
    if (reversed)
        glDepthFunc(GL_LEQUAL);
    const GcodeGeometry geometry(solid, ViewerPosition::current(), reversed);
    cache_->beginFrame(geometry, layers_.size());
    std::vector<float> batch;
    const int codes[2] = {reversed ? 1 : 2, reversed ? 2 : 1};
    for (const int code : codes) {
        const float* color = ColorTable::instance().gcodeColorPtr(&code);
        if (solid)
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, color);
        else
            glColor4fv(color);
        for (std::size_t k = first; k < last; ++k) {
            const std::size_t index = reversed ? last - 1 - (k - first) : k;
            const GcodeLayer& layer = layers_[index];
            // Lines take their layer's width, which applies when they are drawn.
            if (!solid)
                glLineWidth(layer.height());
            if (!cache_->draw(layer, index, code, first, last))
                geometry.drawLayer(layer, code, batch);
        }
    }
    glPopClientAttrib();
    glPopAttrib();
}

void GcodeModel::setCurrentLayer(int n) {
    currentLayer_ = std::clamp(n, 0, layerCount());
}

float GcodeModel::printTime() const {
    return stats_ ? stats_->printTime() : 0.0f;
}

float GcodeModel::material(const int& extruderCode) const {
    return stats_ ? stats_->material(extruderCode) : 0.0f;
}

long long GcodeModel::segmentCount(int n) const {
    std::size_t end = 0;
    if (n == -1 || n > layerCount())
        end = layers_.size();
    else if (n > 0)
        end = static_cast<std::size_t>(n);
    long long count = 0;
    for (std::size_t l = 0; l < end; ++l)
        count += layers_[l].segmentCount();
    return count;
}

void GcodeModel::setCacheBudget(std::size_t bytes) {
    cache_ = std::make_unique<GcodeLayerCache>(bytes);
}

void GcodeModel::setImageBudget(std::size_t bytes) {
    images_ = std::make_unique<GcodeLayerImages>(bytes);
}

std::size_t GcodeModel::imageCount() const {
    return images_->images();
}

long long GcodeModel::imageCopies() const {
    return images_->copies();
}

std::size_t GcodeModel::cachedBytes() const {
    return cache_->bytes();
}

long long GcodeModel::cacheBuilds() const {
    return cache_->builds();
}
