#include "printcheck/BeadGroups.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <tuple>
#include <unordered_map>

namespace {

// Ends further than this from the plate's centre, mm, or not finite, keep a bead apart from
// every other: no plate reaches there, and the squares below could not number them.
constexpr double kFar = 1e5;
// The least side of a square, mm: the squares' numbers stay within 32 bits.
constexpr double kLeastSide = 4 * kFar / 2147483648.0;

// The distance from (px, py) to the bead's centre line.
double distance(const BeadSegment& b, double px, double py) {
    const double dx = double(b.x1) - b.x0;
    const double dy = double(b.y1) - b.y0;
    const double span = dx * dx + dy * dy;
    const double t =
        span > 0.0 ? std::clamp(((px - b.x0) * dx + (py - b.y0) * dy) / span, 0.0, 1.0) : 0.0;
    return std::hypot(b.x0 + t * dx - px, b.y0 + t * dy - py);
}

bool onThePlate(const BeadSegment& b) {
    return std::fabs(b.x0) < kFar && std::fabs(b.y0) < kFar && std::fabs(b.x1) < kFar &&
           std::fabs(b.y1) < kFar;
}

// Groups of beads that touch, joined as they are found.
class Groups {
public:
    explicit Groups(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0); }
    std::size_t root(std::size_t i) {
        while (parent_[i] != i)
            i = parent_[i] = parent_[parent_[i]];
        return i;
    }
    void join(std::size_t i, std::size_t j) { parent_[root(i)] = root(j); }

private:
    std::vector<std::size_t> parent_;
};

// A box, mm.
struct Box {
    double minX, minY, maxX, maxY;
    void add(const Box& o) {
        minX = std::min(minX, o.minX);
        minY = std::min(minY, o.minY);
        maxX = std::max(maxX, o.maxX);
        maxY = std::max(maxY, o.maxY);
    }
    // The distance between the two boxes, squared.
    double apart2(const Box& o) const {
        const double dx = std::max({0.0, o.minX - maxX, minX - o.maxX});
        const double dy = std::max({0.0, o.minY - maxY, minY - o.maxY});
        return dx * dx + dy * dy;
    }
};

// The squares a bead passes through, each with the box of the bead's part there.
class Squares {
public:
    Squares(double side, double margin) : side_(side), margin_(margin) {}

    static std::uint64_t key(std::int64_t row, std::int64_t col) {
        return (static_cast<std::uint64_t>(row + kOffset) << 32) |
               static_cast<std::uint64_t>(col + kOffset);
    }
    static std::int64_t rowOf(std::uint64_t key) {
        return static_cast<std::int64_t>(key >> 32) - kOffset;
    }
    static std::int64_t colOf(std::uint64_t key) {
        return static_cast<std::int64_t>(key & 0xffffffffu) - kOffset;
    }

    // Calls f(row, col, part) for every square that the bead's centre line passes through, or
    // passes within margin of.
    template <class F> void forEach(const BeadSegment& b, F f) const {
        const double x0 = b.x0, y0 = b.y0, x1 = b.x1, y1 = b.y1;
        const double lowX = std::min(x0, x1) - margin_, highX = std::max(x0, x1) + margin_;
        const double lowY = std::min(y0, y1) - margin_, highY = std::max(y0, y1) + margin_;
        const std::int64_t row0 = index(lowY), row1 = index(highY);
        for (std::int64_t row = row0; row <= row1; ++row) {
            // The part of the bead within this row, its X taken along the line and kept on the
            // bead: a steep or flat line's rounding stays within the margin.
            const double ya = std::max(lowY, row * side_);
            const double yb = std::min(highY, (row + 1) * side_);
            double xa = lowX, xb = highX;
            if (row0 != row1 && y1 != y0) {
                const double ta = std::clamp((ya - y0) / (y1 - y0), 0.0, 1.0);
                const double tb = std::clamp((yb - y0) / (y1 - y0), 0.0, 1.0);
                const double pa = x0 + ta * (x1 - x0), pb = x0 + tb * (x1 - x0);
                xa = std::clamp(std::min(pa, pb) - margin_, lowX, highX);
                xb = std::clamp(std::max(pa, pb) + margin_, lowX, highX);
            }
            const std::int64_t col0 = index(xa), col1 = index(xb);
            for (std::int64_t col = col0; col <= col1; ++col)
                f(row, col,
                  Box{std::max(xa, col * side_), ya, std::min(xb, (col + 1) * side_), yb});
        }
    }

private:
    static constexpr std::int64_t kOffset = std::int64_t(1) << 30;
    std::int64_t index(double v) const { return static_cast<std::int64_t>(std::floor(v / side_)); }

