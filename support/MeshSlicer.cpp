/*
 * Cuts triangle meshes with horizontal planes, one in the middle of each layer, and turns the cuts
 * into contours. For each layer, slice asks every mesh's LayerSweep for the faces its plane
 * crosses, and sliceLayer turns each of those faces into one directed segment. Segments are
 * chained through the face neighbours; chains that do not close are joined by equal end points,
 * and what is still open goes to closeOutlineGaps. Chaining compares points exactly, so two faces
 * must compute the same point on a shared edge. The per-face tables live across layers and must be
 * back at -1 before the next one.
 */
#include "support/MeshSlicer.h"

#include "support/IntPolygon.h"
#include "support/OutlineGaps.h"
#include "support/PathSimplify.h"
#include "support/PolygonOps.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

using Vertex = std::array<int32_t, 3>;

// Gaps that a missing face leaves in an outline are closed up to this width (microns).
constexpr int64_t kMaxOutlineGap = 2000;

// The point at height z on the edge from low to high, measured from the lower end.
IntPoint pointAtHeight(const Vertex& low, const Vertex& high, int32_t z) {
    // A difference of two int32 values can need 33 bits, so the product with t can exceed int64;
    // hence the 128-bit arithmetic. The division truncates, so the starting end matters: from (0,
    // 0, 0) to (10, 0, 3) at z = 1 the lower end gives x = 10 * 1 / 3 = 3, while the upper end
    // would give 10 - 6 = 4. Span must not be 0.
    const __int128 t = static_cast<int64_t>(z) - low[2];
    const int64_t span = static_cast<int64_t>(high[2]) - low[2];
    return IntPoint(
        low[0] + static_cast<int64_t>((high[0] - static_cast<__int128>(low[0])) * t / span),
        low[1] + static_cast<int64_t>((high[1] - static_cast<__int128>(low[1])) * t / span));
}

// The faces of one mesh that the plane of each layer crosses, kept in face order as the
// layers go up: a face enters at the first plane above its lowest vertex and leaves after
// the last plane at or below its highest one.
class LayerSweep {
public:
    LayerSweep(const SliceMesh& mesh, int64_t layerHeight, int layerCount)
        : lastLayer_(mesh.faces().size()), starts_(static_cast<size_t>(layerCount) + 1, 0) {
        const auto& vertices = mesh.vertices();
        const auto& faces = mesh.faces();
        std::vector<int32_t> firstLayer(faces.size());
        // Must equal the h / 2 that slice uses for its planes, or the sweep and the cuts would
        // disagree about which faces are crossed.
        const int64_t half = layerHeight / 2;
        for (size_t f = 0; f < faces.size(); ++f) {
            const auto& v = faces[f].vertices;
            const int64_t zMin =
                std::min({vertices[v[0]][2], vertices[v[1]][2], vertices[v[2]][2]});
            const int64_t zMax =
                std::max({vertices[v[0]][2], vertices[v[1]][2], vertices[v[2]][2]});
            // The plane of layer i is at half + i * layerHeight. With a height of 200, a face from
            // z = 100 to 500 gets first = 0 + 1 = 1 and last = 400 / 200 = 2, the planes at 300
            // and 500. A horizontal face has first > last and never enters.
            const int64_t first = std::max<int64_t>(floorDiv(zMin - half, layerHeight) + 1, 0);
            const int64_t last =
                std::min<int64_t>(floorDiv(zMax - half, layerHeight), layerCount - 1);
            firstLayer[f] = first <= last ? static_cast<int32_t>(first) : -1;
            lastLayer_[f] = static_cast<int32_t>(last);
            if (firstLayer[f] >= 0)
                ++starts_[firstLayer[f] + 1];
        }
        // Counting sort by first layer: the counts were stored one slot up, so after this running
        // sum the faces entering at layer i occupy entering_ from starts_[i] up to starts_[i + 1].
        // Two faces at layer 0 and one at layer 1 give 0, 2, 3.
        for (int i = 0; i < layerCount; ++i)
            starts_[i + 1] += starts_[i];
        entering_.resize(starts_.back());
        std::vector<uint32_t> fill(starts_.begin(), starts_.end() - 1);
        // Walking the faces in rising order leaves each layer's group sorted by face index, which
        // the merge in advance depends on.
        for (size_t f = 0; f < faces.size(); ++f) {
            if (firstLayer[f] >= 0)
                entering_[fill[firstLayer[f]]++] = static_cast<uint32_t>(f);
        }
    }

