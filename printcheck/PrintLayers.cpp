#include "printcheck/PrintLayers.h"

#include "geometry/PathUtil.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Filament that counts as extruded: above the rounding of the programs' E words.
constexpr double kMinPush = 1e-4;
// A move shorter than this in X and in Y leaves the head where it stands, mm: far below the
// programs' thousandths, above the rounding of a G92's new origin.
constexpr double kStill = 1e-6;

bool isDigit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

// The command that starts a line: its letter, upper-cased, and its whole number; false for a
// line without one (a comment, a blank line). rest gets the text after the number.
bool command(std::string_view line, char* letter, int* code, std::string_view* rest) {
    // Nearly every line of a print is a move.
    if (line.size() > 2 && line[0] == 'G' && (line[1] == '1' || line[1] == '0') && line[2] == ' ') {
        *letter = 'G';
        *code = line[1] - '0';
        *rest = line.substr(2);
        return true;
    }
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    if (i + 1 >= line.size())
        return false;
    const char first = line[i];
    *letter = first >= 'a' && first <= 'z' ? static_cast<char>(first - 'a' + 'A') : first;
    std::size_t digits = ++i;
    int number = 0;
    while (digits < line.size() && digits - i < 6 && isDigit(line[digits]))
        number = number * 10 + (line[digits++] - '0');
    if (digits == i)
        return false;
    *code = number;
    *rest = line.substr(digits);
    return true;
}

} // namespace

// The parameter words of a command as the preview's reader reads them: the first occurrence
// of every upper-case letter before any ';' comment, none in parentheses, a number of a sign,
// digits and a decimal point without exponent, 0 when it has no digits. Written for speed: a
// print has millions of lines, and the check reads every one. A number of more digits than a
// double reaches is infinite.
class PrintLayers::Words {
public:
    explicit Words(std::string_view text) {
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p < end) {
            const char c = *p;
            if (c == ';')
                break;
            if (c == '(') {
                const void* close = std::memchr(p + 1, ')', static_cast<std::size_t>(end - p - 1));
                if (!close)
                    break;
                p = static_cast<const char*>(close) + 1;
                continue;
            }
            ++p;
            const unsigned slot = static_cast<unsigned>(c - 'A');
            if (slot >= 26 || (present_ >> slot) & 1u)
                continue;
            present_ |= 1u << slot;
            from_[slot] = p - 1;
            value_[slot] = number(p, end);
            to_[slot] = p;
        }
    }
    bool has(char letter) const { return (present_ >> (letter - 'A')) & 1u; }
    bool readParam(char letter, double& value) const {
        if (!has(letter))
            return false;
        value = value_[letter - 'A'];
        return true;
    }
    // The word as written, its letter and number, cut short after a few dozen characters.
    std::string text(char letter) const {
        const unsigned slot = static_cast<unsigned>(letter - 'A');
        const std::size_t size = static_cast<std::size_t>(to_[slot] - from_[slot]);
        constexpr std::size_t kShown = 24;
        return size <= kShown ? std::string(from_[slot], size)
                              : std::string(from_[slot], kShown) + "...";
    }

private:
    static double number(const char*& p, const char* end) {
        while (p < end && (*p == ' ' || *p == '\t'))
            ++p;
        const bool negative = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                         1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
        std::uint64_t mantissa = 0;
        int digits = 0;
        int dropped = 0; // integer digits beyond what the mantissa holds
        for (; p < end && isDigit(*p); ++p) {
            if (mantissa == 0 && *p == '0')
                continue; // a leading zero holds no digit
            if (digits < 18) {
                mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
                ++digits;
            } else {
                ++dropped;
            }
        }
        int fraction = 0; // digits kept after the point
        if (p < end && *p == '.') {
            for (++p; p < end && isDigit(*p); ++p) {
                if (digits < 18) {
                    mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
                    ++digits;
                    ++fraction;
                }
            }
        }
        double value = static_cast<double>(mantissa) / kPowers[fraction];
        if (dropped)
            value *= std::pow(10.0, dropped);
        return negative ? -value : value;
    }

    std::uint32_t present_ = 0;
    double value_[26];
    const char* from_[26]; // where each word starts and ends
    const char* to_[26];
};

