/*
 * Keeps one shared set of unit column meshes and rebuilds it when the requested dimensions change.
 * initialize compares the request with the present dimensions, fills a separate object through
 * setDimensions and buildTemplates, and copies it over itself only once the whole set exists.
 * buildTemplates feeds each row of a shape table to createCylinder, which lays out two vertex
 * rings with their centres and joins them into caps and sides by index. Errors travel as
 * exceptions up to initialize, which logs them and returns -1.
 */
#include "scene/SupportData.h"

#include "geometry/Intersect.h"
#include "geometry/Log.h"
#include "geometry/MathConst.h"
#include "geometry/Mesh.h"

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

std::unique_ptr<SupportData>& holder() {
    static std::unique_ptr<SupportData> data;
    return data;
}

float angleStepFor(int segments) {
    const float degrees = 360.0f / static_cast<float>(segments);
    return degrees * math::kDegToRad;
}

// NaN needs the isfinite test, since radius < 0 is false for it. Zero passes and shrinks the ring
// to a point.
float checkedRadius(float radius) {
    if (!std::isfinite(radius) || radius < 0.0f)
        throw std::invalid_argument("support column radius must be finite and not negative");
    return radius;
}

void addVertex(Mesh& mesh, float x, float y, float z) {
    mesh.vertices.insert(mesh.vertices.end(), {x, y, z});
}

void addFace(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c, const Vec3& normal) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
    mesh.faceNormals.insert(mesh.faceNormals.end(), {normal.x, normal.y, normal.z});
}

// The arguments of createCylinder for each template, in index order.
struct TemplateShape {
    bool topCap;
    bool bottomCap;
    int radiusMode;
};
// Row order must follow SupportData::Template, because buildTemplates stores row i as template i:
// row 6 is Base, with only a bottom cap and the base radius below.
const TemplateShape kShapes[SupportData::TemplateCount] = {
    {true, false, SupportData::TipAtTop},     {true, true, SupportData::TipAtTop},
    {false, false, SupportData::PillarOnly},  {false, true, SupportData::PillarOnly},
    {true, false, SupportData::PillarOnly},   {true, true, SupportData::PillarOnly},
    {false, true, SupportData::BaseAtBottom}, {true, true, SupportData::BaseAtBottom},
};

} // namespace

SupportData* SupportData::instance() {
    std::unique_ptr<SupportData>& data = holder();
    if (!data)
        data.reset(new SupportData);
    return data.get();
}

// Deletes the old object, so a pointer obtained from instance() earlier must not be used
// afterwards.
void SupportData::resetInstance() {
    holder().reset(new SupportData);
}

SupportData::SupportData() : angleStep_(angleStepFor(segments_)) {}

int SupportData::initialize(float pillarRadius, float tipRadius, float baseRadius, int segments) {
    if (initialized_ && isSameParam(pillarRadius, tipRadius, baseRadius, segments))
        return 0;
    // Built aside and taken over whole, so that a failure leaves the working templates and
    // their dimensions as they were instead of a half-built set.
    try {
        SupportData next;
        next.setDimensions(pillarRadius, tipRadius, baseRadius, segments);
        next.buildTemplates();
        next.initialized_ = true;
        *this = next;
        return 0;
    } catch (...) {
        printLog(__FILE__, __LINE__, "Fail In SupportData::initialize()!\n");
        return -1;
    }
}

bool SupportData::isSameParam(float pillarRadius, float tipRadius, float baseRadius,
                              int segments) const {
    // A request within the tolerance keeps the dimensions already stored. A NaN radius compares
    // false and so goes on to the rebuild, which rejects it.
    return std::fabs(pillarRadius - pillarRadius_) <= math::kEpsilon &&
           std::fabs(tipRadius - tipRadius_) <= math::kEpsilon &&
           std::fabs(baseRadius - baseRadius_) <= math::kEpsilon && segments == segments_;
}