    // The faces crossed by the plane of layer i; layers must come in rising order.
    const std::vector<uint32_t>& advance(int layer) {
        scratch_.clear();
        auto staying = [this, layer](uint32_t f) { return lastLayer_[f] >= layer; };
        auto in = entering_.begin() + starts_[layer];
        const auto inEnd = entering_.begin() + starts_[layer + 1];
        for (uint32_t f : active_) {
            if (!staying(f))
                continue;
            // Merges two sorted lists, the faces that stay and those that enter, so the result is
            // in face order without sorting. Skipping a layer would lose the faces that enter
            // there. The returned list is overwritten by the next call.
            for (; in != inEnd && *in < f; ++in)
                scratch_.push_back(*in);
            scratch_.push_back(f);
        }
        scratch_.insert(scratch_.end(), in, inEnd);
        active_.swap(scratch_);
        return active_;
    }

private:
    std::vector<int32_t> lastLayer_;
    std::vector<uint32_t> starts_;
    std::vector<uint32_t> entering_;
    std::vector<uint32_t> active_;
    std::vector<uint32_t> scratch_;
};

} // namespace

// Vertex a must be alone on its side of the plane, so comparing it with b is enough to tell
// whether it is the upper one. p0 lies on edge a-b and p1 on edge a-c; both calls pass the lower
// vertex first.
void cutTriangle(const Vertex& a, const Vertex& b, const Vertex& c, int32_t z, CutSegment& out) {
    if (a[2] >= b[2]) {
        out.p0 = pointAtHeight(b, a, z);
        out.p1 = pointAtHeight(c, a, z);
    } else {
        out.p0 = pointAtHeight(a, b, z);
        out.p1 = pointAtHeight(a, c, z);
    }
}

void MeshSlicer::setProgress(ProgressCallback callback, void* user, int from, int to) {
    callback_ = callback;
    user_ = user;
    from_ = from;
    to_ = to;
}

void MeshSlicer::slice(const std::vector<SliceMesh>& meshes, float layerHeight,
                       SliceLayers& out) const {
    // Cleared before the checks, so an empty mesh list or a layer height that rounds to 0 microns
    // or less leaves no layers.
    out.clear();
    const int64_t h = micronsFromMm(layerHeight);
    if (meshes.empty() || h <= 0)
        return;
    int32_t top = INT32_MIN;
    for (const SliceMesh& mesh : meshes)
        top = std::max(top, mesh.topZ());
    const double count = (top + 0.5 * layerHeight) / static_cast<double>(h);
    // Meshes wholly below the first plane have no layers.
    if (!(count >= 1.0))
        return;
    const int layerCount = static_cast<int>(count);
    out.resize(layerCount);
    std::vector<LayerSweep> sweeps;
    std::vector<std::vector<int32_t>> tables;
    sweeps.reserve(meshes.size());
    for (const SliceMesh& mesh : meshes) {
        sweeps.emplace_back(mesh, h, layerCount);
        // One entry per face: the index of its segment in the current layer, or -1 when the face
        // is not cut there.
        tables.emplace_back(mesh.faces().size(), -1);
    }
    std::vector<const std::vector<uint32_t>*> crossing(meshes.size());
    for (int i = 0; i < layerCount; ++i) {
        for (size_t m = 0; m < meshes.size(); ++m)
            crossing[m] = &sweeps[m].advance(i);
        // With h = 200 the planes lie at 100, 300, 500 and so on.
        sliceLayer(meshes, crossing, static_cast<int32_t>(h / 2 + i * h), tables, out[i]);
        reportLayer(i + 1, layerCount);
    }
}

void MeshSlicer::sliceLayer(const std::vector<SliceMesh>& meshes,
                            const std::vector<const std::vector<uint32_t>*>& crossing, int32_t z,
                            std::vector<std::vector<int32_t>>& tables, SliceLayer& out) {
    out.reserve(meshes.size());
    std::vector<CutSegment> segments;
    for (size_t m = 0; m < meshes.size(); ++m) {
        segments.clear();
        cutFaces(meshes[m], *crossing[m], z, segments, tables[m]);
        SliceSection section{meshes[m].model(), {}, {}};
        chainSegments(meshes[m].faces(), segments, tables[m], section.contours);
        // Only the entries set in this layer are reset, which costs far less than refilling a
        // table for the whole mesh. A leftover index would make the next layer follow a segment
        // that is not its own.
        for (const CutSegment& s : segments)
            tables[m][s.face] = -1;
        simplifyPaths(section.contours, 50, 10);
        // Copied before the offset, because offsetPathsTwice is given contours as its destination
        // as well. A section is added even when a mesh has no contours here, so sections keep the
        // order of the meshes.
        section.whole = section.contours;
        offsetPathsTwice(section.contours, -160, 160, section.contours);
        out.push_back(std::move(section));
    }
}