    double side_;
    double margin_;
};

// The bead's points in a box, as a part of 0 to 1 along it, or false when none lie there.
bool clip(const BeadSegment& b, const Box& box, double* t0, double* t1) {
    *t0 = 0.0;
    *t1 = 1.0;
    const double dx = double(b.x1) - b.x0, dy = double(b.y1) - b.y0;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {b.x0 - box.minX, box.maxX - b.x0, b.y0 - box.minY, box.maxY - b.y0};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0.0) {
            if (q[k] < 0.0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0.0)
            *t0 = std::max(*t0, t);
        else
            *t1 = std::min(*t1, t);
    }
    return *t0 <= *t1;
}

// Beads lying on one line of the programs' hundredths of a millimetre that overlap, joined (in
// groups, if given), as one bead from the first end to the last: what lies closer than
// touching to one of them lies as close to that bead and no closer, and their bands fill what
// its band fills. Beads off the hundredths stay as they are.
class InLine {
public:
    // The beads, each as its line's bead, and the bead whose group each joins.
    std::vector<BeadSegment> beads;
    std::vector<std::uint32_t> owner;

    InLine(const std::vector<BeadSegment>& given, const std::vector<std::uint32_t>& distinct,
           Groups* groups) {
        std::vector<Run> runs;
        for (std::uint32_t i : distinct) {
            Run r;
            if (onLattice(given[i], &r)) {
                r.bead = i;
                runs.push_back(r);
            } else {
                beads.push_back(given[i]);
                owner.push_back(i);
            }
        }
        std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
            return std::tie(a.dx, a.dy, a.offset, a.from) < std::tie(b.dx, b.dy, b.offset, b.from);
        });
        for (std::size_t k = 0; k < runs.size();) {
            Run whole = runs[k];
            std::size_t m = k + 1;
            for (; m < runs.size() && runs[m].dx == whole.dx && runs[m].dy == whole.dy &&
                   runs[m].offset == whole.offset && runs[m].from <= whole.to;
                 ++m) {
                if (groups)
                    groups->join(runs[m].bead, whole.bead);
                if (runs[m].to > whole.to) {
                    whole.to = runs[m].to;
                    whole.x1 = runs[m].x1;
                    whole.y1 = runs[m].y1;
                }
            }
            beads.push_back(BeadSegment{whole.x0, whole.y0, whole.x1, whole.y1});
            owner.push_back(whole.bead);
            k = m;
        }
    }

private:
    // A bead in hundredths: its line's direction and offset, its ends' places along the line.
    struct Run {
        std::int64_t dx, dy, offset, from, to;
        float x0, y0, x1, y1;
        std::uint32_t bead;
    };

    static bool onLattice(const BeadSegment& b, Run* r) {
        if (!onThePlate(b))
            return false;
        const float v[] = {b.x0, b.y0, b.x1, b.y1};
        std::int64_t h[4];
        for (int k = 0; k < 4; ++k) {
            const double scaled = double(v[k]) * 100.0;
            h[k] = std::llround(scaled);
            // The hundredths as floats keep them within far less than this.
            if (std::fabs(scaled - double(h[k])) > 1e-3)
                return false;
        }
        std::int64_t dx = h[2] - h[0], dy = h[3] - h[1];
        if (dx == 0 && dy == 0)
            return false;
        const std::int64_t g = std::gcd(dx, dy);
        dx /= g;
        dy /= g;
        if (dx < 0 || (dx == 0 && dy < 0)) {
            dx = -dx;
            dy = -dy;
        }
        const std::int64_t a = dx * h[0] + dy * h[1], z = dx * h[2] + dy * h[3];
        *r = {dx, dy, dy * h[0] - dx * h[1], std::min(a, z), std::max(a, z), 0, 0, 0, 0, 0};
        r->x0 = a < z ? b.x0 : b.x1;
        r->y0 = a < z ? b.y0 : b.y1;
        r->x1 = a < z ? b.x1 : b.x0;
        r->y1 = a < z ? b.y1 : b.y0;
        return true;
    }
};

// A kind of part in a square: the first bead of it, the list of the others (1 + their
// index, or kNone) and the box of their parts.
struct Kind {
    std::uint64_t square;
    std::uint32_t line;
    std::uint32_t others;
    Box part;
};
constexpr std::uint32_t kNone = 0;
// The steps across a square of the lattice that sorts parts into kinds.
constexpr double kSteps = 32;
constexpr std::uint64_t kNoShape = ~std::uint64_t(0);

