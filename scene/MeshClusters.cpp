#include "scene/MeshClusters.h"

#include "geometry/BoundingBox.h"
#include "geometry/Mesh.h"
#include "scene/ViewerPosition.h"

#include <GL/gl.h>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace {

// Small enough that a cluster of a curved surface turns one way, large enough that a frame
// calls few lists.
constexpr uint32_t kMaxClusterFaces = 2048;
// Normals are binned by the face of the unit cube they point through, each face cut into
// kBinSplits x kBinSplits squares; one more bin takes the faces without a normal.
constexpr int kBinSplits = 4;
constexpr uint32_t kDirectionBins = 6 * kBinSplits * kBinSplits;
constexpr uint32_t kNoDirection = kDirectionBins;
constexpr uint32_t kBins = kDirectionBins + 1;
// A cluster counts as turned away only with this much to spare (a cosine), so that rounding
// never drops a face that OpenGL would draw.
constexpr float kMargin = 1.0e-3f;

// The winding normal, which decides what OpenGL culls (the stored normal may disagree); zero
// for a face without area, or so thin that rounding could turn it either way.
Vec3 windingNormal(const Mesh& mesh, uint32_t face) {
    Vec3 p[3];
    mesh.getFaceVertices(face, p[0], p[1], p[2]);
    const Vec3 u = p[1] - p[0];
    const Vec3 v = p[2] - p[0];
    Vec3 n = Vec3::cross(u, v);
    const float length = n.normalize();
    const float thinnest = 1.0e-4f * u.length() * v.length();
    return length > thinnest && std::isfinite(length) ? n : Vec3();
}

uint32_t directionBin(const Vec3& n) {
    const Vec3 a(std::fabs(n.x), std::fabs(n.y), std::fabs(n.z));
    const int axis = a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
    const float major = a[axis];
    if (!(major > 0.0f))
        return kNoDirection;
    const auto split = [major](float minor) {
        const int k = static_cast<int>((minor / major + 1.0f) * 0.5f * kBinSplits);
        return std::min(std::max(k, 0), kBinSplits - 1);
    };
    const int side = 2 * axis + (n[axis] < 0.0f ? 1 : 0);
    return static_cast<uint32_t>((side * kBinSplits + split(n[(axis + 1) % 3])) * kBinSplits +
                                 split(n[(axis + 2) % 3]));
}

const void* currentShareGroup() {
    const QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? context->shareGroup() : nullptr;
}

// Skipping faces is right only where OpenGL would drop the back faces itself.
bool backFacesCulled() {
    GLint mode = 0;
    GLint front = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &mode);
    glGetIntegerv(GL_FRONT_FACE, &front);
    return glIsEnabled(GL_CULL_FACE) && mode == GL_BACK && front == GL_CCW;
}

} // namespace

std::shared_ptr<MeshClusters> MeshClusters::of(const QSharedPointer<Mesh>& mesh) {
    // A live set holds its mesh, so a key cannot stand for another mesh while its set lives.
    static std::mutex mutex;
    static std::unordered_map<const Mesh*, std::weak_ptr<MeshClusters>> sets;
    std::lock_guard<std::mutex> lock(mutex);
    for (auto it = sets.begin(); it != sets.end();) {
        if (it->second.expired())
            it = sets.erase(it);
        else
            ++it;
    }
    std::weak_ptr<MeshClusters>& entry = sets[mesh.data()];
    std::shared_ptr<MeshClusters> set = entry.lock();
    if (!set) {
        set = std::make_shared<MeshClusters>(mesh);
        entry = set;
    }
    return set;
}

MeshClusters::MeshClusters(QSharedPointer<Mesh> mesh) : mesh_(std::move(mesh)) {
    if (mesh_)
        group();
}

MeshClusters::~MeshClusters() {
    releaseBuffer();
}