void MeshSlicer::reportLayer(int done, int count) const {
    if (!callback_)
        return;
    // Multiplies before dividing to keep the fraction: for a range of 10 to 50, layer 3 of 4
    // reports 10 + 40 * 3 / 4 = 40. The last layer reports to_.
    const unsigned span = static_cast<unsigned>(to_ - from_);
    callback_(static_cast<int>(static_cast<unsigned>(from_) +
                               span * static_cast<unsigned>(done) / static_cast<unsigned>(count)),
              user_);
}

void MeshSlicer::cutFaces(const SliceMesh& mesh, const std::vector<uint32_t>& faces, int32_t z,
                          std::vector<CutSegment>& segments, std::vector<int32_t>& table) {
    const auto& vertices = mesh.vertices();
    for (uint32_t f : faces) {
        const auto& index = mesh.faces()[f].vertices;
        const Vertex* v[3] = {&vertices[index[0]], &vertices[index[1]], &vertices[index[2]]};
        bool below[3];
        int belowCount = 0;
        for (int k = 0; k < 3; ++k) {
            // A vertex exactly on the plane counts as above it, matching the range computed by
            // LayerSweep. One side of each cut edge is thus strictly below, so pointAtHeight never
            // divides by 0.
            below[k] = (*v[k])[2] < z;
            belowCount += below[k] ? 1 : 0;
        }
        if (belowCount == 0 || belowCount == 3)
            continue;
        // The vertex alone on its side, then the other two in the order that keeps outer
        // contours counter-clockwise seen from above.
        const bool aloneBelow = belowCount == 1;
        int alone = 0;
        while (below[alone] != aloneBelow)
            ++alone;
        // For the face (0,0,0), (10,0,0), (0,0,10) at z = 5 the third vertex is alone above, so b
        // is the first and c the second, and the segment runs from (0,0) to (5,0). The order flips
        // when the lone vertex is below; without that, neighbouring segments would not meet end to
        // start.
        const int b = aloneBelow ? (alone + 2) % 3 : (alone + 1) % 3;
        const int c = aloneBelow ? (alone + 1) % 3 : (alone + 2) % 3;
        CutSegment segment{static_cast<int32_t>(f), {}, {}};
        cutTriangle(*v[alone], *v[b], *v[c], z, segment);
        // Taken before the push, when the size is the index the segment is about to get.
        table[f] = static_cast<int32_t>(segments.size());
        segments.push_back(segment);
    }
}

void MeshSlicer::chainSegments(const std::vector<SliceFace>& faces,
                               const std::vector<CutSegment>& segments,
                               const std::vector<int32_t>& table, Paths& out) {
    std::vector<bool> visited(segments.size(), false);
    std::vector<std::vector<int32_t>> openChains;
    for (size_t s = 0; s < segments.size(); ++s) {
        if (visited[s])
            continue;
        visited[s] = true;
        std::vector<int32_t> chain{static_cast<int32_t>(s)};
        bool closed = false;
        bool moved = true;
        while (moved && !closed) {
            moved = false;
            const CutSegment& last = segments[chain.back()];
            // Continues with a neighbour whose segment starts where the last one ends. The start
            // segment is tested before visited, as it is already marked and reaching it means the
            // loop is closed. A missing or uncut neighbour, or one running the other way, leaves
            // the chain open.
            for (uint32_t neighbour : faces[last.face].neighbours) {
                if (neighbour == SliceFace::kNoFace || table[neighbour] < 0)
                    continue;
                const int32_t next = table[neighbour];
                if (!(segments[next].p0 == last.p1))
                    continue;
                if (next == static_cast<int32_t>(s)) {
                    closed = true;
                    break;
                }
                if (!visited[next]) {
                    visited[next] = true;
                    chain.push_back(next);
                    moved = true;
                    break;
                }
            }
        }
        // A chain is only followed forwards, so one outline with a gap can yield several chains:
        // starting in its middle leaves the earlier part for a later chain.
        if (!closed || !chainToPath(segments, chain, out))
            openChains.push_back(std::move(chain));
    }
    joinOpenChains(segments, openChains, out);
}

