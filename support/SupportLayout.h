#pragma once

#include "geometry/Progress.h"
#include "support/IntPolygon.h"
#include "support/SliceSection.h"
#include "support/SupportPath.h"

#include <QSharedPointer>
#include <cstdint>
#include <vector>

class FaceModel;
class TipReach;
struct SupportParam;

// The layout's distances in microns (square microns for maxStepSquared), derived once per
// run from the support parameters.
struct LayoutParam {
    int32_t layerHeight = 0;
    // How far a layer may stand out over the one below without support.
    int32_t maxStep = 0;
    int32_t maxStepSquared = 0;
    int32_t spacing = 0;
    int32_t halfSpacing = 0;
    int32_t tipRadius = 0;
    int32_t pillarDiameter = 0;
    int32_t pillarRadius = 0;
    int32_t rowPitch = 0;
    int32_t halfRowPitch = 0;
    // The band around carried ground within which an overhang counts as carried by it.
    int32_t reach = 0;
};

// The overhang of one model section on one layer.
struct OverhangRegion {
    ClipperLib::Paths polygons;
    // The section's own outlines in the slice data (not owned).
    const ClipperLib::Paths* contours = nullptr;
    // Per contour, its vertex indices sorted by point; built on first use.
    std::vector<std::vector<uint32_t>> contourIndex;
    QSharedPointer<FaceModel> model;
    // What of the section must lie near a tip, however the placement splits and trims the
    // polygons: its overhang less the band within reach of ground that stands on more than
    // the layer below's own overhang.
    ClipperLib::Paths needed;
};

using OverhangLayers = std::vector<std::vector<OverhangRegion>>;

// Finds, layer by layer from the bottom up, the parts of every model section that the layer
// below does not carry, and places contact points in them: rings of points about one
// spacing apart with points on sharp corners, runs along the model's outline, and points
// along the skeleton of narrow strips and islands. The layers just above each new point are
// kept from asking for support right next to it. Every point becomes one SupportPath record
// with a single point on the overhang's layer.
class SupportLayout {
public:
    void setProgress(ProgressCallback callback, void* user, int from, int to);
    void run(const SliceLayers& layers, const SupportParam* param, std::vector<SupportPath>* out);

    void computeParam(const SupportParam* param);
    const LayoutParam& param() const { return param_; }
    void findOverhangs(const SliceLayers& layers, OverhangLayers& regions);
    void placePoints(OverhangLayers& regions, std::vector<SupportPath>* out);
    // Drops the parts of polygons narrower than about 2d; out may be polygons itself.
    void removeThinParts(const ClipperLib::Paths& polygons, int d, ClipperLib::Paths& out) const;
    // The square of half-width 1.5 x halfSpacing around point, appended to out.
    void squareAround(const ClipperLib::IntPoint& point, ClipperLib::Paths& out) const;

