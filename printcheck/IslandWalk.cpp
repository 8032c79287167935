/*
 * Walks the print's layers from the bottom up and words a fault for the first island found to be
 * printed in the air, or gives an empty string. Each layer is judged against carriers_, a sliding
 * window of the layers below it, and joins that window only afterwards, its hanging cells kept
 * apart from its standing ones. Within a layer, tests on cells first clear the islands that
 * plainly stand; the rest become pieces with beads, and successive steps take away those that hold
 * by contact, across a gap or as supports. What is left hangs, and either marks the layer for
 * those above or ends the walk with a message.
 */
#include "printcheck/IslandWalk.h"

#include "printcheck/AuditText.h"
#include "printcheck/BeadCells.h"
#include "printcheck/BeadGroups.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

using audit::height;
using audit::mm;

namespace {

// Heights are kept in hundredths of a millimetre: a drop up to half of one beyond a height
// rounds to it.
constexpr double kHeightRounding = 0.005;

// The required part that is too thin to print and whose box holds the box, or null.
const PrintPart* thinPartAround(const CellGrid& grid, const PrintShape& shape, const CellBox& box) {
    // The box comes from whole cells, so it can stick out past the part's exact bounds; two cells
    // of slack on each side absorb that. Were kCell 0.1 mm, a part from X 10 to 12 would take a
    // box from 9.8 to 12.2.
    const double margin = 2 * CellGrid::kCell;
    for (const PrintPart& part : shape.parts) {
        // The maximum column and row are inclusive, so the box's far edges lie at the start of the
        // next cell, hence the + 1.
        if (part.required() && !part.printable() && grid.x(box.minCol) >= part.minX - margin &&
            grid.x(box.maxCol + 1) <= part.maxX + margin &&
            grid.y(box.minRow) >= part.minY - margin &&
            grid.y(box.maxRow + 1) <= part.maxY + margin)
            return &part;
    }
    return nullptr;
}

} // namespace

// The print must have at least one layer, since firstKey_ reads the first one unchecked. Members
// are built in the order the header declares them, and later ones use earlier ones: raftKey_ needs
// modelsKey_, and the helpers take references to carriers_ and shared_. Without a raft surface
// raftKey_ falls just under the models' first layer.
IslandWalk::IslandWalk(const PrintLayers& print, const PrintShape& shape)
    : print_(print), grid_(print.grid()), shape_(shape), h_(shape),
      overlap_(print.grid(), shape.beadWidth), firstKey_(print.layers().begin()->first),
      modelsKey_(modelsFirstLayer(print, shape)),
      raftKey_(shape.raftSurface > 0 ? PrintLayers::key(shape.raftSurface) + 5 : modelsKey_ - 1),
      shared_(grid_, overlap_), specks_(print, shape, carriers_, shared_),
      threads_(grid_, shape, carriers_, shared_),
      supports_(print, shape, carriers_, shared_, specks_, raftKey_),
      labels_(static_cast<std::size_t>(grid_.cols()) * grid_.rows(), -1) {}

