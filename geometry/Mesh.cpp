/*
 * Keeps a triangle mesh and the data derived from it: the box, the display lists and the pick
 * index. The arrays are public, so code that fills them calls updateBoundingBox afterwards, which
 * also drops the pick index. Display lists and pick index are made on first request and kept until
 * dropped. A ray is tested against the box first and then against the faces through intersectFace.
 */
#include "geometry/Mesh.h"

#include "geometry/Intersect.h"
#include "geometry/MathConst.h"
#include "geometry/MeshPickIndex.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <cfloat>
#include <cstdio>

namespace {

const char* const kSourceName = "geometry/Mesh.cpp";
// A list holds this many triangles plus the one after which the counter is tested, so that
// each compiles within the driver's limits.
constexpr int kTrianglesPerList = 10000;

// format must take the file name, the line, the error code and the error text, in that order.
void reportGlError(const char* format, int line, GLenum error) {
    std::printf(format, kSourceName, line, static_cast<int>(error),
                reinterpret_cast<const char*>(gluErrorString(error)));
    std::fflush(stdout);
}

void reportNoList(const char* format, int line) {
    std::printf(format, kSourceName, line);
    std::fflush(stdout);
}

// Pairs with closeList. OpenGL permits little besides vertex data between glBegin and glEnd, so
// the list must be closed before glGenLists or glGetError is called.
void openList(GLuint list) {
    glNewList(list, GL_COMPILE);
    glBegin(GL_TRIANGLES);
}

void closeList() {
    glEnd();
    glEndList();
}

} // namespace

Mesh::Mesh() = default;

Mesh::Mesh(const std::string& meshName) : name(meshName) {}

Mesh::~Mesh() {
    clear();
}

void Mesh::clear() {
    vertices.clear();
    indices.clear();
    faceNormals.clear();
    dropPickIndex();
    deleteDisplayLists();
}

void Mesh::deleteDisplayLists() {
    for (uint32_t list : displayLists) {
        if (list != 0 && glIsList(list))
            glDeleteLists(list, 1);
    }
    // Swapping with a temporary also frees the capacity. The empty vector is what makes
    // getDisplayLists build again.
    std::vector<uint32_t>().swap(displayLists);
}

bool Mesh::buildDisplayLists() {
    deleteDisplayLists();
    // glGenLists returns 0 on failure, and glIsList rejects 0.
    GLuint list = glGenLists(1);
    if (!glIsList(list)) {
        reportNoList("[%s %d]: Unable To Generate Display List!\n", __LINE__);
        return false;
    }
    displayLists.push_back(list);
    openList(list);
    int counter = 0;
    const size_t faces = faceCount();
    for (size_t f = 0; f < faces; ++f) {
        // faceNormals must already hold three floats per face. All three corners get the same
        // normal.
        const float* normal = &faceNormals[3 * f];
        for (size_t k = 0; k < 3; ++k) {
            glNormal3fv(normal);
            glVertex3fv(&vertices[3 * static_cast<size_t>(indices[3 * f + k])]);
        }
        // Tested after the triangle is emitted and before the counter grows, so the first list
        // takes 10001 triangles and later ones 10000. For example, 25000 triangles split into
        // 10001, 10000 and 4999.
        if (counter >= kTrianglesPerList) {
            closeList();
            list = glGenLists(1);
            if (!glIsList(list)) {
                reportNoList("[%s, %d]: Unable To Generate Display List!\n", __LINE__);
                deleteDisplayLists();
                return false;
            }
            const GLenum error = glGetError();
            if (error != GL_NO_ERROR) {
                reportGlError("[%s, %d]: OpenGL Error, ErrorCode = %d, ErrorString = %s\n",
                              __LINE__, error);
                // This list is not in displayLists yet, so deleteDisplayLists would miss it.
                glDeleteLists(list, 1);
                deleteDisplayLists();
                return false;
            }
            displayLists.push_back(list);
            openList(list);
            counter = 0;
        }
        ++counter;
    }
    // Closes the last list, which may be empty. A mesh without faces thus still gets one list and
    // is not rebuilt at each request.
    closeList();
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        reportGlError("[%s %d]: OpenGL Error, ErrorCode = %d, ErrorString = %s\n", __LINE__, error);
        deleteDisplayLists();
        return false;
    }
    return true;
}

