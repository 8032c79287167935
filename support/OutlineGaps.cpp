#include "support/OutlineGaps.h"

#include "support/IntPolygon.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

// An end of an open chain: the chain's index and whether it is the chain's first point.
struct ChainEnd {
    size_t chain;
    bool atHead;
};

// The chain ends, filed in square cells of the gap width, so that a search looks at the 3 x 3
// cells around a point only.
class EndGrid {
public:
    EndGrid(const Paths& chains, int64_t cell) : chains_(chains), cell_(cell) {
        for (size_t i = 0; i < chains.size(); ++i) {
            if (chains[i].size() < 2)
                continue;
            cells_[cellOf(chains[i].front())].push_back({i, true});
            cells_[cellOf(chains[i].back())].push_back({i, false});
        }
    }

    // The end of an unused chain nearest to p within maxDist; the lower chain index, then
    // the head, wins a tie so that the result never depends on memory layout.
    bool nearest(const IntPoint& p, const std::vector<bool>& used, ChainEnd& found,
                 int64_t& foundDist2) const {
        const auto centre = cellOf(p);
        bool any = false;
        for (int64_t dx = -1; dx <= 1; ++dx) {
            for (int64_t dy = -1; dy <= 1; ++dy) {
                auto it = cells_.find({centre.first + dx, centre.second + dy});
                if (it == cells_.end())
                    continue;
                for (const ChainEnd& end : it->second) {
                    if (used[end.chain])
                        continue;
                    const int64_t d2 = pointDistanceSquared(p, point(end));
                    if (d2 > cell_ * cell_)
                        continue;
                    if (!any || d2 < foundDist2 ||
                        (d2 == foundDist2 &&
                         (end.chain < found.chain || (end.chain == found.chain && end.atHead)))) {
                        found = end;
                        foundDist2 = d2;
                        any = true;
                    }
                }
            }
        }
        return any;
    }

    const IntPoint& point(const ChainEnd& end) const {
        const Path& chain = chains_[end.chain];
        return end.atHead ? chain.front() : chain.back();
    }

private:
    std::pair<int64_t, int64_t> cellOf(const IntPoint& p) const {
        return {floorDiv(p.X, cell_), floorDiv(p.Y, cell_)};
    }

    const Paths& chains_;
    int64_t cell_;
    std::map<std::pair<int64_t, int64_t>, std::vector<ChainEnd>> cells_;
};

// Appends chain to path, reversed when it is entered at its tail, without repeating the
// joint point.
void appendChain(Path& path, const Path& chain, bool enterAtHead) {
    auto add = [&path](const IntPoint& p) {
        if (path.empty() || !(path.back() == p))
            path.push_back(p);
    };
    if (enterAtHead) {
        for (const IntPoint& p : chain)
            add(p);
    } else {
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            add(*it);
    }
}

} // namespace

void closeOutlineGaps(Paths& open, int64_t maxGap, Paths& out) {
    if (open.empty() || maxGap <= 0)
        return;
    const EndGrid grid(open, maxGap);
    std::vector<bool> used(open.size(), false);
    for (size_t i = 0; i < open.size(); ++i) {
        if (used[i] || open[i].size() < 2)
            continue;
        used[i] = true;
        Path outline;
        appendChain(outline, open[i], true);
        while (true) {
            const int64_t selfGap2 = pointDistanceSquared(outline.back(), outline.front());
            const double selfLimit =
                std::max<double>(static_cast<double>(maxGap), pathLength(outline, false) / 4.0);
            ChainEnd next{0, true};
            int64_t nextDist2 = 0;
            const bool canJoin = grid.nearest(outline.back(), used, next, nextDist2);
            if (static_cast<double>(selfGap2) <= selfLimit * selfLimit &&
                (!canJoin || selfGap2 <= nextDist2)) {
                if (outline.size() >= 3)
                    out.push_back(std::move(outline));
                break;
            }
            if (!canJoin)
                break;
            used[next.chain] = true;
            appendChain(outline, open[next.chain], next.atHead);
        }
    }
    open.clear();
}
