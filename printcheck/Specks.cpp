#include "printcheck/Specks.h"

#include "printcheck/BeadCells.h"

#include <algorithm>

namespace walk {

namespace {

// A speck: an island at most this many cells across each way, pushing at most kSpeckFilament,
// with other extrusion of its layer or just below this many cells away at most.
constexpr int kSpeckCells = 4;
constexpr int kSpeckReach = 4;
// A speck of the models carries what lies over it only where this share of its band lies on
// the standing beads in reach: one on an edge that shares a sliver with them carries nothing.
// A path that steps out over a 45° slope lies on the one below by six tenths of its band.
constexpr double kSpeckHeld = 0.3;
constexpr double kSpeckLayers = 0.6; // of a layer height: what counts as the speck's layer

} // namespace

bool speckSized(const Piece& piece) {
    if (piece.island.box.width() > kSpeckCells || piece.island.box.height() > kSpeckCells)
        return false;
    double filament = 0.0;
    for (const BeadSegment& b : piece.beads)
        filament += b.flow * beadLength(b);
    return filament <= kSpeckFilament;
}

Specks::Specks(const PrintLayers& print, const PrintShape& shape, const Carriers& carriers,
               SharedArea& shared)
    : print_(print), grid_(print.grid()), shape_(shape), h_(shape), carriers_(carriers),
      shared_(shared) {}

Cells Specks::besides(LayerIt it, const Cells& cells, const std::vector<Piece>& onHanging,
                      const std::vector<Piece>& onNothing) const {
    Cells near = cells;
    for (const std::vector<Piece>* pieces : {&onHanging, &onNothing})
        for (const Piece& piece : *pieces)
            for (int c : piece.island.cells)
                grid_.clearAt(near, c);
    const long within = PrintLayers::key(kSpeckLayers * shape_.layerHeight);
    const auto& layers = print_.layers();
    for (auto other = layers.lower_bound(it->first - PrintLayers::key(h_.gap));
         other != layers.end() && other->first <= it->first + within; ++other) {
        if (other == it)
            continue;
        for (const LayerCells& tool : other->second.tool)
            tool.addTo(near, grid_);
    }
    for (int i = 0; i < kSpeckReach; ++i)
        near = grid_.dilate(near);
    return near;
}

bool Specks::isSpeck(const PrintLayer& layer, const CellIsland& island, const Cells& near) const {
    if (island.box.width() > kSpeckCells || island.box.height() > kSpeckCells)
        return false;
    if (std::none_of(island.cells.begin(), island.cells.end(),
                     [&](int c) { return grid_.testAt(near, c); }))
        return false;
    // A layer may hold thousands of islands: its paths' filament is summed by cell once.
    if (filamentLayer_ != &layer || filamentPaths_ != layer.paths.data() ||
        filamentPathCount_ != layer.paths.size()) {
        filamentLayer_ = &layer;
        filamentPaths_ = layer.paths.data();
        filamentPathCount_ = layer.paths.size();
        filamentIn_.clear();
        for (const CellPath& path : layer.paths)
            filamentIn_[path.cell] += path.filament;
    }
    double filament = 0.0;
    for (int c : island.cells)
        if (const auto at = filamentIn_.find(c); at != filamentIn_.end())
            filament += at->second;
    return filament <= kSpeckFilament;
}

std::unordered_set<std::uint64_t> Specks::edgeSpecks(LayerIt it, const Carrier& carrier,
                                                     const Reach& reach) {
    std::unordered_set<std::uint64_t> weak;
    if (reach.near >= reach.at)
        return weak;
    // Most layers lay no path of a speck's filament.
    const std::vector<CellPath>& paths = it->second.paths;
    if (std::none_of(paths.begin(), paths.end(),
                     [](const CellPath& p) { return p.filament <= kSpeckFilament; }))
        return weak;
    // The models' paths of a speck's size that stand; a path runs on while each bead starts
    // where the last one ends. A layer may lay thousands: their cells are taken along their
    // centre lines, without a grid of their own, and a path's beads are kept only while it
    // stays a speck's size.
    std::vector<Piece> specks;
    // The cells of every speck of the models and, once a speck may lie on an edge, of the
    // program's supports, drawn as the layer's cells are.
    Cells speckCells;
    const auto mark = [&](const BeadSegment& b) {
        if (speckCells.empty())
            speckCells = grid_.blank();
        grid_.markSegment(speckCells, b.x0, b.y0, b.x1, b.y1);
    };
    struct Path {
        std::vector<BeadSegment> beads;
        BeadSegment last;
        double filament = 0.0;
        CellBox box;
        bool open = false;
        bool small = true; // a speck's size so far, with every flow known
    } path;
    const auto settle = [&] {
        if (path.open && !path.last.support && path.small) {
            for (const BeadSegment& b : path.beads)
                mark(b);
            CellIsland cells = beadCells(grid_, path.beads, Trace::Sampled);
            if (!cells.cells.empty() &&
                std::all_of(cells.cells.begin(), cells.cells.end(),
                            [&](int c) { return grid_.testAt(carrier.cells, c); }))
                specks.push_back(Piece{std::move(cells), path.beads});
        }
        path.beads.clear();
        path.filament = 0.0;
        path.box = CellBox();
        path.open = false;
        path.small = true;
    };
    const auto add = [&](const BeadSegment& b) {
        if (path.open &&
            (b.x0 != path.last.x1 || b.y0 != path.last.y1 || b.support != path.last.support))
            settle();
        path.open = true;
        path.last = b;
        if (b.support || !path.small)
            return;
        path.filament += b.flow * beadLength(b);
        path.box.add(grid_.col(CellGrid::latticeIndex(b.x0)),
                     grid_.row(CellGrid::latticeIndex(b.y0)));
        path.box.add(grid_.col(CellGrid::latticeIndex(b.x1)),
                     grid_.row(CellGrid::latticeIndex(b.y1)));
        path.small = b.flow > 0 && path.filament <= kSpeckFilament &&
                     path.box.width() <= kSpeckCells && path.box.height() <= kSpeckCells;
        if (path.small)
            path.beads.push_back(b);
    };
    for (const LayerBeads& tool : it->second.beads) {
        tool.forEach(add);
        settle();
    }
    smallPaths_.erase(smallPaths_.begin(), smallPaths_.lower_bound(reach.floor));
    if (specks.empty())
        return weak;
    std::unordered_set<std::uint64_t>& small = smallPaths_[it->first];
    for (const Piece& speck : specks)
        for (const BeadSegment& b : speck.beads)
            small.insert(beadKey(b));
    // Of those, the ones that reach over a cell with nothing just below, on the edge of a larger
    // path of the models: an island of specks alone is a thin part's whole section, judged as a
    // part, and a speck beside the program's supports is theirs to hold.
    const Cells near = cellsFrom(grid_, carriers_, reach.near, reach.at, &Carrier::cells);
    specks.erase(std::remove_if(specks.begin(), specks.end(),
                                [&](const Piece& speck) {
                                    return std::all_of(
                                        speck.island.cells.begin(), speck.island.cells.end(),
                                        [&](int c) { return grid_.testAt(near, c); });
                                }),
                 specks.end());
    if (specks.empty())
        return weak;
    for (const LayerBeads& tool : it->second.beads)
        tool.forEach([&](const BeadSegment& b) {
            if (b.support)
                mark(b);
        });
    specks = onAnEdge(carrier.cells, speckCells, std::move(specks));
    if (specks.empty())
        return weak;
    // What they lie on: the beads just below, or those a gap further down that a bridge's
    // speck on the program's supports or on a raft lies on.
    const std::vector<double> shared =
        shared_.sharedWith(specks, carriers_, reach.floor, reach.at, &Carrier::cells);
    const std::vector<double> bands = shared_.sharedAreas(specks, nullptr, nullptr);
    // Of the others, those that lie as well on the larger paths of the layer just below hang
    // off their edge, as a ring on a tower's edge: what rests on their part over the air
    // hangs, so they carry only specks. One laid an empty layer over what lies further down,
    // or on a speck, as a part's first loops over a column's tip, carries.
    const std::vector<double> onBelow = onLargerJustBelow(it, reach, specks);
    std::unordered_set<std::uint64_t> offEdge;
    for (std::size_t i = 0; i < specks.size(); ++i) {
        std::unordered_set<std::uint64_t>* to = nullptr;
        if (shared[i] < kSpeckHeld * bands[i])
            to = &weak;
        else if (onBelow[i] >= kSpeckHeld * bands[i])
            to = &offEdge;
        if (to)
            for (const BeadSegment& b : specks[i].beads)
                to->insert(beadKey(b));
    }
    shared_.setEdgeSpecks(it->first, std::move(offEdge));
    return weak;
}

std::vector<double> Specks::onLargerJustBelow(LayerIt it, const Reach& reach,
                                              const std::vector<Piece>& specks) {
    const long from = std::max(
        reach.floor, it->first - PrintLayers::key((1 + kSpeckLayers) * shape_.layerHeight));
    Cells under = grid_.blank();
    std::vector<BeadSegment> beads;
    for (auto lower = carriers_.lower_bound(from);
         lower != carriers_.end() && lower->first < it->first; ++lower) {
        const Carrier& carrier = lower->second;
        if (carrier.cells.empty())
            continue;
        const std::size_t first = addCarriedBeads(grid_, carrier, &Carrier::cells, under, &beads);
        const auto small = smallPaths_.find(lower->first);
        if (small != smallPaths_.end())
            beads.erase(std::remove_if(beads.begin() + static_cast<long>(first), beads.end(),
                                       [&small](const BeadSegment& b) {
                                           return small->second.count(beadKey(b)) != 0;
                                       }),
                        beads.end());
    }
    return shared_.sharedAreas(specks, &under, &beads);
}

std::vector<Piece> Specks::onAnEdge(const Cells& cells, const Cells& speckCells,
                                    std::vector<Piece> specks) const {
    const auto besideLarger = [&](int cell) {
        const int col = cell % grid_.cols();
        const int row = cell / grid_.cols();
        for (int r = row - 1; r <= row + 1; ++r)
            for (int c = col - 1; c <= col + 1; ++c)
                if (grid_.inside(c, r) && grid_.test(cells, c, r) && !grid_.test(speckCells, c, r))
                    return true;
        return false;
    };
    specks.erase(std::remove_if(specks.begin(), specks.end(),
                                [&](const Piece& speck) {
                                    return std::none_of(speck.island.cells.begin(),
                                                        speck.island.cells.end(), besideLarger);
                                }),
                 specks.end());
    return specks;
}

} // namespace walk
