#pragma once

#include "geometry/Progress.h"
#include "support/SliceMesh.h"
#include "support/SliceSection.h"

#include <polyclipping/clipper.hpp>

#include <cstdint>
#include <vector>

// One face cut by one plane: the segment runs from p0 to p1.
struct CutSegment {
    int32_t face;
    ClipperLib::IntPoint p0;
    ClipperLib::IntPoint p1;
};

// The cut of a face whose vertex a lies alone on its side of the plane z: p0 on the edge
// a-b, p1 on the edge a-c, each measured from the edge's lower end.
void cutTriangle(const std::array<int32_t, 3>& a, const std::array<int32_t, 3>& b,
                 const std::array<int32_t, 3>& c, int32_t z, CutSegment& out);

// Cuts meshes with one horizontal plane per layer, at mid-layer, and chains the cuts into
// closed outlines by walking from face to neighbouring face. Outlines are then thinned and
// cleared of parts narrower than 0.32 mm.
class MeshSlicer {
public:
    void setProgress(ProgressCallback callback, void* user, int from, int to);
    // Replaces out with one layer per plane, bottom up, each with one section per mesh.
    void slice(const std::vector<SliceMesh>& meshes, float layerHeight, SliceLayers& out) const;

    // One section per mesh at height z (microns), cut from the faces of each mesh that the
    // plane crosses; tables as for cutFaces, one per mesh, left as they were given.
    static void sliceLayer(const std::vector<SliceMesh>& meshes,
                           const std::vector<const std::vector<uint32_t>*>& crossing, int32_t z,
                           std::vector<std::vector<int32_t>>& tables, SliceLayer& out);
    // The segments of the listed faces that the plane z crosses; table maps a face index to
    // its segment (it must be sized to the faces and hold -1 for the others).
    static void cutFaces(const SliceMesh& mesh, const std::vector<uint32_t>& faces, int32_t z,
                         std::vector<CutSegment>& segments, std::vector<int32_t>& table);
    // Closed outlines first, then the open chains joined into closed ones.
    static void chainSegments(const std::vector<SliceFace>& faces,
                              const std::vector<CutSegment>& segments,
                              const std::vector<int32_t>& table, ClipperLib::Paths& out);

private:
    // A chain of segments and whether it is walked backwards.
    struct Piece {
        const std::vector<int32_t>* chain;
        bool reversed;
    };

    static bool chainToPath(const std::vector<CutSegment>& segments,
                            const std::vector<int32_t>& chain, ClipperLib::Paths& out);
    static void joinOpenChains(const std::vector<CutSegment>& segments,
                               const std::vector<std::vector<int32_t>>& chains,
                               ClipperLib::Paths& out);
    static ClipperLib::Path piecesToPath(const std::vector<CutSegment>& segments,
                                         const std::vector<Piece>& pieces);
    void reportLayer(int done, int count) const;

    ProgressCallback callback_ = nullptr;
    void* user_ = nullptr;
    int from_ = 0;
    int to_ = 0;
};
