#pragma once

#include "support/IntPolygon.h"
#include "support/SupportPath.h"

#include <cstdint>
#include <vector>

// The contact points placed so far and the part of a layer that they hold: the points of
// the underside within a fixed distance in space of a tip. A tip k layers below reaches
// less far across than one on the layer itself, so each tip gives the disc in which the
// sphere of that distance around it cuts the layer.
class TipReach {
public:
    // reach and layerHeight in microns.
    TipReach(int64_t reach, int32_t layerHeight);

    // Tips come in layer order, bottom up.
    void add(const PathPoint& tip);
    // Appends to out a polygon inside the disc that each tip reaches on layer, for the tips
    // whose disc may meet box. Layers are asked about bottom up: tips left too far below
    // are passed over for good.
    void discsOn(int32_t layer, const IntBox& box, ClipperLib::Paths& out);

private:
    int64_t reach_;
    int32_t layerHeight_;
    std::vector<PathPoint> tips_;
    // The first tip not yet too far below the layers asked about.
    size_t first_ = 0;
};