namespace {

// The first word among letters whose value is not finite or lies beyond limit, or 0.
template <class Words> char farWord(const Words& words, const char* letters, double limit) {
    double value = 0.0;
    for (const char* l = letters; *l; ++l)
        if (words.readParam(*l, value) && !(std::fabs(value) <= limit))
            return *l;
    return 0;
}

} // namespace

Cells LayerCells::cells(const CellGrid& grid) const {
    Cells cells = grid.blank();
    addTo(cells, grid);
    return cells;
}

void LayerCells::addTo(Cells& cells, const CellGrid& grid) const {
    std::uint64_t* to = cells.data() + offset(grid);
    for (std::size_t w = 0; w < words_.size(); ++w)
        to[w] |= words_[w];
}

bool LayerCells::overlaps(const Cells& cells, const CellGrid& grid) const {
    const std::uint64_t* other = cells.data() + offset(grid);
    for (std::size_t w = 0; w < words_.size(); ++w)
        if (words_[w] & other[w])
            return true;
    return false;
}

Cells& LayerCells::whole(const CellGrid& grid, Cells&& blank) {
    if (firstRow_ == 0 && words_.size() == grid.words())
        return words_;
    if (blank.size() != grid.words())
        blank = grid.blank();
    std::copy(words_.begin(), words_.end(), blank.begin() + static_cast<long>(offset(grid)));
    words_ = std::move(blank);
    firstRow_ = 0;
    return words_;
}

Cells LayerCells::trim(const CellGrid& grid) {
    if (firstRow_ != 0 || words_.size() != grid.words())
        return {};
    const std::size_t row = grid.rowWords();
    const auto set = [](std::uint64_t w) { return w != 0; };
    const auto first = std::find_if(words_.begin(), words_.end(), set);
    if (first == words_.end()) {
        Cells blank = std::move(words_);
        words_.clear();
        return blank;
    }
    const auto last = std::find_if(words_.rbegin(), words_.rend(), set).base();
    const std::size_t from = static_cast<std::size_t>(first - words_.begin()) / row * row;
    const std::size_t to = (static_cast<std::size_t>(last - words_.begin()) + row - 1) / row * row;
    Cells kept(words_.begin() + static_cast<long>(from), words_.begin() + static_cast<long>(to));
    std::fill(words_.begin() + static_cast<long>(from), words_.begin() + static_cast<long>(to), 0);
    Cells blank = std::move(words_);
    words_ = std::move(kept);
    firstRow_ = static_cast<int>(from / row);
    return blank;
}

Cells PrintLayer::cells(const CellGrid& grid) const {
    Cells both = grid.blank();
    tool[0].addTo(both, grid);
    tool[1].addTo(both, grid);
    return both;
}

void LayerBeads::add(double x0, double y0, double x1, double y1, bool support, double flow) {
    // A difference with itself is 0 only for a finite number.
    if ((x0 - x0) + (y0 - y0) + (x1 - x1) + (y1 - y1) != 0.0)
        return;
    if (!(flow >= 0.0 && flow < 1e6))
        flow = 0.0;
    const Point from = point(x0, y0);
    if (points_.empty() || !(points_.back() == from) ||
        ((starts_.back() & kSupport) != 0) != support ||
        !(std::fabs(flow - flows_.back()) <= kFlowSpread * flows_.back())) {
        starts_.push_back(static_cast<std::uint32_t>(points_.size()) | (support ? kSupport : 0));
        flows_.push_back(static_cast<float>(flow));
        points_.push_back(from);
    }
    points_.push_back(point(x1, y1));
}

std::vector<BeadSegment> LayerBeads::segments() const {
    std::vector<BeadSegment> segments;
    segments.reserve(points_.size());
    forEach([&segments](const BeadSegment& bead) { segments.push_back(bead); });
    return segments;
}

