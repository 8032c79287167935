/*
 * Carries values between a ZkConfigValues and a libConfuse file, driven by one table of options.
 * The cfg_opt_t tables tell libConfuse which names, types and defaults the file may hold; kOptions
 * ties each path to a field and its range, and both read() and print() walk it. They share the
 * handle cfg_, so what a read() loaded and print() does not set is printed back as it was. write()
 * puts print()'s text on disk. Messages from libConfuse arrive through a plain callback, which
 * finds the running object in tRunning; failures end up in error_.
 */
#include "engine/ZkConfig.h"

#include "geometry/AtomicFile.h"
#include "geometry/Log.h"

#include <cerrno>
#include <confuse.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

typedef ZkConfigValues V;

// The kind decides both the field's type and the form in the file. An Angle is a float field but
// an integer in the file; FanStat and Shape are int fields written as names.
enum class Kind { Float, Int, Bool, Angle, FanStat, Shape };

// One option: its path in the file ("Section|Name"), kind, range and field.
struct Option {
    const char* path;
    Kind kind;
    double min;
    double max;
    // Of the three member pointers, the one that fits kind is set and the other two are null.
    // read() and print() follow it without a check, so a row with the wrong kind would dereference
    // a null member pointer.
    float V::*f;
    int V::*i;
    bool V::*b;
    // When false, print() skips the option: the file keeps the number it held, even one outside
    // the range, and a change to the field has no effect on it. read() still fills the field,
    // clamped.
    bool setOnWrite;
};

constexpr Option F(const char* p, float V::*f, double lo, double hi) {
    return {p, Kind::Float, lo, hi, f, nullptr, nullptr, true};
}
constexpr Option I(const char* p, int V::*i, double lo, double hi, bool set = true) {
    return {p, Kind::Int, lo, hi, nullptr, i, nullptr, set};
}
constexpr Option B(const char* p, bool V::*b) {
    return {p, Kind::Bool, 0, 1, nullptr, nullptr, b, true};
}
// Angles share one range, 0 to 360, so a negative angle is raised to 0 and not wrapped around.
constexpr Option A(const char* p, float V::*f) {
    return {p, Kind::Angle, 0, 360, f, nullptr, nullptr, true};
}

