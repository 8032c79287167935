#include "printcheck/GapThreads.h"

#include "printcheck/AuditText.h"
#include "printcheck/BeadCells.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

namespace walk {

namespace {

// A piece rests on beads further down only where over this share of the area its bands cover
// lies on theirs: a whole top, a raft or the programs' supports carry seven tenths to all of
// the piece over them, a bridge's ends on posts a fifth to a quarter of the bridge. Of a piece
// whose first layer lies dense where it is carried and sparse across the gap, only the beads
// that cross the gap count.
constexpr double kOverFar = 0.5;
// A straight thread bridges a gap where it runs this far, mm, over nothing further down
// between two places over beads: the holes of the supports' interface under a part's first
// layer are narrower.
constexpr double kSpan = 2.0;
// A thread pushed into air keeps a round section of its own area: its thickness is the
// filament's diameter times the square root of its flow. It rests on beads further down only
// where its bottom lies at most kAir over them. Measured on the three programs, 0.6 mm over a
// whole top, a raft or their supports' interface: their bridges (flow 0.052 to 0.057, 0.40 to
// 0.42 mm thick) lie 0.18 to 0.20 mm over it; the ordinary beads of a two-extruder merge
// (flow 0.030, 0.30 mm thick) lie 0.30 mm over it, in the air.
constexpr double kFilament = 1.75;
constexpr double kAir = 0.25;

// A bead goes on from a thread where it starts within a bead's width of the thread's end
// and runs on forward, both its ends within kAside of the thread's line: the programs'
// positions, kept in hundredths, stray from a straight line by far less.
constexpr double kJoin = 0.5;
constexpr double kAside = 0.05;

bool goesOn(const BeadSegment& thread, const BeadSegment& next) {
    const double dx = thread.x1 - thread.x0;
    const double dy = thread.y1 - thread.y0;
    const double length = std::hypot(dx, dy);
    if (!(length > 0.0) || std::hypot(next.x0 - thread.x1, next.y0 - thread.y1) > kJoin)
        return false;
    const double ux = dx / length;
    const double uy = dy / length;
    const auto along = [&](double x, double y) {
        return (x - thread.x0) * ux + (y - thread.y0) * uy;
    };
    const auto aside = [&](double x, double y) {
        return std::fabs((x - thread.x0) * uy - (y - thread.y0) * ux);
    };
    return along(next.x1, next.y1) > length && along(next.x1, next.y1) > along(next.x0, next.y0) &&
           aside(next.x0, next.y0) <= kAside && aside(next.x1, next.y1) <= kAside;
}

} // namespace

GapThreads::GapThreads(const CellGrid& grid, const PrintShape& shape, const Carriers& carriers,
                       SharedArea& shared)
    : grid_(grid), shape_(shape), carriers_(carriers), shared_(shared) {}

double GapThreads::thickness(const std::vector<BeadSegment>& beads) {
    double pushed = 0.0; // filament of the beads whose flow is known, and their length
    double known = 0.0;
    for (const BeadSegment& bead : beads) {
        if (bead.flow > 0) {
            const double length = beadLength(bead);
            pushed += bead.flow * length;
            known += length;
        }
    }
    return known > 0 ? kFilament * std::sqrt(pushed / known) : 0.0;
}

std::vector<Piece> GapThreads::standing(const Reach& reach, std::vector<Piece> pieces,
                                        std::vector<Piece>* loose) {
    std::vector<Piece> standing;
    // They rest on the beads as far down as their threads' bottoms reach, nearly whole.
    std::map<long, std::vector<Piece>> byFloor;
    for (Piece& piece : pieces)
        byFloor[floorOf(reach, piece)].push_back(std::move(piece));
    // The program's supports carry the models over their whole gap, whatever the flow: the
    // first layer over them may be a thin wall's line (Skeinforge lays one at 0.021 mm/mm).
    const bool programs = shape_.supports == PrintShape::Supports::Program;
    for (auto& [floor, group] : byFloor) {
        const long supportsFrom = programs ? std::min(floor, reach.floor) : floor;
        if (supportsFrom >= reach.near) { // nothing lies further down within their reach
            std::move(group.begin(), group.end(), std::back_inserter(*loose));
            continue;
        }
        const Cells under = cellsFrom(grid_, carriers_, supportsFrom, reach.at, &Carrier::cells);
        std::vector<Piece> spans;
        for (const Piece& piece : group)
            spans.push_back(spanning(piece, under));
        const std::vector<double> whole =
            shared_.sharedWith(spans, carriers_, floor, reach.at, &Carrier::cells, supportsFrom);
        for (std::size_t i = 0; i < group.size(); ++i)
            (whole[i] > kOverFar * shared_.bandArea(spans[i]) ? standing : *loose)
                .push_back(std::move(group[i]));
    }
    return standing;
}

long GapThreads::floorOf(const Reach& reach, const Piece& piece) const {
    // The models' first layer lies on the raft at the gap the program plans, which it may lay
    // with ordinary loops: the three programs lay a thin wall's 0.031 mm/mm loop 0.6 mm over it.
    if (piece.thickness <= 0 || reach.raft)
        return reach.floor;
    const long lowest =
        std::max(reach.floor, PrintLayers::key(audit::height(reach.at) - piece.thickness - kAir));
    // The layer it names, so that the pieces of a layer fall into a few groups.
    const auto layer = carriers_.lower_bound(lowest);
    return layer == carriers_.end() ? reach.at : std::min(layer->first, reach.at);
}

Piece GapThreads::spanning(const Piece& piece, const Cells& under) const {
    // A straight thread bridges the gap where it runs kSpan over no cell of under from one cell
    // of it to another. A rim that hangs off an edge does not: its beads run along the edge,
    // held by the beads that reach out to them.
    const auto bridges = [&](const BeadSegment& b) {
        bool anchored = false;
        double run = 0.0;
        return alongCentre(grid_, b, [&](int col, int row, double step) {
            if (grid_.inside(col, row) && grid_.test(under, col, row)) {
                if (anchored && run >= kSpan)
                    return true;
                anchored = true;
                run = 0.0;
            } else if (anchored) {
                run += step;
            }
            return false;
        });
    };
    // However the moves that lay a thread are cut (in steps, in two, broken by a travel), it
    // is judged whole: the beads that go on from each other in one straight line.
    std::vector<BeadSegment> crossing;
    const std::vector<BeadSegment>& beads = piece.beads;
    for (std::size_t first = 0; first < beads.size();) {
        BeadSegment thread = beads[first];
        std::size_t end = first + 1;
        for (; end < beads.size() && goesOn(thread, beads[end]); ++end) {
            thread.x1 = beads[end].x1;
            thread.y1 = beads[end].y1;
        }
        if (bridges(thread))
            crossing.insert(crossing.end(), beads.begin() + static_cast<long>(first),
                            beads.begin() + static_cast<long>(end));
        first = end;
    }
    if (crossing.empty() || crossing.size() == piece.beads.size())
        return piece;
    Piece part = piece;
    part.island = beadCells(grid_, crossing, Trace::Touched);
    part.beads = std::move(crossing);
    return part;
}

} // namespace walk