const std::vector<uint32_t>& Mesh::getDisplayLists() {
    // A failed build leaves the vector empty, so the next call tries again.
    if (displayLists.empty())
        buildDisplayLists();
    return displayLists;
}

void Mesh::updateBoundingBox() {
    dropPickIndex();
    box = BoundingBox::emptyAccumulation();
    const uint32_t count = vertexCount();
    for (uint32_t v = 0; v < count; ++v)
        box.addPoint(vertex(v));
}

Triangle Mesh::getTriangle(uint32_t i) const {
    Vec3 p0, p1, p2;
    getFaceVertices(i, p0, p1, p2);
    return Triangle(faceNormal(i), p0, p1, p2);
}

void Mesh::getFaceVertices(uint32_t i, Vec3& p0, Vec3& p1, Vec3& p2) const {
    p0 = vertex(indices[3 * static_cast<size_t>(i)]);
    p1 = vertex(indices[3 * static_cast<size_t>(i) + 1]);
    p2 = vertex(indices[3 * static_cast<size_t>(i) + 2]);
}

void Mesh::centerAtOrigin() {
    dropPickIndex();
    // Uses the stored box, which must match the current vertices. A box from 2 to 6 in x shifts by
    // -4 and ends up from -2 to 2.
    const Vec3 shift = -box.center();
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
        vertices[i] += shift.x;
        vertices[i + 1] += shift.y;
        vertices[i + 2] += shift.z;
    }
    box.min += shift;
    box.max += shift;
}

bool Mesh::intersectRay(const Ray& ray, float* t, Vec3* point, Vec3* normal,
                        uint32_t* faceIndex) const {
    float nearest = FLT_MAX;
    if (t)
        *t = nearest;
    if (!intersectRayBox(ray, box).hit)
        return false;

    bool found = false;
    const uint32_t faces = faceCount();
    for (uint32_t i = 0; i < faces; ++i) {
        const RayHit hit = intersectFace(ray, i);
        if (!hit.hit)
            continue;
        found = true;
        // The strict comparison keeps the lowest face index when two hits are equally near.
        if (hit.t < nearest) {
            nearest = hit.t;
            if (normal)
                *normal = faceNormal(i);
            if (faceIndex)
                *faceIndex = i;
        }
    }
    if (t)
        *t = nearest;
    // When the box is hit but no face is, nearest is still FLT_MAX, so callers must check the
    // result before using point.
    if (point)
        *point = ray.pointAt(nearest);
    return found;
}

// The negated comparison also rejects a NaN product, and the zero normal of a degenerate face
// fails it as well.
RayHit Mesh::intersectFace(const Ray& ray, uint32_t i) const {
    // Faces seen edge-on or from behind are never picked.
    if (!(dot(faceNormal(i), ray.direction()) < -math::kEpsilon))
        return {};
    Vec3 p0, p1, p2;
    getFaceVertices(i, p0, p1, p2);
    const RayHit hit = intersectRayTriangle(ray, p0, p1, p2);
    // A face behind the origin is not in the ray's way.
    if (hit.t < 0.0f)
        return {};
    return hit;
}

// The returned reference is valid only until the index is dropped, as by clear, updateBoundingBox
// or centerAtOrigin.
const MeshPickIndex& Mesh::pickIndex() const {
    if (!pickIndex_)
        pickIndex_ = std::make_unique<MeshPickIndex>(*this);
    return *pickIndex_;
}

void Mesh::dropPickIndex() {
    pickIndex_.reset();
}