// The cells of the lattice, step wide from (x, y), of the ends of the bead's part in the box,
// as one number, or kNoShape when the bead misses the box by rounding.
std::uint64_t partShape(const BeadSegment& b, const Box& box, double x, double y, double step) {
    double t0, t1;
    if (!clip(b, box, &t0, &t1))
        return kNoShape;
    const double dx = double(b.x1) - b.x0, dy = double(b.y1) - b.y0;
    const auto cell = [step](double v, double from) {
        return static_cast<std::uint64_t>(std::clamp((v - from) / step, 0.0, kSteps + 1));
    };
    std::uint64_t e0 = cell(b.x0 + t0 * dx, x) << 6 | cell(b.y0 + t0 * dy, y);
    std::uint64_t e1 = cell(b.x0 + t1 * dx, x) << 6 | cell(b.y0 + t1 * dy, y);
    if (e0 > e1)
        std::swap(e0, e1);
    return e0 << 12 | e1;
}

// Squares by their keys, in a table with open addressing: a walk over long beads looks up
// millions of places in a few thousand squares.
class SquareTable {
public:
    // The square's number, and whether it was added with the number given.
    std::pair<std::uint32_t, bool> emplace(std::uint64_t key, std::uint32_t number) {
        if (2 * (used_ + 1) > slots_.size())
            grow();
        Slot& slot = slots_[at(key)];
        if (slot.key == key)
            return {slot.number, false};
        slot = {key, number};
        ++used_;
        return {number, true};
    }
    // The number of a square that is there.
    std::uint32_t find(std::uint64_t key) const { return slots_[at(key)].number; }

private:
    static constexpr std::uint64_t kEmpty = ~std::uint64_t(0); // no key: rows stay below 2^31
    struct Slot {
        std::uint64_t key = kEmpty;
        std::uint32_t number = 0;
    };
    // The key's slot, or the empty one where it would go.
    std::size_t at(std::uint64_t key) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = static_cast<std::size_t>((key * 0x9e3779b97f4a7c15u) >> 17) & mask;
        while (slots_[i].key != key && slots_[i].key != kEmpty)
            i = (i + 1) & mask;
        return i;
    }
    void grow() {
        std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()));
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.key != kEmpty)
                slots_[at(s.key)] = s;
    }
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// A square a bead passes through: its key, the first bead through it, the box of the parts of
// those beads and whether a square near it holds beads not joined to its own.
struct Seen {
    std::uint64_t key;
    std::uint32_t first;
    Box box;
    bool contested;
};

// Marks the squares whose beads may touch those of a square within reach whose beads are not
// yet joined to theirs; the others' beads touch no bead they are not joined to.
template <class Joined>
void markContested(std::vector<Seen>* seen, std::int64_t reach, double near2, Joined joined) {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> order(seen->size());
    for (std::uint32_t k = 0; k < seen->size(); ++k)
        order[k] = {(*seen)[k].key, k};
    std::sort(order.begin(), order.end());
    for (const auto& [key, k] : order) {
        Seen& a = (*seen)[k];
        const std::int64_t row = Squares::rowOf(key), col = Squares::colOf(key);
        for (std::int64_t dr = 0; dr <= reach; ++dr) {
            const std::uint64_t from = Squares::key(row + dr, dr == 0 ? col + 1 : col - reach);
            const std::uint64_t to = Squares::key(row + dr, col + reach);
            auto b = std::lower_bound(order.begin(), order.end(),
                                      std::make_pair(from, std::uint32_t(0)));
            for (; b != order.end() && b->first <= to; ++b) {
                Seen& other = (*seen)[b->second];
                if (!joined(a.first, other.first) && a.box.apart2(other.box) < near2)
                    a.contested = other.contested = true;
            }
        }
    }
}
} // namespace

std::vector<BeadSegment> joinedInLine(const std::vector<BeadSegment>& beads) {
    std::vector<std::uint32_t> all(beads.size());
    std::iota(all.begin(), all.end(), 0);
    return InLine(beads, all, nullptr).beads;
}

double beadLength(const BeadSegment& b) {
    return std::hypot(double(b.x1) - b.x0, double(b.y1) - b.y0);
}

double beadDistance(const BeadSegment& a, const BeadSegment& b) {
    const auto side = [](double ax, double ay, double bx, double by, double cx, double cy) {
        return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    };
    const double d1 = side(a.x0, a.y0, a.x1, a.y1, b.x0, b.y0);
    const double d2 = side(a.x0, a.y0, a.x1, a.y1, b.x1, b.y1);
    const double d3 = side(b.x0, b.y0, b.x1, b.y1, a.x0, a.y0);
    const double d4 = side(b.x0, b.y0, b.x1, b.y1, a.x1, a.y1);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return 0.0;
    return std::min({distance(a, b.x0, b.y0), distance(a, b.x1, b.y1), distance(b, a.x0, a.y0),
                     distance(b, a.x1, a.y1)});
}