void MeshClusters::group() {
    const Mesh& mesh = *mesh_;
    const uint32_t faces = mesh.faceCount();
    std::vector<Vec3> normals(faces);
    std::vector<uint32_t> bins(faces);
    // Bin b holds order_[starts[b]] up to order_[starts[b + 1]], in face order.
    std::array<uint32_t, kBins + 1> starts{};
    for (uint32_t f = 0; f < faces; ++f) {
        normals[f] = windingNormal(mesh, f);
        bins[f] = directionBin(normals[f]);
        ++starts[bins[f] + 1];
    }
    for (uint32_t b = 1; b <= kBins; ++b)
        starts[b] += starts[b - 1];
    std::array<uint32_t, kBins + 1> next = starts;
    order_.resize(faces);
    for (uint32_t f = 0; f < faces; ++f)
        order_[next[bins[f]]++] = f;

    std::vector<Vec3> centres(faces);
    for (uint32_t f = 0; f < faces; ++f) {
        Vec3 p[3];
        mesh.getFaceVertices(f, p[0], p[1], p[2]);
        centres[f] = (p[0] + p[1] + p[2]) * (1.0f / 3.0f);
    }
    // Each bin is halved across the longest side of its face centres until the parts are small.
    struct Range {
        uint32_t begin;
        uint32_t end;
    };
    std::vector<Range> pending;
    for (uint32_t b = 0; b < kBins; ++b) {
        if (starts[b] < starts[b + 1])
            pending.push_back({starts[b], starts[b + 1]});
    }
    while (!pending.empty()) {
        const Range range = pending.back();
        pending.pop_back();
        if (range.end - range.begin <= kMaxClusterFaces) {
            std::sort(order_.begin() + range.begin, order_.begin() + range.end);
            addCluster(range.begin, range.end, normals);
            continue;
        }
        BoundingBox box = BoundingBox::emptyAccumulation();
        for (uint32_t i = range.begin; i < range.end; ++i)
            box.addPoint(centres[order_[i]]);
        const Vec3 size = box.size();
        const int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
        const uint32_t middle = range.begin + (range.end - range.begin) / 2;
        std::nth_element(order_.begin() + range.begin, order_.begin() + middle,
                         order_.begin() + range.end, [&centres, axis](uint32_t a, uint32_t b) {
                             return centres[a][axis] < centres[b][axis];
                         });
        pending.push_back({range.begin, middle});
        pending.push_back({middle, range.end});
    }
    // Clusters in the order of their first face, close to the mesh's own order.
    std::sort(clusters_.begin(), clusters_.end(), [this](const Cluster& a, const Cluster& b) {
        return order_[a.begin] < order_[b.begin];
    });
}

void MeshClusters::addCluster(uint32_t begin, uint32_t end, const std::vector<Vec3>& normals) {
    Cluster cluster;
    cluster.begin = begin;
    cluster.end = end;
    Vec3 sum;
    BoundingBox corners = BoundingBox::emptyAccumulation();
    bool everyFaceTurns = true;
    for (uint32_t i = begin; i < end; ++i) {
        const uint32_t face = order_[i];
        const Vec3& n = normals[face];
        everyFaceTurns = everyFaceTurns && n.length() > 0.0f;
        sum += n;
        Vec3 p[3];
        mesh_->getFaceVertices(face, p[0], p[1], p[2]);
        for (const Vec3& q : p)
            corners.addPoint(q);
    }
    cluster.axis = sum;
    const bool hasAxis = cluster.axis.normalize() > 0.0f;
    float cosAngle = 1.0f;
    for (uint32_t i = begin; i < end; ++i)
        cosAngle = std::min(cosAngle, dot(cluster.axis, normals[order_[i]]));
    cluster.centre = corners.center();
    cluster.radius = corners.size().length() * 0.5f;
    // Faces without area, a cone as wide as a half space or more, or coordinates that are not
    // finite leave nothing to skip safely.
    cluster.alwaysSeen = !everyFaceTurns || !hasAxis || !(cosAngle > kMargin) ||
                         !std::isfinite(cluster.radius) || !std::isfinite(cluster.centre.length());
    cluster.cosAngle = cosAngle;
    cluster.sinAngle = std::sqrt(std::max(0.0f, 1.0f - cosAngle * cosAngle));
    clusters_.push_back(cluster);
}

bool MeshClusters::isSeenBy(const Cluster& cluster, const ViewerPosition& viewer) const {
    if (cluster.alwaysSeen || !viewer.isKnown())
        return true;
    // Every face f with its point p: f is seen when dot(n, towards(p)) > 0. With d towards the
    // centre, towards(p) differs from d by at most the radius (for a viewer at a point), and
    // the largest dot(n, d) over the cone is |d| cos(phi - angle), phi the angle from the axis
    // to d.
    const Vec3 d = viewer.towards(cluster.centre);
    const float length = d.length();
    const float reach = viewer.isPoint() ? cluster.radius : 0.0f;
    // A viewer inside the sphere may see any face.
    if (!(length > reach))
        return true;
    const float cosPhi = dot(cluster.axis, d) / length;
    if (cosPhi > cluster.cosAngle)
        return true;
    const float sinPhi = std::sqrt(std::max(0.0f, 1.0f - cosPhi * cosPhi));
    const float nearest = cosPhi * cluster.cosAngle + sinPhi * cluster.sinAngle;
    return !(length * nearest + reach < -kMargin * length);
}