std::string IslandWalk::fault() {
    const auto& layers = print_.layers();
    const bool programs = shape_.supports == PrintShape::Supports::Program;
    // Must be no less than any reach reachOf() hands out, or the erase at the end of the loop
    // would drop carriers that a later layer still has to rest on.
    const long deepest = PrintLayers::key(
        std::max({h_.gap, h_.raftGap, programs ? walk::ProgramSupports::kOverSlope : 0.0}));
    for (auto it = layers.begin(); it != layers.end(); ++it) {
        Carrier carrier;
        carrier.cells = it->second.cells(grid_);
        carrier.layer = &it->second;
        // Starts as an empty range, first past last, so that a layer whose tools laid nothing
        // leaves the carrier's word range as it was built.
        int first = grid_.rows();
        int last = -1;
        for (const LayerCells& tool : it->second.tool) {
            if (tool.empty())
                continue;
            first = std::min(first, tool.firstRow());
            last = std::max(last, tool.lastRow(grid_));
        }
        // The words form a half-open range covering whole rows: with 4 words to a row, rows 3 to 5
        // give firstWord 12 and endWord 24.
        if (last >= first) {
            carrier.firstWord = static_cast<std::size_t>(first) * grid_.rowWords();
            carrier.endWord = static_cast<std::size_t>(last + 1) * grid_.rowWords();
        }
        // The carrier is not in carriers_ yet, so every look-up made while judging sees lower
        // layers only. Storing it first would let a layer rest on itself.
        std::string found = judge(it, carrier);
        if (!found.empty())
            return found;
        // Comes after judge(), which has already taken the hanging cells out of carrier.cells, and
        // before the carrier is moved into the map.
        if (!onThePlate(it->first))
            carrier.weak = specks_.edgeSpecks(it, carrier, reachOf(it->first));
        carriers_.emplace(it->first, std::move(carrier));
        // No later layer reaches further down than this.
        carriers_.erase(carriers_.begin(), carriers_.lower_bound(it->first - deepest));
    }
    return "";
}

// Each step gets only what the one before could not settle, so an empty list means that the whole
// layer stands. The pieces left at the end are split by whether they rest on hanging beads or on
// nothing, and hang() decides whether they may hang or make a fault.
std::string IslandWalk::judge(LayerIt it, Carrier& carrier) {
    const long at = it->first;
    if (onThePlate(at))
        return "";
    const Reach reach = reachOf(at);
    const Below below = cellsBelow(reach);
    std::vector<Piece> loose = unsurePieces(it->second, carrier.cells, below);
    loose = notStanding(reach, below, std::move(loose));
    loose = supports_.notSupportsOnThePlate(at, std::move(loose));
    if (loose.empty())
        return "";
    std::vector<Piece> onHanging;
    std::vector<Piece> onNothing =
        supports_.notOnHanging(reach, below, std::move(loose), &onHanging);
    std::vector<walk::Hanging> hanging;
    // The fault is reported at the layer whose key hang() returns, not simply at this one, because
    // a chain of hanging islands is judged over several layers.
    if (const auto floating =
            supports_.hang(it, carrier.cells, reach, onNothing, onHanging, &hanging))
        return floatingFault(print_.layers().find(floating->key), floating->island);
    // Marked only after hang() has had the layer's full cells. From here on, a layer above finds
    // these cells under hangingCells and no longer under cells.
    for (const std::vector<Piece>* pieces : {&onHanging, &onNothing})
        for (const Piece& piece : *pieces)
            markHanging(carrier, piece.island.cells);
    carrier.hanging = std::move(hanging);
    return "";
}

// A cell is in one of the two sets, not both, so that hanging beads are not counted as carrying
// ones. hangingCells stays unallocated until a layer needs it, and empty means that nothing hangs
// there.
void IslandWalk::markHanging(Carrier& carrier, const std::vector<int>& cells) const {
    if (cells.empty())
        return;
    if (carrier.hangingCells.empty())
        carrier.hangingCells = grid_.blank();
    for (int c : cells) {
        grid_.clearAt(carrier.cells, c);
        grid_.setAt(carrier.hangingCells, c);
    }
}

// Both tests are needed: a print whose very first layer lies above h_.firstTop is not on the
// plate, and is then judged with no carriers under it.
bool IslandWalk::onThePlate(long at) const {
    return at <= firstKey_ + 5 && height(at) <= h_.firstTop;
}

IslandWalk::Reach IslandWalk::reachOf(long at) const {
    const bool onRaft = shape_.raft && at <= modelsKey_ + 5;
    const long reach = PrintLayers::key(onRaft ? h_.raftGap : h_.gap);
    // Over a raft, the models stand on the raft's top only with their first layer (and the
    // supports with theirs, which may lie lower).
    const long floor = shape_.raft && !onRaft ? std::max(at - reach, raftKey_ + 1) : at - reach;
    // Carriers from near upwards can be touched; those from floor up to near are reached only
    // across a gap. With at 300, a gap of 60 and a touch of 25, floor is 240 and near 275; off the
    // raft, with raftKey_ 250, floor rises to 251.
    return {at, floor, std::max(floor, at - PrintLayers::key(h_.touch)), onRaft};
}