// A "|" in a path steps into a section, and libConfuse looks the path up at run time, so a
// misspelt one still compiles. Each path must be declared in the tables below with the type its
// kind reads: CFG_FLOAT for Float, CFG_INT for Int and Angle, CFG_BOOL for Bool and CFG_STR for
// the two named kinds.
const Option kOptions[] = {
    F("Precision", &V::precision, 0.01, 0.2),
    F("NozzleDiameter", &V::nozzleDiameter, 0.1, 1.0),
    F("FilamentDiameter", &V::filamentDiameter, 0.5, 10.0),
    F("LayerHeight", &V::layerHeight, 0.05, 0.4),
    F("FirstLayerHeight", &V::firstLayerHeight, 0.05, 0.4),
    F("PathMinWidth", &V::pathMinWidth, 0.05, 0.4),
    F("PathMaxWidth", &V::pathMaxWidth, 0.05, 0.4),
    I("BaseSpeed", &V::baseSpeed, 10, 200),
    I("TravelSpeed", &V::travelSpeed, 10, 200),
    I("RightTemp", &V::rightTemp, 0, 250),
    I("LeftTemp", &V::leftTemp, 0, 250),
    I("PlatTemp", &V::platTemp, 0, 250),
    {"FanStat", Kind::FanStat, 0, 2, nullptr, &V::fanStat, nullptr, true},
    F("PathWidthCoefficient|K", &V::pathWidthK, 0, 2.0),
    F("PathWidthCoefficient|C", &V::pathWidthC, 0, 0.4),
    I("Inset|Count", &V::insetCount, 0, 8),
    F("Inset|OverlapRatio", &V::insetOverlapRatio, 0, 1),
    B("Inset|PathStartRandom", &V::insetPathStartRandom),
    F("Infill|Density", &V::infillDensity, 0, 1),
    {"Infill|Shape", Kind::Shape, 0, 1, nullptr, &V::infillShape, nullptr, true},
    A("Infill|SolidInfillAngleCoefficient|K", &V::solidAngleK),
    A("Infill|SolidInfillAngleCoefficient|C", &V::solidAngleC),
    A("Infill|SparseInfillAngleCoefficient|K", &V::sparseAngleK),
    A("Infill|SparseInfillAngleCoefficient|C", &V::sparseAngleC),
    F("Infill|InfillOverlapRatio", &V::infillOverlapRatio, -0.7, 0.7),
    B("Raft|Enable", &V::raftEnable),
    I("Raft|ExtruderId", &V::raftExtruderId, 0, 1),
    F("Raft|Margin", &V::raftMargin, 3, 10),
    F("Raft|LiftHeight", &V::raftLiftHeight, 0.1, 0.4),
    F("Raft|BottomLayerHeight", &V::raftBottomHeight, 0.2, 0.4),
    F("Raft|BottomLayerWidth", &V::raftBottomWidth, 0.4, 2.0),
    F("Raft|BottomLayerDensity", &V::raftBottomDensity, 0.05, 1),
    I("Raft|BottomLayerSpeed", &V::raftBottomSpeed, 10, 30, false),
    F("Raft|MiddleLayerHeight", &V::raftMiddleHeight, 0.1, 0.4),
    F("Raft|MiddleLayerWidth", &V::raftMiddleWidth, 0.1, 0.4),
    F("Raft|MiddleLayerDensity", &V::raftMiddleDensity, 0.05, 1),
    I("Raft|MiddleLayerSpeed", &V::raftMiddleSpeed, 30, 80, false),
    F("Raft|TopLayerHeight", &V::raftTopHeight, 0.2, 0.4),
    F("Raft|TopLayerWidth", &V::raftTopWidth, 0.1, 0.4),
    F("Raft|TopLayerDensity", &V::raftTopDensity, 0.05, 1),
    I("Raft|TopLayerSpeed", &V::raftTopSpeed, 30, 80, false),
    B("PreExtrude|Enable", &V::preExtrudeEnable),
    F("PreExtrude|LayerHeight", &V::preExtrudeLayerHeight, 0.4, 1.0),
    F("PreExtrude|PathWidth", &V::preExtrudePathWidth, 0.4, 2.0),
    I("PreExtrude|Speed", &V::preExtrudeSpeed, 10, 30),
    B("Retraction|Enable", &V::retractionEnable),
    F("Retraction|RetractLength", &V::retractLength, 0.5, 3.0),
    I("Retraction|RetractSpeed", &V::retractSpeed, 10, 200),
    B("Wall|Enable", &V::wallEnable),
    I("Wall|ExtruderId", &V::wallExtruderId, 0, 1),
    I("Wall|Count", &V::wallCount, 1, 5),
    F("Wall|Distance", &V::wallDistance, 3, 15),
    I("Wall|Speed", &V::wallSpeed, 10, 200),
    I("Speed|OutlineMaxSpeed", &V::outlineMaxSpeed, 10, 200),
    I("Speed|FirstLayerMaxSpeed", &V::firstLayerMaxSpeed, 10, 60),
    F("Speed|OutlineSpeedRatio", &V::outlineSpeedRatio, 0.1, 1),
    F("Speed|InsetSpeedRatio", &V::insetSpeedRatio, 0.1, 1),
    F("Speed|SolidInfillSpeedRatio", &V::solidInfillSpeedRatio, 0.1, 1),
    F("Speed|SparseInfillSpeedRatio", &V::sparseInfillSpeedRatio, 0.1, 1),
    I("Speed|TopInfillMaxSpeed", &V::topInfillMaxSpeed, 10, 200),
    I("Speed|BottomInfillMaxSpeed", &V::bottomInfillMaxSpeed, 10, 200),
};

