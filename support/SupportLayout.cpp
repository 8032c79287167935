/*
 * Turns the slices of the models into contact points for supports, in two passes over the layers
 * from the bottom up. The first compares the sections above the lowest layer with the layer below
 * and records two areas for each: the polygons to lay points in, and the needed area that must end
 * up near a tip. The second lays the points, fills what the tips do not reach, and cuts the
 * surroundings of the new points out of the layers above. Both passes read the distances in
 * param_, so computeParam must run first. The regions point into the slice layers, which must stay
 * unchanged until placement is done.
 */
#include "support/SupportLayout.h"

#include "scene/interface/SupportParam.h"
#include "support/PathSimplify.h"
#include "support/PolygonOps.h"
#include "support/TipReach.h"

#include <algorithm>
#include <cmath>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

// Saturates, because converting an out-of-range double to int32_t is undefined. The negated
// comparison also catches NaN, which becomes 0; positive infinity, as from a division by a zero
// tangent, becomes INT32_MAX.
int32_t toInt32(double v) {
    if (!(v > INT32_MIN))
        return std::isnan(v) ? 0 : INT32_MIN;
    return v < INT32_MAX ? static_cast<int32_t>(v) : INT32_MAX;
}

// The same points in the same cyclic order.
bool sameContour(const Path& a, const Path& b) {
    const size_t n = a.size();
    if (n != b.size() || n == 0)
        return false;
    // A point may occur more than once, so each place where b holds a's first point is tried. With
    // a = P Q R and b = R P Q, shift 1 matches. b is walked forwards only, so a reversed triangle
    // does not match.
    for (size_t shift = 0; shift < n; ++shift) {
        if (!(b[shift] == a[0]))
            continue;
        size_t i = 1;
        while (i < n && a[i] == b[(shift + i) % n])
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

// A point inside the polygon: the centroid of its outer contour when that lies inside,
// else the midpoint of the outer contour's longest chord through its first vertex.
IntPoint innerPoint(const HoledPolygon& polygon) {
    const Path& outer = polygon.front();
    double area = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    for (size_t i = 0; i < outer.size(); ++i) {
        const IntPoint& a = outer[i];
        const IntPoint& b = outer[(i + 1) % outer.size()];
        const double cross = static_cast<double>(a.X) * b.Y - static_cast<double>(b.X) * a.Y;
        area += cross;
        cx += (a.X + b.X) * cross;
        cy += (a.Y + b.Y) * cross;
    }
    if (area != 0.0) {
        // area holds twice the signed area, so 3 * area is the six-fold area of the centroid
        // formula. The sign cancels, so either orientation works.
        const IntPoint centroid(std::llround(cx / (3.0 * area)), std::llround(cy / (3.0 * area)));
        if (pointInHoledPolygon(polygon, centroid))
            return centroid;
    }
    IntPoint best = outer.front();
    // Starting at -1 lets the first vertex itself, at length 0, be a candidate. If no midpoint
    // lies inside, the first vertex is returned.
    int64_t longest = -1;
    for (const IntPoint& p : outer) {
        const IntPoint mid((outer.front().X + p.X) / 2, (outer.front().Y + p.Y) / 2);
        const int64_t length = pointDistanceSquared(outer.front(), p);
        if (length > longest && pointInHoledPolygon(polygon, mid)) {
            longest = length;
            best = mid;
        }
    }
    return best;
}

} // namespace

bool isContourIsland(const HoledPolygon& polygon, const Paths& contours) {
    // A part that the layer below has cut into has an outline the section lacks, so it fails here.
    // Holes must match as well as the outer contour.
    return std::all_of(polygon.begin(), polygon.end(), [&contours](const Path& path) {
        return std::any_of(contours.begin(), contours.end(),
                           [&path](const Path& contour) { return sameContour(path, contour); });
    });
}

void SupportLayout::setProgress(ProgressCallback callback, void* user, int from, int to) {
    callback_ = callback;
    user_ = user;
    from_ = from;
    to_ = to;
    // Finding the overhangs gets 70% of the range and placing the points the rest: from 10 to 20
    // the split is at 17.
    split_ = static_cast<int>(from + 0.7 * (to - from));
}

void SupportLayout::run(const SliceLayers& layers, const SupportParam* param,
                        std::vector<SupportPath>* out) {
    computeParam(param);
    OverhangLayers regions;
    findOverhangs(layers, regions);
    placePoints(regions, out);
}

void SupportLayout::computeParam(const SupportParam* param) {
    LayoutParam& p = param_;
    // Adding 0.5 before the truncating conversion rounds millimetres to the nearest micron: 0.05
    // mm gives 50.
    p.layerHeight = toInt32(param->layerHeight * 1000.0 + 0.5);
    const float radians = static_cast<float>(param->overhangAngle / 180.0 * 3.1415927410125732);
    const float tangent = std::tan(radians);
    // The smaller the overhang angle, the farther a layer may stand out: a layer of 50 microns
    // gives about 50 at 45 degrees and 86 at 30.
    p.maxStep = toInt32(static_cast<float>(p.layerHeight) / tangent);
    // Multiplied as double, since a step above 46340 squared no longer fits an int32_t; toInt32
    // then caps it.
    p.maxStepSquared = toInt32(static_cast<double>(p.maxStep) * p.maxStep);
    p.spacing = toInt32(param->pointSpacing * 1000.0 + 0.5);
    p.halfSpacing = p.spacing / 2;
    p.tipRadius = toInt32(param->tipDiameter * 0.5 * 1000.0 + 0.5);
    p.pillarDiameter = toInt32(param->pillarDiameter * 1000.0 + 0.5);
    p.pillarRadius = toInt32(0.5 + 1000.0 * (param->pillarDiameter * 0.5));
    p.rowPitch = toInt32(p.spacing * 0.87);
    p.halfRowPitch = p.rowPitch / 2;
    p.reach = p.pillarDiameter;
}

void SupportLayout::report(unsigned value) const {
    if (callback_)
        callback_(static_cast<int>(value), user_);
}

void SupportLayout::findOverhangs(const SliceLayers& layers, OverhangLayers& regions) {
    regions.assign(layers.size(), {});
    if (layers.size() < 2)
        return;
    const unsigned count = static_cast<unsigned>(layers.size());
    std::vector<IntBox> belowBoxes;
    std::vector<IntBox> boxes;
    // Layer 0 gets no support points, so none of it counts as overhang.
    std::vector<Paths> belowOverhangs(layers[0].size());
    std::vector<Paths> overhangs;
    for (const SliceSection& section : layers[0])
        belowBoxes.push_back(pathsBounds(section.contours));
    for (unsigned i = 1; i < count; ++i) {
        boxes.clear();
        overhangs.assign(layers[i].size(), {});
        for (size_t s = 0; s < layers[i].size(); ++s) {
            const SliceSection& section = layers[i][s];
            OverhangRegion region;
            region.contours = &section.contours;
            region.model = section.model;
            if (!section.contours.empty())
                computeOverhang(section.contours, layers[i - 1], belowBoxes, belowOverhangs, region,
                                overhangs[s]);
            // An empty section gets its region and box too, because the next layer looks up
            // belowBoxes and belowOverhangs by section index.
            regions[i].push_back(std::move(region));
            boxes.push_back(pathsBounds(section.contours));
        }
        belowBoxes.swap(boxes);
        belowOverhangs.swap(overhangs);
        report(static_cast<unsigned>(from_) +
               static_cast<unsigned>(split_ - from_) * (i + 1) / count);
    }
}

bool SupportLayout::findOverhangAreas(const Paths& contours, const SliceLayer& below,
                                      const std::vector<IntBox>& belowBoxes, Paths& overhang,
                                      Paths& carried) const {
    // Starts from the whole section and takes away one section below after another. Where no box
    // below overlaps, the whole section is overhang and carried comes out empty.
    overhang = contours;
    const IntBox box = pathsBounds(contours);
    for (size_t s = 0; s < below.size(); ++s) {
        if (!boxesOverlap(box, belowBoxes[s]))
            continue;
        differencePaths(overhang, below[s].contours, overhang);
        removeSmallPaths(overhang, param_.maxStepSquared);
        if (overhang.empty())
            return false;
    }
    // Taken after the slivers were dropped from the overhang, so those slivers count as carried
    // ground.
    differencePaths(contours, overhang, carried);
    return true;
}

void SupportLayout::heldBand(const Paths& over, const Paths& carried, const Paths& contours,
                             const std::vector<IntBox>& belowBoxes,
                             const std::vector<Paths>& belowOverhangs, Paths& band) const {
    const IntBox box = pathsBounds(contours);
    bool trimmed = false;
    Paths solid = over;
    for (size_t s = 0; s < belowOverhangs.size(); ++s) {
        if (!belowOverhangs[s].empty() && boxesOverlap(box, belowBoxes[s])) {
            differencePaths(solid, belowOverhangs[s], solid);
            trimmed = true;
        }
    }
    // Shrinking by 50 first loses specks under 100 microns wide, and the 50 added on the way out
    // make the net growth equal to the reach. With nothing trimmed the result would be carried
    // again, which computeOverhang has grown from the same ground by the same distances.
    if (trimmed)
        offsetPathsTwice(solid, -50, param_.reach + 50, band);
    else
        band = carried;
}

void SupportLayout::computeOverhang(const Paths& contours, const SliceLayer& below,
                                    const std::vector<IntBox>& belowBoxes,
                                    const std::vector<Paths>& belowOverhangs,
                                    OverhangRegion& region, Paths& overhang) const {
    const LayoutParam& p = param_;
    // raw receives the overhang and over the ground that the layer below carries, whatever the
    // names suggest.
    Paths raw;
    Paths over;
    if (!findOverhangAreas(contours, below, belowBoxes, raw, over))
        return;
    Paths carried;
    offsetPathsTwice(over, -50, p.reach + 50, carried);

    std::vector<HoledPolygon> parts;
    unionToHoledPolygons(raw, parts);
    for (HoledPolygon& part : parts) {
        // An island has no carried ground of its own beside it, so it is kept whole however thin,
        // without the ledge and reach tests.
        if (isContourIsland(part, contours)) {
            region.polygons.insert(region.polygons.end(), part.begin(), part.end());
            overhang.insert(overhang.end(), part.begin(), part.end());
            continue;
        }
        removeThinParts(part, ledgeLimit(), part);
        if (part.empty())
            continue;
        overhang.insert(overhang.end(), part.begin(), part.end());
        // deep is what lies beyond the band around carried ground. A part wholly within the band
        // is kept in one piece; any other is split into deep and rim.
        Paths deep;
        differencePaths(part, carried, deep);
        removeSmallPaths(deep, p.maxStepSquared);
        if (deep.empty()) {
            region.polygons.insert(region.polygons.end(), part.begin(), part.end());
            continue;
        }
        Paths rim;
        // rim first holds deep grown outwards, then what of the part lies beyond that. The strip
        // between the two goes into no polygon but stays in overhang, so it can still become part
        // of needed.
        offsetPaths(deep, std::max(p.halfRowPitch, p.reach), rim);
        differencePaths(part, rim, rim);
        removeSmallPaths(rim, p.maxStepSquared);
        region.polygons.insert(region.polygons.end(), deep.begin(), deep.end());
        region.polygons.insert(region.polygons.end(), rim.begin(), rim.end());
    }
    if (overhang.empty())
        return;
    Paths band;
    heldBand(over, carried, contours, belowBoxes, belowOverhangs, band);
    differencePaths(overhang, band, region.needed);
}

int SupportLayout::ledgeLimit() const {
    return param_.maxStep / 2;
}

void SupportLayout::removeThinParts(const Paths& polygons, int d, Paths& out) const {
    Paths core;
    // Shrinking by d wipes out what is up to 2d wide; growing back by 50 more and clipping to the
    // input restores the rest. With d = 100 a strip 180 wide vanishes, while one 300 wide shrinks
    // to 100, grows to 400 and is clipped to 300. The input is last read by the intersection, so
    // out may be the same object.
    offsetPaths(polygons, -d, core);
    if (core.empty()) {
        out.clear();
        return;
    }
    offsetPaths(core, d + 50, core);
    intersectPaths(polygons, core, out);
    removeSmallPaths(out, d * d);
}

void SupportLayout::squareAround(const IntPoint& point, Paths& out) const {
    // With a spacing of 1000, halfSpacing is 500 and h is 750, so the square is 1500 wide.
    const int64_t h = static_cast<int64_t>(param_.halfSpacing * 1.5);
    out.push_back({IntPoint(point.X - h, point.Y - h), IntPoint(point.X + h, point.Y - h),
                   IntPoint(point.X + h, point.Y + h), IntPoint(point.X - h, point.Y + h)});
}

void SupportLayout::placePoints(OverhangLayers& regions, std::vector<SupportPath>* out) {
    if (regions.size() < 2)
        return;
    const unsigned last = static_cast<unsigned>(regions.size() - 1);
    std::vector<SupportPath> added;
    // Lives across the layers, so that coverUnheld also takes account of tips placed on lower
    // ones.
    TipReach tips(heldReach(), param_.layerHeight);
    for (unsigned i = 1; i <= last; ++i) {
        added.clear();
        for (OverhangRegion& region : regions[i]) {
            if (region.polygons.empty())
                continue;
            // The new records are marked by index, because growing the vector may move them in
            // memory.
            const size_t first = added.size();
            placeOverhang(region.polygons, region, &added);
            stampRecords(added, first, i, region);
        }
        // The tips of the whole layer go in before gaps are looked for, so that a section can
        // count on points placed in its neighbours. suppressAbove comes last, so that the gap
        // points clear the space above them too, before the loop reaches those layers.
        for (const SupportPath& record : added)
            tips.add(record.points.front());
        coverUnheld(regions[i], i, tips, &added);
        suppressAbove(regions, i, added);
        out->insert(out->end(), added.begin(), added.end());
        report(static_cast<unsigned>(split_) + static_cast<unsigned>(to_ - split_) * i / last);
    }
}

int64_t SupportLayout::heldReach() const {
    // A spacing of 1000 gives 650.
    return static_cast<int64_t>(param_.spacing) * 3 / 4 - 100;
}

void SupportLayout::stampRecords(std::vector<SupportPath>& records, size_t first, unsigned layer,
                                 const OverhangRegion& region) const {
    for (size_t k = first; k < records.size(); ++k) {
        records[k].points.front().layer = static_cast<int32_t>(layer);
        records[k].model = region.model;
        records[k].direction = Vec3(0.0f, 0.0f, -1.0f);
    }
}

void SupportLayout::coverUnheld(std::vector<OverhangRegion>& layerRegions, unsigned layer,
                                TipReach& tips, std::vector<SupportPath>* added) {
    Paths held;
    Paths wanted;
    Paths gaps;
    // suppressAbove trims polygons but not needed, so an overhang cut out of the polygons still
    // gets points here when no tip reaches it. The regions are taken in turn, and a later one
    // counts on the points just added for an earlier one.
    for (OverhangRegion& region : layerRegions) {
        // The needed area leaves out the band around solid ground; what the layout kept of
        // that band is wanted too.
        if (region.needed.empty())
            wanted = region.polygons;
        else if (region.polygons.empty())
            wanted = region.needed;
        else
            unionPaths(region.needed, region.polygons, wanted);
        if (wanted.empty())
            continue;
        held.clear();
        tips.discsOn(static_cast<int32_t>(layer), pathsBounds(wanted), held);
        if (held.empty()) {
            gaps = wanted;
        } else {
            unionPaths(held, {}, held);
            differencePaths(wanted, held, gaps);
        }
        // Gaps up to 200 microns wide are let go.
        removeThinParts(gaps, 100, gaps);
        if (gaps.empty())
            continue;
        const size_t first = added->size();
        placeInGaps(gaps, added);
        stampRecords(*added, first, layer, region);
        for (size_t k = first; k < added->size(); ++k)
            tips.add((*added)[k].points.front());
    }
}

void SupportLayout::placeInGaps(const Paths& gaps, std::vector<SupportPath>* out) {
    std::vector<HoledPolygon> parts;
    unionToHoledPolygons(gaps, parts);
    for (const HoledPolygon& part : parts) {
        if (placeRings(part, out) > 0)
            continue;
        // Too small for a skeleton of its own, yet beyond the reach of every tip.
        SupportPath record;
        // The layer stays 0 until coverUnheld has stampRecords set the real one.
        const IntPoint at = innerPoint(part);
        record.points.emplace_back(at.X, at.Y, 0);
        out->push_back(std::move(record));
    }
}

void SupportLayout::suppressAbove(OverhangLayers& regions, size_t layer,
                                  const std::vector<SupportPath>& added) const {
    // Besides skipping idle work, this keeps the division by the layer height below from dividing
    // by zero.
    if (added.empty() || param_.layerHeight <= 0)
        return;
    // All squares at once: the union, then one difference per region, gives what
    // subtracting them one by one gives, without a pass per point.
    Paths squares;
    for (const SupportPath& record : added) {
        const PathPoint& p = record.points.front();
        squareAround(IntPoint(p.x, p.y), squares);
    }
    unionPaths(squares, {}, squares);
    std::vector<IntBox> squareBoxes;
    for (const Path& square : squares)
        squareBoxes.push_back(pathBounds(square));
    // Half a spacing of height is cleared: 500 microns at a layer height of 50 are 10 layers.
    const size_t layers = static_cast<size_t>(param_.halfSpacing / param_.layerHeight);
    Paths near;
    for (size_t j = 1; j <= layers && layer + j < regions.size(); ++j) {
        for (OverhangRegion& region : regions[layer + j]) {
            if (region.polygons.empty())
                continue;
            const IntBox box = pathsBounds(region.polygons);
            near.clear();
            // A hole of the union whose box misses the region may be left out, since it would
            // change nothing there.
            for (size_t s = 0; s < squares.size(); ++s) {
                if (boxesOverlap(box, squareBoxes[s]))
                    near.push_back(squares[s]);
            }
            if (!near.empty())
                differencePaths(region.polygons, near, region.polygons);
            // Done even where no square came near. Remnants up to one step wide, such as a cut
            // leaves beside a square, would otherwise go on to placement.
            removeThinParts(region.polygons, ledgeLimit(), region.polygons);
        }
    }
}