void SupportData::clearTemplates() {
    for (QSharedPointer<Mesh>& mesh : templates_)
        mesh.reset();
}

void SupportData::setDimensions(float pillarRadius, float tipRadius, float baseRadius,
                                int segments) {
    pillarRadius_ = pillarRadius;
    tipRadius_ = tipRadius;
    baseRadius_ = baseRadius;
    segments_ = segments;
    angleStep_ = angleStepFor(segments);
}

void SupportData::buildTemplates() {
    for (int i = 0; i < TemplateCount; ++i) {
        templates_[i] =
            createCylinder(kShapes[i].topCap, kShapes[i].bottomCap, kShapes[i].radiusMode, false);
    }
}

QSharedPointer<Mesh> SupportData::createCylinder(bool topCap, bool bottomCap, int radiusMode,
                                                 bool swapEnds) const {
    // setDimensions takes any count, so the check has to stand here, before any vertex is made.
    if (segments_ < 3)
        throw std::invalid_argument("a support column needs at least three facets");
    float rTop = checkedRadius(pillarRadius_);
    float rBottom = rTop;
    if (radiusMode == TipAtTop)
        rTop = checkedRadius(tipRadius_);
    else if (radiusMode == BaseAtBottom)
        rBottom = checkedRadius(baseRadius_);
    // Only the radii trade places; the caps stay at the ends the caller named.
    if (swapEnds)
        std::swap(rTop, rBottom);

    QSharedPointer<Mesh> mesh = QSharedPointer<Mesh>::create("Cylinder");
    Mesh& m = *mesh;
    const uint32_t n = static_cast<uint32_t>(segments_);
    // Vertex 0 is the top centre, 1 to n the top ring, b + 1 to b + n the bottom ring. With n =
    // 16, b is 17, the bottom ring is 18 to 33, and the 34 vertices take 102 floats.
    const uint32_t b = n + 1; // the bottom centre
    m.vertices.reserve(3 * (2 * n + 2));
    addVertex(m, 0.0f, 0.0f, 1.0f);
    for (uint32_t j = 0; j < n; ++j) {
        const float angle = static_cast<float>(j) * angleStep_;
        addVertex(m, rTop * std::cos(angle), rTop * std::sin(angle), 1.0f);
    }
    addVertex(m, 0.0f, 0.0f, 0.0f);
    for (uint32_t j = 0; j < n; ++j) {
        const float angle = static_cast<float>(j) * angleStep_;
        addVertex(m, rBottom * std::cos(angle), rBottom * std::sin(angle), 0.0f);
    }

    if (topCap) {
        for (uint32_t k = 1; k < n; ++k)
            addFace(m, 0, k, k + 1, Vec3(0.0f, 0.0f, 1.0f));
        addFace(m, 0, n, 1, Vec3(0.0f, 0.0f, 1.0f));
    }
    // Wound opposite to the top cap so that its front side faces down; columns are drawn with face
    // culling on.
    if (bottomCap) {
        for (uint32_t k = 1; k < n; ++k)
            addFace(m, b, b + k + 1, b + k, Vec3(0.0f, 0.0f, -1.0f));
        addFace(m, b, b + 1, b + n, Vec3(0.0f, 0.0f, -1.0f));
    }
    // Side quads: k on the top ring, b + k below it; the last one closes the ring.
    for (uint32_t k = 1; k <= n; ++k) {
        const uint32_t nextTop = k < n ? k + 1 : 1;
        const uint32_t below = b + k;
        const uint32_t belowNext = k < n ? b + k + 1 : b + 1;
        // One normal serves both triangles, as the quad's top and bottom edges are parallel and it
        // is therefore flat.
        const Vec3 normal = triangleNormal(m.vertex(k), m.vertex(below), m.vertex(belowNext));
        addFace(m, k, below, belowNext, normal);
        addFace(m, k, belowNext, nextTop, normal);
    }
    m.updateBoundingBox();
    return mesh;
}