    // Contact point placement in one region; each returns the number of records appended.
    int placeRegion(const ClipperLib::Paths& polygons, OverhangRegion& region,
                    std::vector<SupportPath>* out);
    // placeRegion without its gap covering: rings, corners and detailed placement.
    int placeOverhang(const ClipperLib::Paths& polygons, OverhangRegion& region,
                      std::vector<SupportPath>* out);
    // The parts of polygons farther than one spacing from every record of out from index
    // first on (parts narrower than twice tipRadius left out) get rings and skeleton
    // points of their own.
    int coverGaps(const ClipperLib::Paths& polygons, size_t first, std::vector<SupportPath>* out);
    // Rings rowPitch apart from tipRadius inside the polygons' edge, skeleton points where
    // they are too narrow for a ring.
    int placeRings(const ClipperLib::Paths& polygons, std::vector<SupportPath>* out);
    int placeCorners(const ClipperLib::Paths& paths, std::vector<SupportPath>* out);
    int placeAlongPath(const ClipperLib::Path& path, std::vector<SupportPath>* out);
    int placeAlongPaths(const ClipperLib::Paths& paths, std::vector<SupportPath>* out);
    // count points step apart along the path from vertex start, the first at offset + step.
    int walkPath(const ClipperLib::Path& path, unsigned start, double offset, double step,
                 int count, std::vector<SupportPath>* out);
    // Evenly from vertex from to vertex to; a negative margin marks an end that already has
    // a point.
    int placeBetween(const ClipperLib::Path& path, unsigned from, unsigned to, int a, int b,
                     std::vector<SupportPath>* out);
    int placeSpan(const ClipperLib::Path& path, unsigned from, unsigned to, int margin,
                  std::vector<SupportPath>* out);
    // Where the path runs along one of the region's outlines: a and b are the first vertices
    // on either side where it leaves it.
    bool findContourRun(const ClipperLib::Path& path, OverhangRegion& region, unsigned& a,
                        unsigned& b);
    int placeDetailed(const ClipperLib::Paths& polygons, OverhangRegion& region,
                      std::vector<SupportPath>* out, bool skipIslandTest);
    int placeIsland(const HoledPolygon& polygon, OverhangRegion& region,
                    std::vector<SupportPath>* out);
    int placeSkeleton(const ClipperLib::Paths& polygons, std::vector<SupportPath>* out);
    int placeAlongSkeleton(const ClipperLib::Paths& skeleton, std::vector<SupportPath>* out);
    int placeSkeletonSpans(const ClipperLib::Paths& skeleton, std::vector<SupportPath>* out);

private:
    // Rings rowPitch apart from inner (polygons shrunk by tipRadius) inwards, skeleton points
    // where too narrow for a ring. With a region, the outer ring of the first pass that places
    // anything gets its corners, the outline left outside it detailed placement, and a
    // region too narrow for any ring detailed placement as a whole.
    int placeRingsWithin(const ClipperLib::Paths& polygons, ClipperLib::Paths inner,
                         OverhangRegion* region, std::vector<SupportPath>* out);
    // What of the section the sections below do not carry (slivers below one step squared
    // dropped), and the carried rest; false when nothing stands out.
    bool findOverhangAreas(const ClipperLib::Paths& contours, const SliceLayer& below,
                           const std::vector<IntBox>& belowBoxes, ClipperLib::Paths& overhang,
                           ClipperLib::Paths& carried) const;
    // belowOverhangs: per section of the layer below, its overhang after thin-part removal.
    void computeOverhang(const ClipperLib::Paths& contours, const SliceLayer& below,
                         const std::vector<IntBox>& belowBoxes,
                         const std::vector<ClipperLib::Paths>& belowOverhangs,
                         OverhangRegion& region, ClipperLib::Paths& overhang) const;
    // The band around carried ground (over; carried is it grown by the reach) within which
    // new overhang counts as held: grown from what of it stands on more than the layer
    // below's own overhang, which only its tips hold.
    void heldBand(const ClipperLib::Paths& over, const ClipperLib::Paths& carried,
                  const ClipperLib::Paths& contours, const std::vector<IntBox>& belowBoxes,
                  const std::vector<ClipperLib::Paths>& belowOverhangs,
                  ClipperLib::Paths& band) const;
    // Gives the parts of each region's needed area that no tip of this layer or of the
    // layers just below holds points of their own, appended to added.
    void coverUnheld(std::vector<OverhangRegion>& layerRegions, unsigned layer, TipReach& tips,
                     std::vector<SupportPath>* added);
    // Sets the layer, model and direction of the records from first on.
    void stampRecords(std::vector<SupportPath>& records, size_t first, unsigned layer,
                      const OverhangRegion& region) const;
    // Rings and skeleton points in each part of gaps, one point inside a part too small
    // for either.
    void placeInGaps(const ClipperLib::Paths& gaps, std::vector<SupportPath>* out);
    // How near a tip a point of the underside must lie.
    int64_t heldReach() const;
    void suppressAbove(OverhangLayers& regions, size_t layer,
                       const std::vector<SupportPath>& added) const;
    void report(unsigned value) const;
    // Half the step a layer may stand out unsupported: thin-part removal with it drops the
    // ledges up to one step wide, which the overhang angle allows, and keeps every wider one.
    int ledgeLimit() const;

    LayoutParam param_;
    ProgressCallback callback_ = nullptr;
    void* user_ = nullptr;
    int from_ = 0;
    int split_ = 0;
    int to_ = 0;
};

// Whether every path of polygon is one of contours (the same points in the same cyclic
// order): a part of the model with nothing below it.
bool isContourIsland(const HoledPolygon& polygon, const ClipperLib::Paths& contours);
