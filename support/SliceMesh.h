#pragma once

#include <QSharedPointer>

#include <array>
#include <cstdint>
#include <vector>

class FaceModel;

// A triangle with its vertex indices and the faces that share an edge with it, in the order
// they were found (not by edge).
struct SliceFace {
    static constexpr uint32_t kNoFace = 0x7fffffff;

    std::array<uint32_t, 3> vertices{};
    std::array<uint32_t, 3> neighbours{kNoFace, kNoFace, kNoFace};
};

// A placed model as an integer mesh in world microns with face adjacency, ready to be cut
// into layers. Two faces are neighbours when they share an edge in opposite directions; an
// edge of more than two faces pairs them two by two in face order.
class SliceMesh {
public:
    explicit SliceMesh(const QSharedPointer<FaceModel>& model);

    const QSharedPointer<FaceModel>& model() const { return model_; }
    // Largest vertex z; INT32_MIN for a mesh without vertices.
    int32_t topZ() const { return topZ_; }
    const std::vector<std::array<int32_t, 3>>& vertices() const { return vertices_; }
    const std::vector<SliceFace>& faces() const { return faces_; }

private:
    void buildAdjacency();

    QSharedPointer<FaceModel> model_;
    int32_t topZ_;
    std::vector<std::array<int32_t, 3>> vertices_;
    std::vector<SliceFace> faces_;
};