IslandWalk::Below IslandWalk::cellsBelow(const Reach& reach) const {
    Below below{grid_.blank(), grid_.blank(), grid_.blank(), {}};
    for (auto lower = carriers_.lower_bound(reach.floor); lower != carriers_.end(); ++lower) {
        const Carrier& carrier = lower->second;
        if (lower->first >= reach.near)
            walk::addCarried(below.near, carrier, &Carrier::cells);
        walk::addCarried(below.all, carrier, &Carrier::cells);
        // Only a layer with islands that hang keeps their cells.
        walk::addCarried(below.hanging, carrier, &Carrier::hangingCells);
    }
    // Widened by one cell, so a piece that merely borders something below still gets its shared
    // area measured instead of being set aside at once.
    below.touching = grid_.dilate(below.all);
    return below;
}

std::vector<IslandWalk::Piece> IslandWalk::unsurePieces(const PrintLayer& layer, const Cells& cells,
                                                        const Below& below) {
    // Where this layer and those it touches both fill every cell around, an island stands on
    // what lies below. Only the islands that reach beyond those cells' neighbours, or over
    // nothing, need a closer look.
    Cells sure = grid_.erode(cells);
    const Cells dense = grid_.erode(below.near);
    for (std::size_t w = 0; w < sure.size(); ++w)
        sure[w] &= dense[w];
    // A cell is left out of starts only when it is both beside something just below and within two
    // cells of a sure one. Failing either test makes it a start, from which its island is looked
    // up.
    const Cells nearSure = grid_.dilate(grid_.dilate(sure));
    const Cells carried = grid_.dilate(below.near);
    Cells starts(cells.size());
    for (std::size_t w = 0; w < cells.size(); ++w)
        starts[w] = cells[w] & ~(carried[w] & nearSure[w]);
    // A speck that reaches over nothing beside what stands is judged too.
    for (const CellPath& path : layer.paths)
        if (path.filament <= walk::kSpeckFilament && grid_.testAt(cells, path.cell) &&
            !grid_.testAt(below.near, path.cell))
            grid_.setAt(starts, path.cell);
    std::vector<Piece> unsure;
    if (CellGrid::empty(starts))
        return unsure;
    // What lies over hanging beads is judged even where it also lies over standing ones.
    const Cells hung = CellGrid::empty(below.hanging) ? Cells() : grid_.dilate(below.hanging);
    // One sure cell clears a whole piece, however far the rest reaches out, unless the piece also
    // touches hanging beads. The test is made on pieces, so an island split by piecesOf() needs a
    // sure cell in each part.
    for (Piece& piece : piecesOf(layer, grid_.islands(cells, starts), below))
        if (!walk::touches(grid_, piece.island, sure) ||
            (!hung.empty() && walk::touches(grid_, piece.island, hung)))
            unsure.push_back(std::move(piece));
    return unsure;
}

