#include "scene/GcodeGeometry.h"

#include "scene/GcodeModel.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>

namespace {

void put(const Vec3& v, std::vector<float>& out) {
    out.push_back(v.x);
    out.push_back(v.y);
    out.push_back(v.z);
}

// How far a move may stray from a straight bead and still join it: well below a pixel at
// any zoom the view allows, so a joined bead looks as its moves drawn one by one.
constexpr float kJoinTolerance = 0.002f;

bool drawn(const GcodeSegment& segment, int code) {
    return segment.isExtrusion() && segment.extruderCode == code;
}

// Whether next, which follows the bead in drawing order, carries on its straight line: it
// starts where the bead ends, has its width and ends ahead on the line that the bead's first
// move set out (anchor, unit direction dir).
bool carriesOn(const GcodeSegment& bead, const GcodeSegment& next, bool reversed,
               const Vec3& anchor, const Vec3& dir) {
    const Vec3& beadEnd = reversed ? bead.start : bead.end;
    const Vec3& nextStart = reversed ? next.end : next.start;
    const Vec3& nextEnd = reversed ? next.start : next.end;
    if (std::abs(next.width - bead.width) > kJoinTolerance ||
        Vec3::distance(beadEnd, nextStart) > kJoinTolerance)
        return false;
    const Vec3 offset = nextEnd - anchor;
    const float along = dot(offset, dir);
    const Vec3 across = offset - along * dir;
    return along > dot(beadEnd - anchor, dir) && across.length() <= kJoinTolerance;
}

// Calls visit with each bead of the extrusions of the extruder code among the layer's visible
// segments, in drawing order, until it returns false; false when it did. A bead is a run of
// consecutive moves along one straight line, joined into one segment: a row of short moves
// then costs OpenGL one box instead of one per move.
template <class Visit>
bool forEachDrawn(const GcodeLayer& layer, int code, bool reversed, Visit visit) {
    const auto& segments = layer.segments();
    const int visible = std::min(layer.visibleCount(), layer.segmentCount());
    const auto at = [&](int i) -> const GcodeSegment& {
        return segments[reversed ? visible - 1 - i : i];
    };
    for (int i = 0; i < visible;) {
        if (!drawn(at(i), code)) {
            ++i;
            continue;
        }
        GcodeSegment bead = at(i);
        const Vec3 anchor = reversed ? bead.end : bead.start;
        Vec3 dir = (reversed ? bead.start : bead.end) - anchor;
        dir.normalize();
        for (++i;
             i < visible && drawn(at(i), code) && carriesOn(bead, at(i), reversed, anchor, dir);
             ++i) {
            if (reversed)
                bead.start = at(i).start;
            else
                bead.end = at(i).end;
        }
        if (!visit(bead))
            return false;
    }
    return true;
}

} // namespace

void GcodeGeometry::append(const GcodeSegment& segment, float h, std::vector<float>& out) const {
    if (!solid_) {
        put(segment.start, out);
        put(segment.end, out);
        return;
    }
    static const int kFaces[4][4] = {{0, 1, 7, 6}, {1, 0, 2, 3}, {3, 2, 4, 5}, {6, 7, 5, 4}};
    Vec3 corners[8];
    Vec3 normals[4];
    segment.buildBox(h, corners, normals);
    for (int k = 0; k < 4; ++k) {
        const int f = reversed_ ? 3 - k : k;
        // The face's last corner lies on it.
        if (!viewer_.sees(normals[f], corners[kFaces[f][3]]))
            continue;
        for (int c : kFaces[f]) {
            put(normals[f], out);
            put(corners[c], out);
        }
    }
}

bool GcodeGeometry::appendLayer(const GcodeLayer& layer, int code, std::vector<float>& out,
                                std::size_t maxFloats) const {
    const std::size_t start = out.size();
    const bool fits = forEachDrawn(layer, code, reversed_, [&](const GcodeSegment& segment) {
        append(segment, layer.height(), out);
        return out.size() - start <= maxFloats;
    });
    if (!fits)
        out.resize(start);
    return fits;
}

void GcodeGeometry::drawLayer(const GcodeLayer& layer, int code, std::vector<float>& buffer) const {
    constexpr std::size_t kBatchSegments = 4096;
    const std::size_t limit = kBatchSegments * maxFloatsPerSegment();
    buffer.reserve(limit);
    buffer.clear();
    const auto flush = [&] {
        draw(buffer.data(), buffer.size() / floatsPerVertex());
        buffer.clear();
    };
    forEachDrawn(layer, code, reversed_, [&](const GcodeSegment& segment) {
        append(segment, layer.height(), buffer);
        if (buffer.size() >= limit)
            flush();
        return true;
    });
    flush();
}

void GcodeGeometry::draw(const void* data, std::size_t count) const {
    if (count == 0)
        return;
    glInterleavedArrays(solid_ ? GL_N3F_V3F : GL_V3F, 0, data);
    glDrawArrays(solid_ ? GL_QUADS : GL_LINES, 0, static_cast<GLsizei>(count));
}
