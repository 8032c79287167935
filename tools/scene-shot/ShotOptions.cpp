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

bool parseSize(const QString& text, QSize* size) {
    static const QRegularExpression pattern("^(\\d{1,5})x(\\d{1,5})$");
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return false;
    *size = QSize(width, height);
    return true;
}

bool parseView(const QString& text, ViewType* view) {
    for (const auto& entry : kViews) {
        if (text == QLatin1String(entry.first)) {
            *view = entry.second;
            return true;
        }
    }
    return false;
}

} // namespace

QString shotUsage() {
    return "usage: scene-shot [--size WxH] [--view home|top|bottom|front|back|left|right] "
           "[--out FILE.png] FILE...\n";
}

bool parseShotOptions(const QStringList& arguments, ShotOptions* options, QString* error) {
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool isOption = argument == "--size" || argument == "--view" || argument == "--out";
        if (!isOption) {
            if (argument.startsWith("--")) {
                *error = QString("unknown option %1").arg(argument);
                return false;
            }
            options->files << argument;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            *error = QString("%1 needs a value").arg(argument);
            return false;
        }
        const QString& value = arguments[++i];
        if (argument == "--size" && !parseSize(value, &options->size)) {
            *error =
                QString("bad size %1 (expected WxH, 1 to %2 pixels each)").arg(value).arg(kMaxSide);
            return false;
        }
        if (argument == "--view" && !parseView(value, &options->view)) {
            *error = QString("unknown view %1").arg(value);
            return false;
        }
        if (argument == "--out")
            options->out = value;
    }
    if (options->files.isEmpty()) {
        *error = "no file to show";
        return false;
    }
    return true;
}