// The libConfuse table; the defaults are those of the shipped program.
cfg_opt_t kPathWidthOpts[] = {CFG_FLOAT("K", 0.0, CFGF_NONE), CFG_FLOAT("C", 0.4, CFGF_NONE),
                              CFG_END()};
// CFG_END closes each table; without it libConfuse would read on past the array. A default stands
// in when the file lacks the option, and it is clamped by read() like any other value.
cfg_opt_t kInsetOpts[] = {CFG_INT("Count", 2, CFGF_NONE), CFG_FLOAT("OverlapRatio", 0.3, CFGF_NONE),
                          CFG_BOOL("PathStartRandom", cfg_false, CFGF_NONE), CFG_END()};
// Declared as integers, so read() and print() must use cfg_getint and cfg_setint for them although
// the fields are floats.
cfg_opt_t kSolidAngleOpts[] = {CFG_INT("K", 45, CFGF_NONE), CFG_INT("C", 0, CFGF_NONE), CFG_END()};
cfg_opt_t kSparseAngleOpts[] = {CFG_INT("K", 90, CFGF_NONE), CFG_INT("C", 0, CFGF_NONE), CFG_END()};
// A section's table must be defined before the table that names it, as the two angle tables are
// here. The default shape has to be one of kShapeTexts, or a file without a Shape would be
// refused.
cfg_opt_t kInfillOpts[] = {CFG_FLOAT("Density", 0.25, CFGF_NONE),
                           CFG_STR("Shape", "line", CFGF_NONE),
                           CFG_SEC("SolidInfillAngleCoefficient", kSolidAngleOpts, CFGF_NONE),
                           CFG_SEC("SparseInfillAngleCoefficient", kSparseAngleOpts, CFGF_NONE),
                           CFG_FLOAT("InfillOverlapRatio", 0.15, CFGF_NONE),
                           CFG_END()};
// The three layer speeds here are the options whose rows pass false for setOnWrite, so their
// values come from the file or from these defaults and not from the caller.
cfg_opt_t kRaftOpts[] = {CFG_BOOL("Enable", cfg_false, CFGF_NONE),
                         CFG_INT("ExtruderId", 0, CFGF_NONE),
                         CFG_FLOAT("Margin", 5.0, CFGF_NONE),
                         CFG_FLOAT("LiftHeight", 0.21, CFGF_NONE),
                         CFG_FLOAT("BottomLayerHeight", 0.4, CFGF_NONE),
                         CFG_FLOAT("BottomLayerWidth", 1.6, CFGF_NONE),
                         CFG_FLOAT("BottomLayerDensity", 0.5, CFGF_NONE),
                         CFG_INT("BottomLayerSpeed", 20, CFGF_NONE),
                         CFG_FLOAT("MiddleLayerHeight", 0.2, CFGF_NONE),
                         CFG_FLOAT("MiddleLayerWidth", 0.3, CFGF_NONE),
                         CFG_FLOAT("MiddleLayerDensity", 0.3, CFGF_NONE),
                         CFG_INT("MiddleLayerSpeed", 60, CFGF_NONE),
                         CFG_FLOAT("TopLayerHeight", 0.15, CFGF_NONE),
                         CFG_FLOAT("TopLayerWidth", 0.2, CFGF_NONE),
                         CFG_FLOAT("TopLayerDensity", 1.0, CFGF_NONE),
                         CFG_INT("TopLayerSpeed", 60, CFGF_NONE),
                         CFG_END()};
cfg_opt_t kPreExtrudeOpts[] = {
    CFG_BOOL("Enable", cfg_true, CFGF_NONE), CFG_FLOAT("LayerHeight", 0.6, CFGF_NONE),
    CFG_FLOAT("PathWidth", 1.6, CFGF_NONE), CFG_INT("Speed", 20, CFGF_NONE), CFG_END()};
