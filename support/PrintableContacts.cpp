#include "support/PrintableContacts.h"

#include "support/PolygonOps.h"

#include <cmath>
#include <set>
#include <tuple>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

// A section narrower than this everywhere, microns, gets no bridge from the programs: their
// three loops of about half a millimetre fill it from both sides.
constexpr int kBridgeWidth = 4000;
// A section holds one of the programs' beads where it is this wide, microns.
constexpr int kBeadWidth = 500;
// How many layers over the island its first laid layer is looked for.
constexpr int kLayersUp = 4;

double area(const Paths& paths) {
    double total = 0.0;
    for (const Path& path : paths)
        total += ClipperLib::Area(path);
    return std::fabs(total);
}

// Places to try in paths: the vertices of paths shrunk by a little, and the middle of their
// box where it lies inside.
std::vector<IntPoint> candidates(const Paths& paths) {
    Paths core;
    offsetPaths(paths, -50, core);
    std::vector<IntPoint> out;
    if (core.empty())
        return out;
    const IntBox box = pathsBounds(core);
    const IntPoint mid((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2);
    if (pointInUnion(core, mid))
        out.push_back(mid);
    for (const Path& path : core)
        out.insert(out.end(), path.begin(), path.end());
    return out;
}

} // namespace

PrintableContacts::PrintableContacts(const SupportParam& param, const SliceLayers& layers,
                                     const VerticalProbe& probe)
    : param_(param), layers_(layers), probe_(probe) {}

bool PrintableContacts::tipLayer(const IntPoint& at, int32_t islandLayer, int32_t* layer,
                                 double* lowest) const {
    constexpr int kRingPoints = 8;
    const double h = param_.layerHeight;
    // Under the island nothing of the part lies, and the part is all that lies over it.
    const double under = (islandLayer - 1) * h;
    const double radius = 0.5 * param_.tipDiameter;
    *lowest = 1e9;
    for (int k = -1; k < kRingPoints; ++k) {
        const double angle = k * 6.283185307179586 / kRingPoints;
        const double x = at.X / 1000.0 + (k < 0 ? 0.0 : radius * std::cos(angle));
        const double y = at.Y / 1000.0 + (k < 0 ? 0.0 : radius * std::sin(angle));
        double below = 0.0;
        double above = 0.0;
        if (!probe_.freeSpan(x, y, under, &below, &above))
            return false;
        if (k < 0)
            *layer = static_cast<int32_t>(std::floor((above + 0.5 * h) / h - 1e-6));
        *lowest = std::min(*lowest, above);
    }
    return true;
}

bool PrintableContacts::inSmallIsland(const SupportPath& contact, Paths* island) const {
    const PathPoint& p = contact.points.front();
    const int32_t layer = p.layer;
    if (layer < 1 || layer >= static_cast<int32_t>(layers_.size()))
        return false;
    const IntPoint at(p.x, p.y);
    for (const SliceSection& section : layers_[static_cast<size_t>(layer)]) {
        if (section.model != contact.model)
            continue;
        std::vector<HoledPolygon> parts;
        unionToHoledPolygons(section.contours, parts);
        for (const HoledPolygon& part : parts) {
            if (!pointInHoledPolygon(part, at))
                continue;
            Paths core;
            offsetPaths(part, -kBridgeWidth / 2, core);
            if (!core.empty())
                return false;
            const double sliver = 1e6 * param_.layerHeight * param_.layerHeight;
            Paths shared;
            for (const SliceSection& below : layers_[static_cast<size_t>(layer - 1)]) {
                intersectPaths(part, below.contours, shared);
                if (area(shared) > sliver)
                    return false;
            }
            *island = part;
            return true;
        }
    }
    return false;
}

void PrintableContacts::add(std::vector<SupportPath>* out) const {
    const size_t count = out->size();
    std::set<std::tuple<int32_t, int64_t, int64_t>> islands;
    for (size_t i = 0; i < count; ++i) {
        const SupportPath contact = (*out)[i];
        if (contact.points.empty())
            continue;
        Paths island;
        if (!inSmallIsland(contact, &island))
            continue;
        const int32_t layer = contact.points.front().layer;
        const IntBox box = pathsBounds(island);
        // One lift per island.
        if (!islands.emplace(layer, box.minX, box.minY).second)
            continue;
        Paths wide;
        offsetPaths(island, -kBeadWidth / 2, wide);
        if (!wide.empty())
            continue;
        // The part over the island, layer by layer, until a layer holds a bead.
        Paths below = island;
        Paths grown;
        Paths section;
        for (int32_t up = layer + 1;
             up <= layer + kLayersUp && up < static_cast<int32_t>(layers_.size()); ++up) {
            offsetPaths(below, kBridgeWidth / 2, grown);
            section.clear();
            for (const SliceSection& s : layers_[static_cast<size_t>(up)]) {
                if (s.model == contact.model)
                    section.insert(section.end(), s.contours.begin(), s.contours.end());
            }
            intersectPaths(section, grown, section);
            if (section.empty())
                break;
            offsetPaths(section, -kBeadWidth / 2, wide);
            if (wide.empty()) {
                below = section;
                continue;
            }
            // Where it stands out over the layer below, its underside lies within half a
            // layer of this one.
            Paths risen;
            differencePaths(section, below, risen);
            // The highest tip, and of those the one that enters the underside least.
            PathPoint best(0, 0, layer);
            double bestLowest = 0.0;
            for (const IntPoint& at : candidates(risen)) {
                int32_t tip = 0;
                double lowest = 0.0;
                if (!tipLayer(at, layer, &tip, &lowest))
                    continue;
                tip = std::min(tip, up);
                if (tip > best.layer || (tip == best.layer && lowest > bestLowest)) {
                    best = PathPoint(at.X, at.Y, tip);
                    bestLowest = lowest;
                }
            }
            if (best.layer > layer) {
                SupportPath lifted = contact;
                lifted.points.front() = best;
                out->push_back(lifted);
            }
            break;
        }
    }
}
