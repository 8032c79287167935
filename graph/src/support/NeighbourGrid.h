#pragma once

#include <polyclipping/clipper.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

// Numbered points on the plane in square cells as wide as the search radius, so that the
// points within the radius of a place lie in the nine cells around it.
class NeighbourGrid {
public:
    explicit NeighbourGrid(int64_t radius);

    // Points are added with rising numbers.
    void add(int number, const ClipperLib::IntPoint& p);

    // The smallest number whose point lies within the radius of p (squared distance, in
    // double, at most radius squared) and that accept(number) takes; -1 when there is none.
    template <class Accept> int firstWithin(const ClipperLib::IntPoint& p, Accept accept) const {
        int best = -1;
        const int64_t cx = cellOf(p.X);
        const int64_t cy = cellOf(p.Y);
        for (int64_t x = cx - 1; x <= cx + 1; ++x) {
            for (int64_t y = cy - 1; y <= cy + 1; ++y) {
                const auto it = cells_.find(key(x, y));
                if (it == cells_.end())
                    continue;
                for (int number : it->second) {
                    if (best >= 0 && number >= best)
                        break;
                    if (isNear(p, points_[number]) && accept(number))
                        best = number;
                }
            }
        }
        return best;
    }

private:
    int64_t cellOf(int64_t v) const;
    static uint64_t key(int64_t x, int64_t y);
    bool isNear(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) const;

    int64_t radius_;
    double limit_;
    std::vector<ClipperLib::IntPoint> points_; // by number
    std::unordered_map<uint64_t, std::vector<int>> cells_;
};