bool MeshSlicer::chainToPath(const std::vector<CutSegment>& segments,
                             const std::vector<int32_t>& chain, Paths& out) {
    Path path{segments[chain.front()].p0};
    for (int32_t s : chain) {
        // A face that touches the plane with one vertex from below gives a segment of zero length,
        // which links its neighbours but adds no point. As the chain is closed, the last point
        // added repeats the first.
        if (!(segments[s].p1 == path.back()))
            path.push_back(segments[s].p1);
    }
    if (path.size() < 2)
        return false;
    out.push_back(std::move(path));
    return true;
}

void MeshSlicer::joinOpenChains(const std::vector<CutSegment>& segments,
                                const std::vector<std::vector<int32_t>>& chains, Paths& out) {
    auto head = [&](size_t j) { return segments[chains[j].front()].p0; };
    auto tail = [&](size_t j) { return segments[chains[j].back()].p1; };
    // The chains not yet taken, by their first and by their last point, lowest index first:
    // every chain before the one being grown is taken, so the lowest index found is the
    // first chain after it that matches.
    std::map<IntPoint, std::set<size_t>> byHead;
    std::map<IntPoint, std::set<size_t>> byTail;
    for (size_t j = 0; j < chains.size(); ++j) {
        byHead[head(j)].insert(j);
        byTail[tail(j)].insert(j);
    }
    // Each chain is removed under its own end points, whichever way round it is used, so it cannot
    // be matched twice.
    auto take = [&](size_t j) {
        byHead[head(j)].erase(j);
        byTail[tail(j)].erase(j);
    };
    auto lowest = [](const std::map<IntPoint, std::set<size_t>>& index, const IntPoint& p) {
        auto it = index.find(p);
        return it == index.end() || it->second.empty() ? SIZE_MAX : *it->second.begin();
    };
    std::vector<bool> taken(chains.size(), false);
    Paths unclosed;
    for (size_t i = 0; i < chains.size(); ++i) {
        if (taken[i])
            continue;
        taken[i] = true;
        take(i);
        std::deque<Piece> pieces{{&chains[i], false}};
        IntPoint first = head(i);
        IntPoint last = tail(i);
        while (!(first == last)) {
            // The four ways a chain can continue the group, in the order they are tried.
            const size_t match[4] = {lowest(byTail, first), lowest(byHead, first),
                                     lowest(byHead, last), lowest(byTail, last)};
            // SIZE_MAX stands for no match and loses to any real index. For a group from A to B, a
            // chain C-A goes in front as it is, A-C in front reversed, B-C at the back as it is
            // and C-B at the back reversed.
            const size_t j = *std::min_element(match, match + 4);
            if (j == SIZE_MAX)
                break;
            taken[j] = true;
            take(j);
            if (match[0] == j) {
                pieces.push_front({&chains[j], false});
                first = head(j);
            } else if (match[1] == j) {
                pieces.push_front({&chains[j], true});
                first = tail(j);
            } else if (match[2] == j) {
                pieces.push_back({&chains[j], false});
                last = tail(j);
            } else {
                pieces.push_back({&chains[j], true});
                last = head(j);
            }
        }
        Path path = piecesToPath(segments, std::vector<Piece>(pieces.begin(), pieces.end()));
        // A closed group that collapsed to a single point is dropped.
        if (!(first == last))
            unclosed.push_back(std::move(path));
        else if (path.size() >= 2)
            out.push_back(std::move(path));
    }
    closeOutlineGaps(unclosed, kMaxOutlineGap, out);
}

Path MeshSlicer::piecesToPath(const std::vector<CutSegment>& segments,
                              const std::vector<Piece>& pieces) {
    const Piece& start = pieces.front();
    // A reversed piece is walked from its last segment to its first, adding start points: A-B, B-C
    // gives C, B, A. The point where two pieces meet is added once, since add skips a repeat of
    // the last point.
    Path path{start.reversed ? segments[start.chain->back()].p1
                             : segments[start.chain->front()].p0};
    auto add = [&path](const IntPoint& p) {
        if (!(p == path.back()))
            path.push_back(p);
    };
    for (const Piece& piece : pieces) {
        const std::vector<int32_t>& chain = *piece.chain;
        if (piece.reversed) {
            for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                add(segments[*it].p0);
        } else {
            for (int32_t s : chain)
                add(segments[s].p1);
        }
    }
    return path;
}
