#pragma once

#include "geometry/Progress.h"
#include "support/IntPolygon.h"
#include "support/SliceSection.h"

#include <QSharedPointer>
#include <cstdint>
#include <vector>

class FaceModel;
struct SupportParam;

// A closed path with its bounding box.
struct RegionContour {
    IntBox box;
    ClipperLib::Path path;
};

// An outer contour followed by its holes.
using SliceRegion = std::vector<RegionContour>;

// Whether p lies in the region: inside its outer contour (outline included) and not inside
// or on any hole. The boxes reject most points before a polygon test.
bool pointInSliceRegion(const ClipperLib::IntPoint& p, const SliceRegion& region);

// The support layers of the scene's models: per layer the slices of every model, the union
// of their outlines as regions with holes, the same grown by the clearance a column keeps
// from the models, the union of the whole outlines (thin parts included), and the box of
// the regions. Process-wide; the models are sliced again
// only when the set of models changed, and the regions rebuilt when the clearances did.
// Layer i is the cross-section at (i + 0.5) x layerHeight. Not locked: generation and the
// support editor never run at once.
class SupportSliceData {
public:
    // Created on first use; it then registers clear() to run when the scene leaves support
    // editing.
    static SupportSliceData& instance();

    // Slices the models when the list differs from the cached one (by identity, in any
    // order), reporting progress between from and to, and rebuilds the regions when it
    // sliced or when the clearances changed. When it throws (an aborting callback, memory
    // exhausted) it forgets everything, so that the next update slices again.
    void update(const std::vector<QSharedPointer<FaceModel>>& models, const SupportParam* param,
                ProgressCallback callback, void* user, int from, int to);
    const SliceLayers& layers() const { return layers_; }
    int layerCount() const { return static_cast<int>(layers_.size()); }
    // Whether p lies in the layer's model regions, or in the grown ones; a layer outside the
    // slice data holds nothing.
    bool isInside(const ClipperLib::IntPoint& p, int layer, bool grown) const;
    // A point of the layer's model regions: p itself when it lies in them, else the point of
    // their outlines nearest to p, moved on from p by up to inset into them; false when no
    // outline lies within reach of p.
    bool nearestInside(const ClipperLib::IntPoint& p, int layer, int64_t reach, int64_t inset,
                       ClipperLib::IntPoint* out) const;
    // The layer that stands on the models' surface under p: the one whose layer below holds p
    // and which does not, by the whole outlines, found within window layers of near; -1 when
    // there is none within the window, or only the platform.
    int surfaceLayer(const ClipperLib::IntPoint& p, int near, int window) const;
    // The box of the layer's regions widened by margin; a layer without regions (or outside
    // the slice data) gives the empty box moved by the margin.
    void layerBounds(IntBox& out, int layer, int64_t margin) const;
    // Forgets the slices, regions and cached models; the clearances stay.
    void clear();
    // Computes the clearances and base layer count of param; false when they are the stored
    // ones, else stores them.
    bool setParam(const SupportParam* param);

    float layerHeight() const { return layerHeight_; }
    int64_t pillarGrow() const { return pillarGrow_; }
    int64_t baseGrow() const { return baseGrow_; }
    int32_t baseLayers() const { return baseLayers_; }

private:
    SupportSliceData();
    bool sameModels(const std::vector<QSharedPointer<FaceModel>>& models) const;
    void buildRegions();

    float layerHeight_ = 0.0f;
    int64_t pillarGrow_ = 0;
    int64_t baseGrow_ = 0;
    int32_t baseLayers_ = 1;
    SliceLayers layers_;
    std::vector<std::vector<SliceRegion>> regions_;
    std::vector<std::vector<SliceRegion>> wholeRegions_;
    std::vector<std::vector<SliceRegion>> grownRegions_;
    std::vector<IntBox> layerBoxes_;
    std::vector<QSharedPointer<FaceModel>> cachedModels_;
};
