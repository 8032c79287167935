/*
 * Turns the command line into a ShotOptions by looking each argument up in a table. A match gives
 * the row whose function checks the text and stores it, and an argument without a match is a file
 * unless it starts with two dashes. The functions share one signature, so the loop treats switches
 * and options with values alike. The first failure ends the parse with its message in error, and
 * what was stored before it stays in options.
 */
#include "ShotOptions.h"

#include <QRegularExpression>
#include <utility>

namespace {

// Larger pictures than this are beyond what a framebuffer object is sure to hold.
const int kMaxSide = 8192;

const std::pair<const char*, ViewType> kViews[] = {
    {"home", ViewType::Home},   {"top", ViewType::Top},   {"bottom", ViewType::Bottom},
    {"front", ViewType::Front}, {"back", ViewType::Back}, {"left", ViewType::Left},
    {"right", ViewType::Right},
};

// EditTool::None has no name here: it is the default and is reached only by leaving --tool out, so
// "--tool none" is refused.
const std::pair<const char*, EditTool> kTools[] = {
    {"move", EditTool::Move},
    {"rotate", EditTool::Rotate},
    {"scale", EditTool::Scale},
};

// The value of name in table, if it is there.
template <typename T, size_t N>
bool lookUp(const std::pair<const char*, T> (&table)[N], const QString& name, T* value) {
    for (const auto& entry : table) {
        // The comparison is exact and case-sensitive: "top" is found, "Top" is not.
        if (name == QLatin1String(entry.first)) {
            *value = entry.second;
            return true;
        }
    }
    // value is left untouched, so a failed lookup keeps the default in options.
    return false;
}

bool parseSize(const QString& text, ShotOptions* options, QString* error) {
    // The anchors refuse signs, spaces and trailing text, and five digits at most keep toInt far
    // from overflow.
    static const QRegularExpression pattern("^(\\d{1,5})x(\\d{1,5})$");
    const QRegularExpressionMatch match = pattern.match(text);
    const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
    // Text that did not match arrives here as 0 by 0, so one test covers bad form and bad range.
    // "800x600" passes, "8192x1" just passes, and "9000x10" and "0x600" fail.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        *error = QString("bad size %1 (expected WxH, 1 to %2 pixels each)").arg(text).arg(kMaxSide);
        return false;
    }
    options->size = QSize(width, height);
    return true;
}

bool parseView(const QString& text, ShotOptions* options, QString* error) {
    if (lookUp(kViews, text, &options->view))
        return true;
    *error = QString("unknown view %1").arg(text);
    return false;
}

// Any text is accepted; a path that cannot be written shows only when the picture is saved.
bool parseOut(const QString& text, ShotOptions* options, QString*) {
    options->out = text;
    return true;
}

bool parseProject(const QString& text, ShotOptions* options, QString* error) {
    // Case is ignored, so "Part.DVX" passes. Checking here refuses a bad name before any model is
    // loaded.
    if (!text.endsWith(".dvx", Qt::CaseInsensitive)) {
        *error = QString("cannot save project %1: its name must end in .dvx").arg(text);
        return false;
    }
    options->project = text;
    return true;
}

bool parseTool(const QString& text, ShotOptions* options, QString* error) {
    if (lookUp(kTools, text, &options->tool))
        return true;
    *error = QString("unknown tool %1").arg(text);
    return false;
}

// A switch gets an empty value, which it ignores, and cannot fail.
bool setPick(const QString&, ShotOptions* options, QString*) {
    options->pick = true;
    return true;
}

bool setSupports(const QString&, ShotOptions* options, QString*) {
    options->supports = true;
    return true;
}

// One command-line option: whether a value follows it, and what it does with that value.
struct OptionSpec {
    const char* name;
    bool takesValue;
    // On false it must have set error, because the parser returns without adding a message.
    bool (*apply)(const QString& value, ShotOptions* options, QString* error);
};

// A new option needs a row here and its text in shotUsage(), which is written by hand.
const OptionSpec kOptions[] = {
    {"--size", true, parseSize},
    {"--view", true, parseView},
    {"--out", true, parseOut},
    {"--tool", true, parseTool},
    {"--pick", false, setPick},
    {"--supports", false, setSupports},
    {"--save-project", true, parseProject},
};

const OptionSpec* findOption(const QString& argument) {
    for (const OptionSpec& option : kOptions) {
        // The whole argument must equal the name: "--size=800x600" finds no row and ends as an
        // unknown option.
        if (argument == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

} // namespace

QString shotUsage() {
    return "usage: scene-shot [--size WxH] [--view home|top|bottom|front|back|left|right] "
           "[--supports] [--pick] [--tool move|rotate|scale] [--save-project FILE.dvx] "
           "[--out FILE.png] FILE...\n"
           "Each FILE is a model, a .dvx project (its models with their supports) or G-code.\n"
           "--supports generates the models' supports and shows them as support editing does;\n"
           "a project's supports are shown the same way. --pick then picks every column\n"
           "instead of every model. --save-project saves the models, with their supports, as\n"
           "a project before the picture is drawn.\n";
}

bool parseShotOptions(const QStringList& arguments, ShotOptions* options, QString* error) {
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const OptionSpec* option = findOption(argument);
        if (!option) {
            // Only two dashes mark an option, so "-x" is taken as a file name.
            if (argument.startsWith("--")) {
                *error = QString("unknown option %1").arg(argument);
                return false;
            }
            options->files << argument;
            continue;
        }
        QString value;
        if (option->takesValue) {
            if (i + 1 >= arguments.size()) {
                *error = QString("%1 needs a value").arg(argument);
                return false;
            }
            // The next argument is taken whatever it looks like: "--out --pick" names the output
            // "--pick" and picks nothing. Advancing i keeps the value from being read again as a
            // file.
            value = arguments[++i];
        }
        // Options apply in the order given, so a repeated one overwrites the earlier value.
        if (!option->apply(value, options, error))
            return false;
    }
    if (options->files.isEmpty()) {
        *error = "no file to show";
        return false;
    }
    return true;
}