int MeshClusters::countSeenBy(const ViewerPosition& viewer) const {
    return static_cast<int>(std::count_if(clusters_.begin(), clusters_.end(),
                                          [&](const Cluster& c) { return isSeenBy(c, viewer); }));
}

bool MeshClusters::compile() {
    const void* group = currentShareGroup();
    if (compiled_ && group == bufferGroup_)
        return true;
    // A buffer of another share group is not visible here (and may be gone with its context).
    compiled_ = false;
    buffer_ = 0;
    if (clusters_.empty()) {
        compiled_ = true;
        bufferGroup_ = group;
        return true;
    }
    // One buffer of corners (normal, then position) in cluster order, so that a cluster is
    // one range of it. Filling a buffer is a copy; compiling the same faces into display
    // lists costs the driver several times as long on a big model.
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    GLint previous = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previous);
    GLuint buffer = 0;
    gl->glGenBuffers(1, &buffer);
    if (buffer == 0)
        return false;
    const Mesh& mesh = *mesh_;
    const size_t floatsPerFace = 18;
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl->glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(order_.size() * floatsPerFace * sizeof(float)),
                     nullptr, GL_STATIC_DRAW);
    // Without the storage, filling it would only pile up more errors.
    const bool allocated = glGetError() == GL_NO_ERROR;
    std::vector<float> corners;
    const size_t filled = allocated ? clusters_.size() : 0;
    for (size_t c = 0; c < filled; ++c) {
        const Cluster& cluster = clusters_[c];
        corners.clear();
        corners.reserve(floatsPerFace * (cluster.end - cluster.begin));
        for (uint32_t i = cluster.begin; i < cluster.end; ++i) {
            const size_t face = order_[i];
            const float* normal = &mesh.faceNormals[3 * face];
            for (size_t k = 0; k < 3; ++k) {
                const float* vertex =
                    &mesh.vertices[3 * static_cast<size_t>(mesh.indices[3 * face + k])];
                corners.insert(corners.end(), normal, normal + 3);
                corners.insert(corners.end(), vertex, vertex + 3);
            }
        }
        gl->glBufferSubData(
            GL_ARRAY_BUFFER, static_cast<GLintptr>(cluster.begin * floatsPerFace * sizeof(float)),
            static_cast<GLsizeiptr>(corners.size() * sizeof(float)), corners.data());
    }
    gl->glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previous));
    if (!allocated || glGetError() != GL_NO_ERROR) {
        gl->glDeleteBuffers(1, &buffer);
        return false;
    }
    buffer_ = buffer;
    bufferGroup_ = group;
    compiled_ = true;
    return true;
}

bool MeshClusters::draw() {
    if (!compile())
        return false;
    if (clusters_.empty())
        return true;
    // The vertex-array client attributes include the array buffer binding.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    QOpenGLContext::currentContext()->functions()->glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glInterleavedArrays(GL_N3F_V3F, 0, nullptr);
    const bool cull = backFacesCulled();
    const ViewerPosition viewer = cull ? ViewerPosition::current() : ViewerPosition::unknown();
    for (const Cluster& cluster : clusters_) {
        if (!cull || isSeenBy(cluster, viewer))
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(3 * cluster.begin),
                         static_cast<GLsizei>(3 * (cluster.end - cluster.begin)));
    }
    glPopClientAttrib();
    return true;
}

void MeshClusters::releaseBuffer() {
    // Without the share group current (a set dropped on another thread) the name cannot be
    // reached; the group's own teardown frees it.
    if (compiled_ && buffer_ != 0 && QOpenGLContext::currentContext() &&
        currentShareGroup() == bufferGroup_)
        QOpenGLContext::currentContext()->functions()->glDeleteBuffers(1, &buffer_);
    buffer_ = 0;
    compiled_ = false;
}