void PrintLayers::addLine(const char* line, std::size_t size) {
    ++line_;
    if (size > 0 && line[0] == ';') {
        // No role line is so long; a long comment is only passed by.
        if (size > kLongestCommand)
            return;
        std::string_view text(line, size);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
            text.remove_suffix(1);
        if (text == kSupportRole)
            support_ = true;
        else if (text == kModelRole)
            support_ = false;
        return;
    }
    if (size > kLongestCommand) {
        const void* comment = std::memchr(line, ';', kLongestCommand);
        if (!comment) {
            refuse("line " + std::to_string(line_) + " is longer than " +
                   std::to_string(kLongestCommand) + " bytes before its comment");
            return;
        }
        size = static_cast<std::size_t>(static_cast<const char*>(comment) - line);
    }
    char letter = 0;
    int code = 0;
    std::string_view rest;
    if (!command(std::string_view(line, size), &letter, &code, &rest))
        return;
    if (letter == 'T') {
        tool_ = code == 1 ? 1 : 0;
        return;
    }
    if (letter != 'G' && letter != 'M')
        return;
    const Words words(rest);
    double value = 0.0;
    const auto find = [&words, &value](char l) { return words.readParam(l, value); };
    if (letter == 'M') {
        const int selected = find('T') ? (value == 1 ? 1 : 0) : -1;
        if (code == 104 || code == 109) {
            if (find('S')) {
                const int tool = selected >= 0 ? selected : tool_;
                setTemp_[tool] = value;
                heated_[tool] = value >= kLowestPrintTemp;
            }
        } else if ((code == 108 || code == 135) && selected >= 0) {
            tool_ = selected;
        } else if (code == 82) {
            relativeE_ = false;
        } else if (code == 83) {
            relativeE_ = true;
        }
        return;
    }
    if (code == 0 || code == 1 || code == 92) {
        const std::string cause = unreachable(words, code == 92);
        if (!cause.empty()) {
            refuse(cause);
            return;
        }
    }
    if (code == 90) {
        relative_ = relativeE_ = false;
    } else if (code == 91) {
        relative_ = relativeE_ = true;
    } else if (code == 28) {
        const bool axes = words.has('X') || words.has('Y') || words.has('A') || words.has('B');
        // Homing leaves the head where the machine's end stops are: unknown here.
        if (!axes || words.has('X') || words.has('Y')) {
            xSeen_ = ySeen_ = false;
            xOrigin_ = yOrigin_ = 0.0;
            still_[0] = still_[1] = 0.0;
        }
        if (!axes || words.has('Z')) {
            setZ(0.0);
            zOrigin_ = 0.0;
        }
    } else if (code == 92) {
        if (find('X'))
            xOrigin_ = x_ - value;
        if (find('Y'))
            yOrigin_ = y_ - value;
        if (find('Z'))
            zOrigin_ = z_ - value;
        const struct {
            char letter;
            int tool;
        } axes[] = {{'E', tool_}, {'A', 0}, {'B', 1}};
        for (const auto& axis : axes) {
            if (find(axis.letter)) {
                // The farthest position keeps its distance ahead of the new coordinate.
                pushed_[axis.tool] += value - filament_[axis.tool];
                filament_[axis.tool] = value;
            }
        }
    } else if (code == 0 || code == 1) {
        const bool known = xSeen_ && ySeen_;
        fromX_ = x_;
        fromY_ = y_;
        const bool hasX = find('X');
        if (hasX)
            x_ = relative_ ? x_ + value : xOrigin_ + value;
        const bool hasY = find('Y');
        if (hasY)
            y_ = relative_ ? y_ + value : yOrigin_ + value;
        // From an unknown place, or to one that is not a number, the head is taken to move.
        const bool across = (hasX || hasY) && (!known || !(std::fabs(x_ - fromX_) <= kStill) ||
                                               !(std::fabs(y_ - fromY_) <= kStill));
        if (across)
            still_[0] = still_[1] = 0.0;
        // What a move to where the head stands pushes is pushed standing still.
        moved_ = across;
        drew_[0] = drew_[1] = false;
        // Both axes are known once each has been given since the start or the last homing.
        if (hasX)
            xSeen_ = true;
        if (hasY)
            ySeen_ = true;
        fromKnown_ = known;
        if (find('Z')) {
            setZ(relative_ ? z_ + value : zOrigin_ + value);
            if (!highestMove_.seen || z_ > highestMove_.z)
                highestMove_ = {true, x_, y_, z_, line_};
            if (!lowestMove_.seen || z_ < lowestMove_.z)
                lowestMove_ = {true, x_, y_, z_, line_};
        }
        if (find('E'))
            extrude(tool_, value);
        if (find('A'))
            extrude(0, value);
        if (find('B'))
            extrude(1, value);
        // A travel ends the paths: what is drawn next starts elsewhere.
        for (int tool = 0; tool < 2; ++tool)
            if (moved_ && !drew_[tool])
                path_[tool] = -1;
    }
}