// Contact is tried first, and only pieces that fail it are offered the wider gap: supports by the
// rules of supports_, the others by those of threads_. Both add what they reject to loose. Pieces
// that stood are weighed once more at the end, since hanging beads may hold more of them than
// standing ones.
std::vector<IslandWalk::Piece> IslandWalk::notStanding(const Reach& reach, const Below& below,
                                                       std::vector<Piece> pieces) {
    std::vector<Piece> loose;
    std::vector<Piece> close;
    std::vector<Piece> supports; // held by nothing they touch
    // The program's supports may stand over a slope further down than what they touch.
    for (Piece& piece : pieces) {
        if (walk::touches(grid_, piece.island, below.touching))
            close.push_back(std::move(piece));
        else
            (supports_.byDesign(piece) ? supports : loose).push_back(std::move(piece));
    }
    // Nothing has been found standing at this point, so there is nothing to weigh against hanging
    // beads either.
    if (close.empty() && supports.empty())
        return loose;
    // Runs parallel to close, one area for each piece by index, so close must not be reordered
    // before the loop below. The hanging cells are already out of Carrier::cells and add nothing
    // here.
    const std::vector<double> touched =
        close.empty() ? std::vector<double>()
                      : shared_.sharedWith(close, carriers_, reach.near, reach.at, &Carrier::cells);
    std::vector<Piece> standing;
    std::vector<Piece> others;
    for (std::size_t i = 0; i < close.size(); ++i) {
        if (walk::held(close[i], touched[i]))
            standing.push_back(std::move(close[i]));
        else
            (supports_.byDesign(close[i]) ? supports : others).push_back(std::move(close[i]));
    }
    for (Piece& piece : supports_.standing(reach, std::move(supports), &loose))
        standing.push_back(std::move(piece));
    for (Piece& piece : threads_.standing(reach, std::move(others), &loose))
        standing.push_back(std::move(piece));
    return supports_.onHangingMostly(reach, below, std::move(standing), std::move(loose));
}

std::vector<IslandWalk::Piece>
IslandWalk::piecesOf(const PrintLayer& layer, std::vector<CellIsland> islands, const Below& below) {
    const Cells& touching = below.touching;
    // labels_ is scratch space as large as the grid, all -1 between calls. Only the islands' own
    // cells are written and later reset, which spares clearing the whole grid for each layer.
    for (std::size_t i = 0; i < islands.size(); ++i)
        for (int c : islands[i].cells)
            labels_[static_cast<std::size_t>(c)] = static_cast<int>(i);
    std::vector<std::vector<BeadSegment>> beads(islands.size());
    for (const LayerBeads& tool : layer.beads) {
        tool.forEach([&](const BeadSegment& bead) {
            // A bead belongs whole to the island its start cell lies in, even if it runs on
            // elsewhere. Beads that start off the grid or in an island not asked for are skipped.
            const int c = walk::startCell(grid_, bead);
            const int island = c < 0 ? -1 : labels_[static_cast<std::size_t>(c)];
            if (island >= 0)
                beads[static_cast<std::size_t>(island)].push_back(bead);
        });
    }
    for (const CellIsland& island : islands)
        for (int c : island.cells)
            labels_[static_cast<std::size_t>(c)] = -1;
    const auto piece = [this](CellIsland island, std::vector<BeadSegment> beads, int part) {
        Piece made;
        made.support = !beads.empty();
        for (const BeadSegment& bead : beads) {
            // The area is length times bead width, so 10 mm of bead 0.5 mm wide count as 5 mm²,
            // with overlaps between beads counted twice.
            made.area += beadLength(bead) * overlap_.width();
            made.support = made.support && bead.support;
        }
        // Has to read the beads before they are moved into the piece below.
        made.thickness = walk::GapThreads::thickness(beads);
        made.island = std::move(island);
        made.beads = std::move(beads);
        made.part = part;
        return made;
    };
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < islands.size(); ++i) {
        int part = 1;
        std::vector<std::vector<BeadSegment>> groups;
        // Splitting matters only where part of an island lies over nothing; one that is over
        // touching cells throughout, or has a single bead, stays whole as part 0. Split pieces are
        // numbered from 1, and their cells are traced anew from their own beads.
        if (beads[i].size() > 1 && !std::all_of(islands[i].cells.begin(), islands[i].cells.end(),
                                                [&](int c) { return grid_.testAt(touching, c); }))
            groups = bandGroups(beads[i], overlap_.width());
        if (groups.size() < 2) {
            pieces.push_back(piece(std::move(islands[i]), std::move(beads[i]), 0));
            continue;
        }
        for (std::size_t g = 0; g < groups.size(); ++g) {
            CellIsland cells = walk::beadCells(grid_, groups[g], walk::Trace::Touched);
            pieces.push_back(piece(std::move(cells), std::move(groups[g]), part++));
        }
    }
    return pieces;
}

