/*
 * Joins path pieces by plain concatenation, builds wildcard filters and looks up translations; no
 * path is normalised, and an empty dir gives a path that starts with a separator.
 */
#include "appcore/PathUtil.h"

#include <QCoreApplication>
#include <QDir>

namespace {

bool endsInSeparator(const QString& dir) {
    return dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'));
}

} // namespace

QString joinPath(const QString& dir, const QString& name) {
    if (endsInSeparator(dir))
        return dir + name;
    return dir + QDir::separator() + name;
}

QString joinPath(const QString& dir, const QString& a, const QString& b) {
    return joinPath(dir, a) + QDir::separator() + b;
}

QString joinPath(const QString& dir, std::initializer_list<const char*> parts) {
    QString path = dir;
    bool first = true;
    for (const char* part : parts) {
        if (!part)
            break;
        // Only dir is checked for a trailing separator, not the parts: "x" with {"a/", "b"} gives
        // "x/a//b" where the separator is "/".
        if (!(first && endsInSeparator(dir)))
            path += QDir::separator();
        path += QString::fromLocal8Bit(part);
        first = false;
    }
    return path;
}

QString makeFilter(const QStringList& suffixes) {
    QString filter;
    for (const QString& suffix : suffixes)
        filter += QStringLiteral("*.%1 ").arg(suffix);
    return filter;
}

QString trDef(const QString& text) {
    // Without a matching translation, translate hands back the source text itself.
    const QByteArray source = text.toLatin1();
    return QCoreApplication::translate("def", source.constData());
}