std::string PrintLayers::unreachable(const Words& words, bool origin) const {
    const auto at = [this](const char* what, const std::string& word) {
        return "line " + std::to_string(line_) + " " + what + ": " + word;
    };
    if (const char l = farWord(words, "XYZ", kFarthest))
        return at("holds a number that is not finite or too large", words.text(l));
    if (const char l = farWord(words, "EAB", kFarthestFilament))
        return at("holds a number that is not finite or too large", words.text(l));
    if (origin)
        return ""; // a new origin moves nothing
    double value = 0.0;
    const struct {
        char letter;
        double from, origin;
    } axes[] = {{'X', x_, xOrigin_}, {'Y', y_, yOrigin_}, {'Z', z_, zOrigin_}};
    for (const auto& a : axes)
        if (words.readParam(a.letter, value) &&
            !(std::fabs(relative_ ? a.from + value : a.origin + value) <= kFarthest))
            return at("takes the head too far", words.text(a.letter));
    const struct {
        char letter;
        int tool;
    } feeds[] = {{'E', tool_}, {'A', 0}, {'B', 1}};
    for (const auto& f : feeds)
        if (words.readParam(f.letter, value) &&
            !(std::fabs(relativeE_ ? filament_[f.tool] + value : value) <= kFarthestFilament))
            return at("takes the filament too far", words.text(f.letter));
    return "";
}

void PrintLayers::refuse(const std::string& cause) {
    if (unreadable_.line == 0)
        unreadable_ = {line_, cause};
}

void PrintLayers::extrude(int tool, double value) {
    const double position = relativeE_ ? filament_[tool] + value : value;
    filament_[tool] = position;
    // Only filament beyond the farthest position is new: a prime after a retraction pushes
    // back what was pulled.
    const double push = position - pushed_[tool];
    Standing& standing = standing_[tool];
    if (-push > standing.drawn)
        standing = {standing.pushed, standing.pushedAt, -push, zKey_};
    if (push <= kMinPush)
        return;
    pushed_[tool] = position;
    (heated_[tool] ? extruded_ : cold_)[tool] += push;
    if (!heated_[tool])
        coldSet_[tool] = setTemp_[tool];
    if (moved_) {
        // From an unknown place the move may be as short as a step.
        const double length = fromKnown_ ? std::hypot(x_ - fromX_, y_ - fromY_) : 0.0;
        pushInPlace(tool, push, push - length * kHeld);
        draw(tool, push);
        return;
    }
    pushInPlace(tool, push, push);
    // Pushes without a move in between lay one blob, however many lines and layers they take.
    still_[tool] += push;
    if (still_[tool] > standing.pushed)
        standing = {still_[tool], zKey_, standing.drawn, standing.drawnAt};
}

namespace {

// Positions lie within kFarthest, so a square's index fits 32 bits.
std::int32_t squareIndex(double v) {
    return static_cast<std::int32_t>(std::floor(v / PrintLayers::kPlace));
}

std::uint64_t square(std::int32_t col, std::int32_t row) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(col)) << 32 |
           static_cast<std::uint32_t>(row);
}