bool IslandWalk::liesUnder(const PrintLayer& lower, const Cells& mine,
                           const std::vector<BeadSegment>& own) const {
    for (int tool = 0; tool < 2; ++tool) {
        if (lower.tool[tool].empty())
            continue;
        if (own.empty() ? lower.tool[tool].overlaps(mine, grid_)
                        : !overlap_
                               .areas(mine, own, lower.tool[tool].cells(grid_),
                                      lower.beads[tool].segments())
                               .empty())
            return true;
    }
    return false;
}

std::string IslandWalk::floatingFault(LayerIt it, const CellIsland& island) const {
    const double z = height(it->first);
    if (const PrintPart* thin = thinPartAround(grid_, shape_, island.box))
        return audit::partName(*thin) +
               " is too thin to print: no section of it is wide enough for the program's "
               "beads, which it prints only in pieces, in the air from Z " +
               mm(z);
    // The nearest extrusion under the island, to say how far it would fall.
    Cells mine = grid_.blank();
    // The search below reads print_ and not carriers_, so it also finds layers already dropped
    // from the window and beads that hang.
    for (int c : island.cells)
        grid_.setAt(mine, c);
    std::vector<BeadSegment> own;
    walk::beadsIn(grid_, it->second, mine, &own);
    std::string under = "nothing under it";
    bool onSupports = false;
    const auto& layers = print_.layers();
    // The reverse iterator made from it starts at the layer just below, so the first match is the
    // nearest one, and the loop stops there.
    for (auto lower = std::make_reverse_iterator(it); lower != layers.rend(); ++lower) {
        if (!liesUnder(lower->second, mine, own))
            continue;
        onSupports = scenesSupportsUnder(mine, height(lower->first));
        const double drop = z - height(lower->first);
        const std::string where = mm(drop) + " mm lower, at Z " + mm(height(lower->first));
        // The rounding slack keeps a drop of exactly the touch height in the first wording: with a
        // touch of 0.25 mm, drops up to 0.255 mm count as too little support, and larger ones as a
        // gap.
        under = drop <= h_.touch + kHeightRounding
                    ? "too little under it (the nearest extrusion lies " + where +
                          ", under only its edge or what hangs)"
                    : "the nearest extrusion under it " + where;
        break;
    }
    return "the part at " + grid_.place(island.box) + " starts at Z " + mm(z) + " with " + under +
           ": it would be printed in the air (" + remedy(onSupports) + ")";
}

bool IslandWalk::scenesSupportsUnder(const Cells& mine, double z) const {
    if (shape_.supports != PrintShape::Supports::Scene)
        return false;
    // Widened by one cell so that a support standing right beside the island counts as lying under
    // it.
    const Cells near = grid_.dilate(mine);
    const PrintedSpan span(shape_);
    for (const PrintPart& part : shape_.parts) {
        if (!part.support || !span.holds(z, part.bottom, part.top))
            continue;
        const Cells foot = footprintCells(grid_, part);
        for (std::size_t w = 0; w < foot.size(); ++w) {
            if (foot[w] & near[w])
                return true;
        }
    }
    return false;
}

// onSupports changes the advice only for the scene's supports. A job without supports leaves the
// switch and gets the plain advice at the end.
std::string IslandWalk::remedy(bool onSupports) const {
    switch (shape_.supports) {
    case PrintShape::Supports::Scene:
        // Adding supports cannot help where they stand already: columns laid before the
        // generator carried small parts end a contact gap under them, too far for the
        // programs' first layer where they lay no bridge.
        return onSupports ? "the scene's supports under it end too far below to carry it: "
                            "generate the supports again"
                          : "the scene's supports do not reach it: add supports under it";
    case PrintShape::Supports::Program:
        return "the program's supports do not hold it: use the scene's supports instead, "
               "which can be edited";
    case PrintShape::Supports::None:
        break;
    }
    return "add supports";
}
