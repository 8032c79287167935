/*
 * Keeps the slices of the last set of models in one process-wide object and answers questions
 * about points on them by layer. update slices when the set of models differs from the cached one,
 * and rebuilds the regions from the slices when it has sliced or when the pillar or base sizes
 * changed. The queries read those regions: the plain outlines, the outlines grown by a column's
 * clearance, and the whole outlines for finding surfaces. They find nothing before the first
 * update or after clear, which runs on a failed update and from the SupportEditExit handler.
 */
#include "support/SupportSliceData.h"

#include "scene/SupportEditExit.h"
#include "scene/interface/SupportParam.h"
#include "support/MeshSlicer.h"
#include "support/PolygonOps.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

using ClipperLib::IntPoint;
using ClipperLib::Paths;

namespace {

// The union of contours split into outer contours with their holes and their boxes.
void toSliceRegions(const Paths& contours, std::vector<SliceRegion>& out) {
    out.clear();
    if (contours.empty())
        return;
    std::vector<HoledPolygon> polygons;
    unionToHoledPolygons(contours, polygons);
    out.reserve(polygons.size());
    for (HoledPolygon& polygon : polygons) {
        // The outer contour stays first and the holes follow, an order pointInSliceRegion relies
        // on.
        SliceRegion region;
        region.reserve(polygon.size());
        for (ClipperLib::Path& path : polygon) {
            // Taken before the path is moved from, as the box of an emptied path would be useless.
            const IntBox box = pathBounds(path);
            region.push_back({box, std::move(path)});
        }
        out.push_back(std::move(region));
    }
}

bool inContour(const RegionContour& contour, const IntPoint& p) {
    // The box test spares the walk along the path for points that lie outside it.
    return contour.box.contains(p) && pointInPath(contour.path, p);
}

} // namespace

bool pointInSliceRegion(const IntPoint& p, const SliceRegion& region) {
    if (region.empty() || !inContour(region.front(), p))
        return false;
    // A point inside a hole is outside the region, even though the outer contour surrounds it.
    for (size_t i = 1; i < region.size(); ++i) {
        if (inContour(region[i], p))
            return false;
    }
    return true;
}

SupportSliceData& SupportSliceData::instance() {
    static SupportSliceData data;
    return data;
}

SupportSliceData::SupportSliceData() {
    // Capturing this is sound because instance() holds the object in a static, which lives until
    // the program ends.
    SupportEditExit::setHandler([this] { clear(); });
}

void SupportSliceData::update(const std::vector<QSharedPointer<FaceModel>>& models,
                              const SupportParam* param, ProgressCallback callback, void* user,
                              int from, int to) {
    try {
        bool sliced = false;
        if (!sameModels(models)) {
            std::vector<SliceMesh> meshes;
            meshes.reserve(models.size());
            // Null entries are not sliced but stay in cachedModels_, so that the same list matches
            // next time.
            for (const QSharedPointer<FaceModel>& model : models) {
                if (model)
                    meshes.emplace_back(model);
            }
            MeshSlicer slicer;
            slicer.setProgress(callback, user, from, to);
            slicer.slice(meshes, param->layerHeight, layers_);
            cachedModels_ = models;
            layerHeight_ = param->layerHeight;
            sliced = true;
        }
        // setParam must stand first: after slicing, the short-circuit would otherwise skip it and
        // the regions would be grown by the old sizes. sliced is needed as well, because new
        // slices may come with unchanged sizes.
        if (setParam(param) || sliced)
            buildRegions();
    } catch (...) {
        // Half-made slices or regions must not pass for those of the cached models: the
        // next update slices afresh.
        clear();
        throw;
    }
}

bool SupportSliceData::sameModels(const std::vector<QSharedPointer<FaceModel>>& models) const {
    if (models.size() != cachedModels_.size())
        return false;
    // Models are compared by address and in any order. The cache shares ownership of its models,
    // so a new model cannot turn up at the address of a cached one.
    std::unordered_set<const FaceModel*> cached;
    for (const QSharedPointer<FaceModel>& model : cachedModels_)
        cached.insert(model.data());
    return std::all_of(models.begin(), models.end(),
                       [&cached](const auto& model) { return cached.count(model.data()) != 0; });
}