std::vector<std::vector<BeadSegment>> bandGroups(const std::vector<BeadSegment>& beads,
                                                 double width) {
    const double touching = kTouching * width;
    Groups groups(beads.size());
    // The same bead laid again touches itself; only one of each is looked at below.
    std::vector<std::uint32_t> distinct;
    for (std::uint32_t i = 0; i < beads.size(); ++i)
        if (onThePlate(beads[i]))
            distinct.push_back(i);
    const auto ends = [&beads](std::uint32_t i) {
        const BeadSegment& b = beads[i];
        const auto a = std::make_pair(b.x0, b.y0), z = std::make_pair(b.x1, b.y1);
        return std::make_pair(std::min(a, z), std::max(a, z));
    };
    std::sort(distinct.begin(), distinct.end(),
              [&](std::uint32_t i, std::uint32_t j) { return ends(i) < ends(j); });
    if (touching > 0.0) {
        std::size_t kept = 0;
        for (std::size_t k = 0; k < distinct.size(); ++k) {
            if (kept > 0 && ends(distinct[k]) == ends(distinct[kept - 1]))
                groups.join(distinct[k], distinct[kept - 1]);
            else
                distinct[kept++] = distinct[k];
        }
        distinct.resize(kept);
    } else {
        distinct.clear(); // nothing lies closer than nothing
    }

    const InLine inLine(beads, distinct, &groups);
    const std::vector<BeadSegment>& lines = inLine.beads;
    const std::vector<std::uint32_t>& owner = inLine.owner;

    // Squares half as wide as beads that touch lie apart: two beads through one square come
    // closer than its diagonal, 0.71 of that, so they touch; two beads that touch come closest
    // at places at most two squares apart each way.
    const double side = std::max(touching / 2, kLeastSide);
    // Far more than the rounding of a place on the plate.
    const double margin = 1e-9 + 1e-6 * side;
    const Squares squares(side, margin);
    const bool throughOneTouch = side * std::sqrt(2.0) + 2 * margin < touching * (1 - 1e-9);
    const std::int64_t reach = static_cast<std::int64_t>(std::ceil(touching / side));

    // Where two beads through one square touch, every bead through a square joins the first,
    // and only squares near others whose beads are not yet joined need their beads looked at:
    // a crowd that holds together costs a walk over its squares and no more.
    SquareTable squareOf;
    std::vector<Seen> seen;
    if (throughOneTouch) {
        for (std::uint32_t i = 0; i < lines.size(); ++i) {
            squares.forEach(lines[i], [&](std::int64_t row, std::int64_t col, const Box& part) {
                const auto [sq, added] =
                    squareOf.emplace(Squares::key(row, col), std::uint32_t(seen.size()));
                if (added) {
                    seen.push_back({Squares::key(row, col), i, part, false});
                    return;
                }
                Seen& s = seen[sq];
                groups.join(owner[i], owner[s.first]);
                s.box.add(part);
            });
        }
        markContested(&seen, reach, (touching + margin) * (touching + margin),
                      [&](std::uint32_t i, std::uint32_t j) {
                          return groups.root(owner[i]) == groups.root(owner[j]);
                      });
    }

    // The parts of beads in a square whose ends lie in the same cell of a finer lattice, a
    // step wide, stand as one kind: the first of them is tried for the kind, the others only
    // when it comes within a few steps of touching. A crowd of beads through a square thus
    // costs as little as one.
    const double step = side / kSteps;
    std::vector<Kind> kinds;
    std::vector<std::uint32_t> otherLine, otherNext; // the kinds' other beads, in lists
    std::uint32_t squaresFound = 0;
    std::unordered_map<std::uint64_t, std::uint32_t> kindOf;
    const bool anyContested =
        std::any_of(seen.begin(), seen.end(), [](const Seen& s) { return s.contested; });
    for (std::uint32_t i = 0; i < lines.size() && (!throughOneTouch || anyContested); ++i) {
        squares.forEach(lines[i], [&](std::int64_t row, std::int64_t col, const Box& part) {
            const std::uint64_t key = Squares::key(row, col);
            std::uint32_t sq = 0;
            if (throughOneTouch) {
                sq = squareOf.find(key);
                if (!seen[sq].contested)
                    return;
            } else {
                const auto [at, added] = squareOf.emplace(key, squaresFound);
                sq = at;
                squaresFound += added;
            }
            const std::uint64_t shape =
                partShape(lines[i], part, col * side - margin, row * side - margin, step);
            if (shape != kNoShape) {
                const auto [kind, fresh] =
                    kindOf.emplace(std::uint64_t(sq) << 24 | shape, std::uint32_t(kinds.size()));
                if (!fresh) {
                    Kind& k = kinds[kind->second];
                    k.part.add(part);
                    otherLine.push_back(i);
                    otherNext.push_back(k.others);
                    k.others = std::uint32_t(otherLine.size());
                    return;
                }
            }
            kinds.push_back({key, i, kNone, part});
        });
    }
    squareOf = {};
    seen = {};
    kindOf = {};
    std::sort(kinds.begin(), kinds.end(), [](const Kind& a, const Kind& b) {
        return a.square != b.square ? a.square < b.square : a.line < b.line;
    });

    // Each square: its kinds, from begin to end, and the box of their parts.
    struct Square {
        std::uint64_t key;
        std::size_t begin, end;
        Box box;
    };
    std::vector<Square> filled;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        if (filled.empty() || filled.back().key != kinds[k].square)
            filled.push_back({kinds[k].square, k, k, kinds[k].part});
        Square& s = filled.back();
        s.end = k + 1;
        s.box.add(kinds[k].part);
    }
    const auto joined = [&](std::uint32_t i, std::uint32_t j) {
        return groups.root(owner[i]) == groups.root(owner[j]);
    };
    // The beads of a kind, the first one first.
    const auto each = [&](const Kind& k, auto f) {
        if (f(k.line))
            return true;
        for (std::uint32_t o = k.others; o != kNone; o = otherNext[o - 1])
            if (f(otherLine[o - 1]))
                return true;
        return false;
    };
    // Joins two kinds' beads that touch; true when it joins all of them.
    const double slack = 4 * step + 4 * margin;
    const auto touchKinds = [&](const Kind& a, const Kind& b) {
        if (!joined(a.line, b.line)) {
            const double apart = beadDistance(lines[a.line], lines[b.line]);
            if (apart >= touching + slack)
                return false;
            if (apart < touching)
                groups.join(owner[a.line], owner[b.line]);
        }
        if (throughOneTouch && joined(a.line, b.line))
            return true;
        bool all = false;
        each(a, [&](std::uint32_t i) {
            return each(b, [&](std::uint32_t j) {
                if (!joined(i, j) && beadDistance(lines[i], lines[j]) < touching) {
                    groups.join(owner[i], owner[j]);
                    all = throughOneTouch;
                }
                return all;
            });
        });
        return all;
    };
    // Rounding far below the margin, for the boxes' lower bound of the distance.
    const double near2 = (touching + margin) * (touching + margin);
    for (const Square& a : filled) {
        if (!throughOneTouch)
            for (std::size_t k = a.begin; k < a.end; ++k)
                for (std::size_t m = k; m < a.end; ++m)
                    touchKinds(kinds[k], kinds[m]);
        const std::int64_t row = Squares::rowOf(a.key), col = Squares::colOf(a.key);
        // Each pair of squares once: those after this one in the order of the keys.
        for (std::int64_t dr = 0; dr <= reach; ++dr) {
            const std::uint64_t from = Squares::key(row + dr, dr == 0 ? col + 1 : col - reach);
            const std::uint64_t to = Squares::key(row + dr, col + reach);
            auto b = std::lower_bound(filled.begin(), filled.end(), from,
                                      [](const Square& s, std::uint64_t k) { return s.key < k; });
            for (; b != filled.end() && b->key <= to; ++b) {
                if ((throughOneTouch && joined(kinds[a.begin].line, kinds[b->begin].line)) ||
                    a.box.apart2(b->box) >= near2)
                    continue;
                [&] {
                    for (std::size_t k = a.begin; k < a.end; ++k)
                        for (std::size_t m = b->begin; m < b->end; ++m)
                            if (kinds[k].part.apart2(kinds[m].part) < near2 &&
                                touchKinds(kinds[k], kinds[m]))
                                return;
                }();
            }
        }
    }

    std::unordered_map<std::size_t, std::size_t> group;
    std::vector<std::vector<BeadSegment>> found;
    for (std::size_t i = 0; i < beads.size(); ++i) {
        const auto [at, added] = group.emplace(groups.root(i), found.size());
        if (added)
            found.emplace_back();
        found[at->second].push_back(beads[i]);
    }
    return found;
}