cfg_opt_t kRetractionOpts[] = {CFG_BOOL("Enable", cfg_true, CFGF_NONE),
                               CFG_FLOAT("RetractLength", 3.0, CFGF_NONE),
                               CFG_INT("RetractSpeed", 20, CFGF_NONE), CFG_END()};
cfg_opt_t kWallOpts[] = {
    CFG_BOOL("Enable", cfg_true, CFGF_NONE), CFG_INT("ExtruderId", 0, CFGF_NONE),
    CFG_INT("Count", 2, CFGF_NONE),          CFG_FLOAT("Distance", 5.0, CFGF_NONE),
    CFG_INT("Speed", 20, CFGF_NONE),         CFG_END()};
cfg_opt_t kSpeedOpts[] = {CFG_INT("OutlineMaxSpeed", 120, CFGF_NONE),
                          CFG_INT("FirstLayerMaxSpeed", 20, CFGF_NONE),
                          CFG_FLOAT("OutlineSpeedRatio", 0.5, CFGF_NONE),
                          CFG_FLOAT("InsetSpeedRatio", 0.7, CFGF_NONE),
                          CFG_FLOAT("SolidInfillSpeedRatio", 0.6, CFGF_NONE),
                          CFG_FLOAT("SparseInfillSpeedRatio", 1.0, CFGF_NONE),
                          CFG_INT("TopInfillMaxSpeed", 80, CFGF_NONE),
                          CFG_INT("BottomInfillMaxSpeed", 60, CFGF_NONE),
                          CFG_END()};
// The root of the grammar. Unknown names are not ignored: an option missing from these tables
// makes the parse fail, so a new option of the program needs an entry here even if no field takes
// it. The sections lack CFGF_MULTI, so each exists with its defaults even when the file leaves it
// out, and lookups such as "Wall|Count" still succeed.
cfg_opt_t kTopOpts[] = {CFG_FLOAT("Precision", 0.05, CFGF_NONE),
                        CFG_FLOAT("NozzleDiameter", 0.4, CFGF_NONE),
                        CFG_FLOAT("FilamentDiameter", 1.75, CFGF_NONE),
                        CFG_FLOAT("LayerHeight", 0.2, CFGF_NONE),
                        CFG_FLOAT("FirstLayerHeight", 0.3, CFGF_NONE),
                        CFG_FLOAT("PathMinWidth", 0.2, CFGF_NONE),
                        CFG_FLOAT("PathMaxWidth", 0.4, CFGF_NONE),
                        CFG_INT("BaseSpeed", 60, CFGF_NONE),
                        CFG_INT("TravelSpeed", 130, CFGF_NONE),
                        CFG_INT("RightTemp", 220, CFGF_NONE),
                        CFG_INT("LeftTemp", 220, CFGF_NONE),
                        CFG_INT("PlatTemp", 110, CFGF_NONE),
                        CFG_STR("FanStat", "auto", CFGF_NONE),
                        CFG_SEC("PathWidthCoefficient", kPathWidthOpts, CFGF_NONE),
                        CFG_SEC("Inset", kInsetOpts, CFGF_NONE),
                        CFG_SEC("Infill", kInfillOpts, CFGF_NONE),
                        CFG_SEC("Raft", kRaftOpts, CFGF_NONE),
                        CFG_SEC("PreExtrude", kPreExtrudeOpts, CFGF_NONE),
                        CFG_SEC("Retraction", kRetractionOpts, CFGF_NONE),
                        CFG_SEC("Wall", kWallOpts, CFGF_NONE),
                        CFG_SEC("Speed", kSpeedOpts, CFGF_NONE),
                        CFG_END()};

// The object whose read or write runs on this thread; libConfuse's handle has no room for it.
thread_local ZkConfig* tRunning = nullptr;

// Sets tRunning for one call and clears it on every way out, early returns included. It clears to
// null and does not restore an earlier object, so scopes must not be nested: write() opens none,
// because print() opens its own.
class RunningScope {
public:
    explicit RunningScope(ZkConfig* config) { tRunning = config; }
    ~RunningScope() { tRunning = nullptr; }
};