// The most squares a bead's filament is shared out over one by one, about two metres of
// them; a longer bead shares it over this many points along it.
constexpr int kMostShares = 4096;

} // namespace

void PrintLayers::pushInPlace(int tool, double push, double excess) {
    Places& places = places_[tool];
    if (z_ > places.floor + kBand) {
        for (const std::size_t cell : places.touched)
            places.onGrid[cell] = 0.0;
        places.touched.clear();
        places.beyond.clear();
        places.laid.clear();
        places.floor = z_;
    } else if (z_ < places.floor) {
        places.floor = z_;
    }
    const bool along = moved_ && fromKnown_;
    if (along)
        layAlong(places, tool, push);
    else
        lay(places, tool, squareIndex(x_), squareIndex(y_), push);
    if (!(excess > 0.0))
        return;
    const std::int32_t atCol = squareIndex(x_);
    const std::int32_t atRow = squareIndex(y_);
    places.beyond[square(atCol, atRow)] += excess;
    double sum = 0.0;
    for (std::int32_t c = atCol - 1; c <= atCol + 1; ++c) {
        for (std::int32_t r = atRow - 1; r <= atRow + 1; ++r) {
            const auto found = places.beyond.find(square(c, r));
            if (found != places.beyond.end())
                sum += found->second;
        }
    }
    Standing& standing = standing_[tool];
    if (sum > standing.pushed)
        standing = {sum, zKey_, standing.drawn, standing.drawnAt};
}

void PrintLayers::layAlong(Places& places, int tool, double push) {
    std::int32_t col = squareIndex(fromX_);
    std::int32_t row = squareIndex(fromY_);
    const std::int32_t endCol = squareIndex(x_);
    const std::int32_t endRow = squareIndex(y_);
    const std::int64_t crossings =
        std::abs(std::int64_t(endCol) - col) + std::abs(std::int64_t(endRow) - row);
    if (crossings > kMostShares) {
        const double share = push / kMostShares;
        for (int k = 0; k < kMostShares; ++k) {
            const double t = (k + 0.5) / kMostShares;
            lay(places, tool, squareIndex(fromX_ + (x_ - fromX_) * t),
                squareIndex(fromY_ + (y_ - fromY_) * t), share);
        }
        return;
    }
    // Each square crossed gets the share of the bead's length that lies in it: the line is
    // walked from edge to edge, at the parameter t from 0 to 1 along it.
    const double dx = x_ - fromX_;
    const double dy = y_ - fromY_;
    const auto firstEdge = [](double from, double d, std::int32_t index) {
        if (d == 0.0)
            return HUGE_VAL;
        return ((d > 0.0 ? index + 1 : index) * kPlace - from) / d;
    };
    double nextX = firstEdge(fromX_, dx, col);
    double nextY = firstEdge(fromY_, dy, row);
    const double stepX = dx == 0.0 ? HUGE_VAL : kPlace / std::fabs(dx);
    const double stepY = dy == 0.0 ? HUGE_VAL : kPlace / std::fabs(dy);
    double t = 0.0;
    for (std::int64_t crossed = 0; crossed < crossings; ++crossed) {
        const bool acrossX = nextX <= nextY ? col != endCol : row == endRow;
        const double edge = std::min(1.0, acrossX ? nextX : nextY);
        if (edge > t) {
            lay(places, tool, col, row, push * (edge - t));
            t = edge;
        }
        if (acrossX) {
            col += dx > 0.0 ? 1 : -1;
            nextX += stepX;
        } else {
            row += dy > 0.0 ? 1 : -1;
            nextY += stepY;
        }
    }
    lay(places, tool, endCol, endRow, push * (1.0 - t));
}

