#pragma once

#include "scene/interface/SupportParam.h"
#include "support/SliceSection.h"
#include "support/SupportPath.h"
#include "support/VerticalProbe.h"

#include <vector>

// Contacts under the first layer the programs lay of a small part that starts in the air. A
// part whose underside slopes begins with slivers narrower than the programs' beads, which
// they leave out: its first laid layer lies a few tenths over its lowest point, and the tip
// under that point ends too far below it for the programs' ordinary threads, which a part too
// small to bridge gets. So under such a part a second contact is laid on the first layer
// whose section holds a bead, where that layer stands out over the one below: the tip there
// reaches up to the laid layer's underside.
class PrintableContacts {
public:
    // The probe must outlive the object.
    PrintableContacts(const SupportParam& param, const SliceLayers& layers,
                      const VerticalProbe& probe);

    // Appends the contacts for the small islands that the contacts of out lie in.
    void add(std::vector<SupportPath>* out) const;

private:
    // Whether the section part around the contact is an island (nothing lies under it on the
    // layer below) too narrow for the programs to bridge.
    bool inSmallIsland(const SupportPath& contact, ClipperLib::Paths* island) const;

    // The layer of a tip's top at `at` (microns), the highest within half a layer over the
    // underside there, as the layout lays tips, and the lowest underside over the tip's top,
    // mm; false where a model stands in the way under the island's layer.
    bool tipLayer(const ClipperLib::IntPoint& at, int32_t islandLayer, int32_t* layer,
                  double* lowest) const;

    SupportParam param_;
    const SliceLayers& layers_;
    const VerticalProbe& probe_;
};