void onConfuseError(cfg_t*, const char* format, va_list args) {
    char text[512];
    // Formatted once and used twice, since a va_list cannot be walked again. Messages longer than
    // 511 characters are cut.
    std::vsnprintf(text, sizeof text, format, args);
    printLog(__FILE__, __LINE__, "libConfuse: %s\n", text);
    if (tRunning)
        tRunning->noteConfuseMessage(text);
}

// The bounds are doubles and the fields often floats. 0.4f widens to slightly more than 0.4, is
// clamped to 0.4 and rounds back to the same float, so a value on the limit does not change.
double clampTo(double v, const Option& o) {
    return v < o.min ? o.min : (v > o.max ? o.max : v);
}

// The position is the number kept in the field: "auto" is 2. ZkCaller relies on this order, and
// the number of names is repeated in read() and print(), so a new name must be added to the end
// and counted there.
const char* const kFanTexts[] = {"enable", "disable", "auto"};
const char* const kShapeTexts[] = {"line", "hexagon"};

} // namespace

ZkConfig::ZkConfig() {
    // CFGF_NOCASE applies to option names only; the fan and shape names are compared exactly, so
    // "Auto" is refused. A null handle is not reported here but by begin(), at the first read or
    // print.
    cfg_ = cfg_init(kTopOpts, CFGF_NOCASE);
    if (cfg_)
        cfg_set_error_function(cfg_, &onConfuseError);
}

ZkConfig::~ZkConfig() {
    if (cfg_)
        cfg_free(cfg_);
}

int ZkConfig::optionCount() {
    return static_cast<int>(sizeof kOptions / sizeof kOptions[0]);
}

// One parse can report more than one message; they are joined with "; " in the order they come.
void ZkConfig::noteConfuseMessage(const char* text) {
    if (!confuseMessage_.empty())
        confuseMessage_ += "; ";
    confuseMessage_ += text;
}

// Runs first in read() and print(), because messages are appended and would otherwise mix with
// those of an earlier call. A null values pointer is refused with the same text as a missing
// handle.
bool ZkConfig::begin(const ZkConfigValues* values) {
    error_.clear();
    confuseMessage_.clear();
    if (!cfg_ || !values) {
        error_ = "no configuration handle";
        return false;
    }
    return true;
}

int ZkConfig::read(const std::string& path, ZkConfigValues* values) {
    if (!begin(values))
        return -1;
    const RunningScope running(this);
    // Cleared so that an older error is not reported as the reason. If the library fails without
    // setting it, ENOENT is reported.
    errno = 0;
    const int parsed = cfg_parse(cfg_, path.c_str());
    if (parsed == CFG_FILE_ERROR) {
        error_ = "open config file error: " + std::string(std::strerror(errno ? errno : ENOENT));
        return -1;
    }
    if (parsed != CFG_SUCCESS) {
        error_ = "parse config file error";
        if (!confuseMessage_.empty())
            error_ += ": " + confuseMessage_;
        return -1;
    }
    *values = ZkConfigValues();
    // A failure above leaves the caller's values as they were. From here on they have been reset,
    // so an unknown name leaves them partly filled.
    for (const Option& o : kOptions) {
        switch (o.kind) {
        case Kind::Float:
            values->*o.f =
                static_cast<float>(clampTo(static_cast<float>(cfg_getfloat(cfg_, o.path)), o));
            break;
        case Kind::Int:
            // Clamped as a double before it is narrowed, so a number too large for int cannot
            // overflow: a TravelSpeed of 300 or of five billion both become 200.
            values->*o.i =
                static_cast<int>(clampTo(static_cast<double>(cfg_getint(cfg_, o.path)), o));
            break;
        case Kind::Angle:
            values->*o.f =
                static_cast<float>(clampTo(static_cast<double>(cfg_getint(cfg_, o.path)), o));
            break;
        case Kind::Bool:
            values->*o.b = cfg_getbool(cfg_, o.path) != cfg_false;
            break;
        case Kind::FanStat:
        case Kind::Shape: {
            const char* text = cfg_getstr(cfg_, o.path);
            const std::string value = text ? text : "";
            const bool fan = o.kind == Kind::FanStat;
            const char* const* names = fan ? kFanTexts : kShapeTexts;
            const int count = fan ? 3 : 2;
            int found = -1;
            for (int k = 0; k < count; ++k) {
                if (value == names[k])
                    found = k;
            }
            // Unlike a number outside its range, an unknown name has no nearest value to fall back
            // on, so the whole read fails.
            if (found < 0) {
                error_ = (fan ? "Unknown fan stat: " : "Unknown infill shape: ") + value;
                return -1;
            }
            values->*o.i = found;
            break;
        }
        }
    }
    return 0;
}