void PrintLayers::lay(Places& places, int tool, std::int32_t col, std::int32_t row,
                      double filament) {
    double& laid = *laidIn(places, col, row, true);
    laid += filament;
    if (laid <= kSquareHolds)
        return;
    double sum = 0.0;
    for (std::int32_t c = col - 1; c <= col + 1; ++c) {
        for (std::int32_t r = row - 1; r <= row + 1; ++r) {
            if (const double* other = laidIn(places, c, r, false))
                sum += std::max(0.0, *other - kSquareHolds);
        }
    }
    Standing& standing = standing_[tool];
    if (sum > standing.pushed)
        standing = {sum, zKey_, standing.drawn, standing.drawnAt};
}

void PrintLayers::draw(int tool, double push) {
    const long key = zKey_;
    if (!noted_ || lastNoted_ != key)
        noteHeight(key);
    if (!firstOutside_.seen) {
        if (fromKnown_)
            watch(fromX_, fromY_);
        watch(x_, y_);
    }
    if (drawing_ && dropOnceRefused_ && (firstOutside_.seen || unreadable_.line != 0))
        dropLayers();
    if (!drawing_)
        return;
    drew_[tool] = true;
    if (!current_ || key != currentKey_) {
        if (current_) {
            for (int t = 0; t < 2; ++t) {
                Cells blank = current_->tool[t].trim(grid_);
                if (!blank.empty())
                    spare_[t] = std::move(blank);
                if (currentIsNew_ && !current_->beads[t].empty())
                    lastBeads_[t] = current_->beads[t].points();
            }
        }
        const auto made = layers_.try_emplace(key);
        current_ = &made.first->second;
        currentKey_ = key;
        currentIsNew_ = made.second;
    }
    // A tool lays about as many beads on a new layer as on the last new one it drew on: room
    // for them once it draws here, not for a tool that has stopped printing. Only new layers
    // are measured and given room, so that going back to a large layer between new ones holds
    // room for it once, not once per new layer.
    LayerBeads& beads = current_->beads[tool];
    if (beads.empty() && currentIsNew_)
        beads.reserve(lastBeads_[tool] + lastBeads_[tool] / 8);
    Cells& cells = current_->tool[tool].whole(grid_, std::move(spare_[tool]));
    int start = -1;
    if (!fromKnown_) {
        // From an unknown place: a dot where the move ends is all that is known of the bead.
        start = grid_.mark(cells, x_, y_);
        beads.add(x_, y_, x_, y_, support_);
    } else {
        grid_.markSegment(cells, fromX_, fromY_, x_, y_);
        // The rules weigh a bead's flow by its kept length: a move far shorter than a
        // hundredth must not carry a flow that the rounding turns into filament never pushed.
        const double length = std::max(std::hypot(x_ - fromX_, y_ - fromY_),
                                       LayerBeads::keptLength(fromX_, fromY_, x_, y_));
        beads.add(fromX_, fromY_, x_, y_, support_, length > 0 ? push / length : 0.0);
        if (path_[tool] >= 0 && pathKey_[tool] == key) {
            current_->paths[static_cast<std::size_t>(path_[tool])].filament +=
                static_cast<float>(push);
            return;
        }
        start = grid_.mark(cells, fromX_, fromY_);
    }
    path_[tool] = -1;
    if (start < 0)
        return;
    path_[tool] = static_cast<int>(current_->paths.size());
    pathKey_[tool] = key;
    current_->paths.push_back({start, static_cast<float>(push)});
}

void PrintLayers::dropLayers() {
    drawing_ = false;
    layers_.clear();
    current_ = nullptr;
    spare_[0] = spare_[1] = Cells();
    path_[0] = path_[1] = -1;
}

void PrintLayers::setZ(double z) {
    z_ = z;
    zKey_ = key(z);
}

void PrintLayers::noteHeight(long key) {
    noted_ = true;
    lastNoted_ = key;
    if (heights_.empty() || key > heights_.back()) {
        heights_.push_back(key);
        return;
    }
    // Sorted in once as many wait as are sorted: each height is sorted a few times at most.
    unsorted_.push_back(key);
    if (unsorted_.size() > heights_.size())
        sortHeights();
}

