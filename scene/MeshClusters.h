#pragma once

#include "geometry/Vec3.h"

#include <QSharedPointer>
#include <cstdint>
#include <memory>
#include <vector>

class Mesh;
class ViewerPosition;

// The faces of one mesh in clusters of faces that turn the same way, each with the
// cone around its faces' normals and the sphere around its corners, drawn from one vertex
// buffer in which every cluster is one range. A frame skips the clusters
// whose faces all turn away from the viewer: OpenGL's back-face culling would drop each of
// those faces anyway, but only after transforming it, and that is most of the cost of drawing
// the far side of a big model. The picture stays the same.
//
// One set serves every model that draws the mesh (see of). The faces are taken from the mesh
// when the set is made; a mesh does not change once it is placed.
class MeshClusters {
public:
    // The set of mesh: the one that a model drawing it holds already, or a new one.
    static std::shared_ptr<MeshClusters> of(const QSharedPointer<Mesh>& mesh);

    explicit MeshClusters(QSharedPointer<Mesh> mesh);
    ~MeshClusters();
    MeshClusters(const MeshClusters&) = delete;
    MeshClusters& operator=(const MeshClusters&) = delete;

    // Fills the buffer for the current context's share group unless it exists there; false
    // when OpenGL cannot make it.
    bool compile();
    // Draws, inside the current OpenGL matrices, every cluster that may show a face; false,
    // with nothing drawn, when the buffer cannot be made.
    bool draw();

    int clusterCount() const { return static_cast<int>(clusters_.size()); }
    // How many clusters may show a face to the viewer.
    int countSeenBy(const ViewerPosition& viewer) const;

private:
    struct Cluster {
        uint32_t begin = 0; // range of order_
        uint32_t end = 0;
        Vec3 axis;             // of the cone around the faces' normals
        float cosAngle = 0.0f; // the cone's half angle
        float sinAngle = 1.0f;
        Vec3 centre; // of the sphere around the faces' corners
        float radius = 0.0f;
        bool alwaysSeen = true; // no cone narrower than a half space
    };

    void group();
    void addCluster(uint32_t begin, uint32_t end, const std::vector<Vec3>& normals);
    bool isSeenBy(const Cluster& cluster, const ViewerPosition& viewer) const;
    void releaseBuffer();

    QSharedPointer<Mesh> mesh_;
    // Face indices, cluster after cluster, each cluster in the mesh's face order.
    std::vector<uint32_t> order_;
    std::vector<Cluster> clusters_;
    // The vertex buffer and the share group it lives in.
    uint32_t buffer_ = 0;
    const void* bufferGroup_ = nullptr;
    bool compiled_ = false;
};