bool SupportSliceData::setParam(const SupportParam* param) {
    // These three values are what buildRegions takes from the parameters; when none has changed,
    // the grown regions still hold. A pillar of 1 mm grows the outlines by about 650 microns, a
    // base of 2 mm by about 1000.
    const int64_t pillarGrow = micronsFromMm(param->pillarDiameter * 0.65f);
    const int64_t baseGrow = micronsFromMm(static_cast<double>(param->baseDiameter) * 0.5);
    if (pillarGrow == pillarGrow_ && baseGrow == baseGrow_ && param->baseLayers == baseLayers_)
        return false;
    pillarGrow_ = pillarGrow;
    baseGrow_ = baseGrow;
    baseLayers_ = param->baseLayers;
    return true;
}

void SupportSliceData::buildRegions() {
    const size_t count = layers_.size();
    regions_.assign(count, {});
    wholeRegions_.assign(count, {});
    grownRegions_.assign(count, {});
    layerBoxes_.assign(count, IntBox());
    for (size_t i = 0; i < count; ++i) {
        const SliceLayer& layer = layers_[i];
        if (layer.empty())
            continue;
        // Copies, because the unions below write into them and the slices must stay as they are
        // for a later rebuild with other sizes.
        Paths contours = layer.front().contours;
        Paths whole = layer.front().whole;
        for (size_t s = 1; s < layer.size(); ++s) {
            unionPaths(contours, layer[s].contours, contours);
            unionPaths(whole, layer[s].whole, whole);
        }
        toSliceRegions(contours, regions_[i]);
        toSliceRegions(whole, wholeRegions_[i]);
        // The lowest layers keep clear of the wider column base: with baseLayers_ at 5, layers 0
        // to 4 grow by baseGrow_ and layer 5 upwards by pillarGrow_.
        const int64_t grow = static_cast<int64_t>(i) < baseLayers_ ? baseGrow_ : pillarGrow_;
        Paths grown;
        offsetPaths(contours, static_cast<int>(grow), grown);
        toSliceRegions(grown, grownRegions_[i]);
        // The outer contours suffice, since holes lie within them. The boxes are those of the
        // outlines before growing.
        for (const SliceRegion& region : regions_[i])
            layerBoxes_[i].merge(region.front().box);
    }
}

bool SupportSliceData::isInside(const IntPoint& p, int layer, bool grown) const {
    if (layer < 0 || layer >= static_cast<int>(regions_.size()))
        return false;
    // The four lists are sized together in buildRegions, so the range check on regions_ covers
    // grownRegions_ too.
    const std::vector<SliceRegion>& list = grown ? grownRegions_[layer] : regions_[layer];
    return std::any_of(list.begin(), list.end(),
                       [&p](const SliceRegion& region) { return pointInSliceRegion(p, region); });
}