int ZkConfig::write(const std::string& path, ZkConfigValues* values) {
    std::string text;
    // The text is complete before the file is opened, so a refused value never touches the disk.
    // As print() clamps in place, the caller's values may change even if the write then fails.
    if (print(values, &text) != 0)
        return -1;
    AtomicFile file(path);
    if (!file.open() || !file.write(text.data(), text.size()) || !file.commit()) {
        error_ = "update config file error: " + file.error();
        return -1;
    }
    return 0;
}

// The clamped numbers are stored back into values, so the caller sees what was printed. On a
// failure text is untouched, but the rows handled before it are already set in cfg_.
int ZkConfig::print(ZkConfigValues* values, std::string* text) {
    if (!begin(values))
        return -1;
    const RunningScope running(this);
    for (const Option& o : kOptions) {
        if (!o.setOnWrite)
            continue;
        switch (o.kind) {
        case Kind::Float:
        case Kind::Angle: {
            // The field keeps its fraction while the file gets a whole number: an angle of 45.9 is
            // written as 45.
            values->*o.f = static_cast<float>(clampTo(values->*o.f, o));
            if (o.kind == Kind::Float)
                cfg_setfloat(cfg_, o.path, values->*o.f);
            else
                cfg_setint(cfg_, o.path, static_cast<long>(values->*o.f));
            break;
        }
        case Kind::Int:
            // An insetCount of -1 becomes 0 here, a BaseSpeed of 5 becomes 10.
            values->*o.i = static_cast<int>(clampTo(values->*o.i, o));
            cfg_setint(cfg_, o.path, values->*o.i);
            break;
        case Kind::Bool:
            cfg_setbool(cfg_, o.path, values->*o.b ? cfg_true : cfg_false);
            break;
        case Kind::FanStat:
        case Kind::Shape: {
            const bool fan = o.kind == Kind::FanStat;
            const int v = values->*o.i;
            // Checked before v is used as an index; the limits are the last positions in kFanTexts
            // and kShapeTexts.
            if (v < 0 || v > (fan ? 2 : 1)) {
                error_ = fan ? "Unknown fan stat: " : "Unknown infill shape";
                return -1;
            }
            cfg_setstr(cfg_, o.path, (fan ? kFanTexts : kShapeTexts)[v]);
            break;
        }
        }
    }
    // libConfuse prints only into a stream: the text is gathered in memory, so that write
    // can hand it to AtomicFile and a failed write leaves the file as it was.
    char* printed = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&printed, &size);
    if (!stream) {
        error_ = "update config file error: " + std::string(std::strerror(errno));
        return -1;
    }
    // Prints the whole handle, so options the file lacked appear with their defaults, while
    // comments from the file are lost.
    cfg_print(cfg_, stream);
    // printed and size are valid only after a flush or close, so the stream must be closed before
    // they are read.
    std::fclose(stream);
    // The buffer comes from malloc and belongs to the caller. It is given an owner before assign,
    // which may throw, so that it is freed either way.
    const std::unique_ptr<char, void (*)(void*)> owned(printed, &std::free);
    text->assign(printed, size);
    return 0;
}