void PrintLayers::sortHeights() const {
    const std::size_t sorted = heights_.size();
    std::sort(unsorted_.begin(), unsorted_.end());
    heights_.insert(heights_.end(), unsorted_.begin(), unsorted_.end());
    std::inplace_merge(heights_.begin(), heights_.begin() + static_cast<long>(sorted),
                       heights_.end());
    heights_.erase(std::unique(heights_.begin(), heights_.end()), heights_.end());
    unsorted_.clear();
}

std::size_t PrintLayers::reservedPoints() const {
    std::size_t points = 0;
    for (const auto& layer : layers_)
        points += layer.second.beads[0].capacity() + layer.second.beads[1].capacity();
    return points;
}

void PrintLayers::watchVolume(double halfX, double halfY, double top) {
    halfX_ = halfX;
    halfY_ = halfY;
    top_ = top;
}

bool PrintLayers::readFile(const QString& path, std::string* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = "cannot read " + toNativePath(path) + ": " + toNativePath(file.errorString());
        return false;
    }
    // Each line from start up to end; the last one may end without a line end.
    const auto lines = [this](const char* start, const char* end) {
        while (start < end) {
            const char* eol = static_cast<const char*>(std::memchr(start, '\n', end - start));
            const char* stop = eol ? eol : end;
            addLine(start, static_cast<std::size_t>(stop - start));
            start = stop + 1;
        }
    };
    // Large blocks, cut into lines here: one pass over the bytes. A line longer than a block is
    // read from its first block alone, which holds far more than the longest command part; the
    // rest of it is passed by.
    std::vector<char> buffer(256 << 10);
    std::size_t kept = 0; // the unfinished line at the start of the buffer
    bool passing = false; // the rest of a line longer than a block is being passed by
    for (;;) {
        if (kept == buffer.size()) {
            if (!passing)
                addLine(buffer.data(), kept);
            passing = true;
            kept = 0;
        }
        const qint64 n = file.read(buffer.data() + kept, static_cast<qint64>(buffer.size() - kept));
        if (n < 0) {
            *error = "cannot read " + toNativePath(path) + ": " + toNativePath(file.errorString());
            return false;
        }
        const char* end = buffer.data() + kept + static_cast<std::size_t>(n);
        if (passing) {
            const void* eol = std::memchr(buffer.data(), '\n', static_cast<std::size_t>(n));
            if (!eol) {
                if (n == 0)
                    return true;
                continue;
            }
            passing = false;
            const char* next = static_cast<const char*>(eol) + 1;
            kept = static_cast<std::size_t>(end - next);
            std::memmove(buffer.data(), next, kept);
            end = buffer.data() + kept;
        }
        if (n == 0) {
            lines(buffer.data(), end);
            return true;
        }
        // The whole lines now, the unfinished one with the next block.
        const void* last =
            memrchr(buffer.data(), '\n', static_cast<std::size_t>(end - buffer.data()));
        const char* rest = last ? static_cast<const char*>(last) + 1 : buffer.data();
        lines(buffer.data(), rest);
        kept = static_cast<std::size_t>(end - rest);
        std::memmove(buffer.data(), rest, kept);
    }
}

double* PrintLayers::laidIn(Places& places, std::int32_t col, std::int32_t row, bool add) {
    const int c = grid_.col(col);
    const int r = grid_.row(row);
    if (grid_.inside(c, r)) {
        const std::size_t cols = static_cast<std::size_t>(grid_.cols());
        if (places.onGrid.empty())
            places.onGrid.assign(static_cast<std::size_t>(grid_.rows()) * cols, 0.0);
        const std::size_t cell = static_cast<std::size_t>(r) * cols + static_cast<std::size_t>(c);
        if (add && places.onGrid[cell] == 0.0)
            places.touched.push_back(cell);
        return &places.onGrid[cell];
    }
    if (add)
        return &places.laid[square(col, row)];
    const auto found = places.laid.find(square(col, row));
    return found == places.laid.end() ? nullptr : &found->second;
}