bool SupportSliceData::nearestInside(const IntPoint& p, int layer, int64_t reach, int64_t inset,
                                     IntPoint* out) const {
    if (isInside(p, layer, false)) {
        *out = p;
        return true;
    }
    if (layer < 0 || layer >= static_cast<int>(regions_.size()))
        return false;
    // Starting at the squared reach makes it the limit: an outline point exactly at the reach
    // still counts, one farther off does not.
    double best = static_cast<double>(reach) * static_cast<double>(reach);
    bool found = false;
    double nearX = 0.0;
    double nearY = 0.0;
    const double px = static_cast<double>(p.X);
    const double py = static_cast<double>(p.Y);
    for (const SliceRegion& region : regions_[layer]) {
        for (const RegionContour& contour : region) {
            const IntBox& box = contour.box;
            if (p.X < box.minX - reach || p.X > box.maxX + reach || p.Y < box.minY - reach ||
                p.Y > box.maxY + reach)
                continue;
            const ClipperLib::Path& path = contour.path;
            for (size_t i = 0; i < path.size(); ++i) {
                const IntPoint& a = path[i];
                const IntPoint& b = path[(i + 1) % path.size()];
                const double ex = static_cast<double>(b.X - a.X);
                const double ey = static_cast<double>(b.Y - a.Y);
                const double length2 = ex * ex + ey * ey;
                // Where the perpendicular from p meets the edge, as a fraction of its length;
                // clamping picks the nearer end when it falls outside. An edge of zero length is
                // treated as its first point.
                double t = length2 > 0.0 ? ((px - static_cast<double>(a.X)) * ex +
                                            (py - static_cast<double>(a.Y)) * ey) /
                                               length2
                                         : 0.0;
                t = std::clamp(t, 0.0, 1.0);
                const double cx = static_cast<double>(a.X) + t * ex;
                const double cy = static_cast<double>(a.Y) + t * ey;
                const double d2 = (cx - px) * (cx - px) + (cy - py) * (cy - py);
                if (d2 <= best) {
                    best = d2;
                    nearX = cx;
                    nearY = cy;
                    found = true;
                }
            }
        }
    }
    // At distance 0 the point lies on the outline and there is no direction to go on in.
    if (!found || best <= 0.0)
        return false;
    // On from p across the outline: inward where the outline is nearest. A sliver narrower
    // than the inset is entered by less.
    const double distance = std::sqrt(best);
    const double ux = (nearX - px) / distance;
    const double uy = (nearY - py) / distance;
    // With p at (0, 0), the outline nearest at (500, 0) and an inset of 100, (600, 0) is tried
    // first, then 50, 25, 12, 6, 3 and 1 beyond the outline. An inset below 1 tries nothing, and
    // out is left alone on failure.
    for (int64_t step = inset; step >= 1; step /= 2) {
        const IntPoint q(
            static_cast<int64_t>(std::llround(nearX + ux * static_cast<double>(step))),
            static_cast<int64_t>(std::llround(nearY + uy * static_cast<double>(step))));
        if (isInside(q, layer, false)) {
            *out = q;
            return true;
        }
    }
    return false;
}

int SupportSliceData::surfaceLayer(const IntPoint& p, int near, int window) const {
    // On the whole outlines: a foot on a thin part's level would sink into it.
    const auto inside = [this, &p](int layer) {
        return layer >= 0 && layer < static_cast<int>(wholeRegions_.size()) &&
               std::any_of(
                   wholeRegions_[layer].begin(), wholeRegions_[layer].end(),
                   [&p](const SliceRegion& region) { return pointInSliceRegion(p, region); });
    };
    // Looks for a layer that is free at p with material directly below it. With material on layers
    // 3 to 6, a start at 5 climbs to 7, and a start at 10 comes down to 7. With a window of 2 the
    // climb still succeeds, but the descent of 3 gives -1.
    int layer = near;
    if (inside(layer - 1)) {
        while (inside(layer)) {
            if (++layer - near > window)
                return -1;
        }
        return layer;
    }
    // Steps down before testing, as the start has just been ruled out. Stopping below layer 1
    // means that the platform itself is not reported as a surface.
    do {
        if (--layer < 1 || near - layer > window)
            return -1;
    } while (!inside(layer - 1));
    return layer;
}

void SupportSliceData::layerBounds(IntBox& out, int layer, int64_t margin) const {
    // A layer out of range is treated like an empty one and starts from the default box.
    out =
        layer >= 0 && layer < static_cast<int>(layerBoxes_.size()) ? layerBoxes_[layer] : IntBox();
    // Plain wrapping arithmetic, so that an empty box comes back moved by the margin.
    auto shift = [](int64_t v, int64_t d) {
        return static_cast<int64_t>(static_cast<uint64_t>(v) + static_cast<uint64_t>(d));
    };
    out.minX = shift(out.minX, -margin);
    out.minY = shift(out.minY, -margin);
    out.maxX = shift(out.maxX, margin);
    out.maxY = shift(out.maxY, margin);
}

// Swapping with empty temporaries gives the memory back, which vector::clear need not do. The grow
// sizes stay, which does no harm because slicing afresh forces a rebuild. Emptying cachedModels_
// releases the models and makes the next update with any models slice again.
void SupportSliceData::clear() {
    SliceLayers().swap(layers_);
    std::vector<std::vector<SliceRegion>>().swap(regions_);
    std::vector<std::vector<SliceRegion>>().swap(wholeRegions_);
    std::vector<std::vector<SliceRegion>>().swap(grownRegions_);
    std::vector<IntBox>().swap(layerBoxes_);
    std::vector<QSharedPointer<FaceModel>>().swap(cachedModels_);
}
