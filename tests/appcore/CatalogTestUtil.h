#pragma once

#include "appcore/BuiltinTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <utility>

// Makes home the user's home and temporary folder, with a settings file that chooses the
// language, before the settings and the catalog are first used.
inline void useHomeWithLanguage(const QString& home, const char* language) {
    ASSERT_EQ(::setenv("HOME", QFile::encodeName(home).constData(), 1), 0);
    ASSERT_EQ(::setenv("TMPDIR", QFile::encodeName(home).constData(), 1), 0);
    ASSERT_TRUE(QDir(home).mkdir(".Cindovane"));
    QSettings config(QDir(home).filePath(".Cindovane/config"), QSettings::IniFormat);
    config.setValue("version", "1.06");
    config.setValue("general/language", language);
}

namespace catalogtest {

// The translation of one source text as a translation source file (.ts) holds it.
struct TsEntry {
    QString translation;
    bool finished = false; // neither unfinished, vanished nor obsolete, and not empty
};

// A translation source file's messages by context and source text, without those that carry
// a disambiguating comment (the catalog asks for none).
struct TsFile {
    QString language; // the file's language attribute, such as "de_DE"
    std::map<std::pair<QString, QString>, TsEntry> messages;
    QString error; // empty when the file was read whole

    // The entry of context and source; null when the file has none.
    const TsEntry* find(const char* context, const char* source) const {
        const auto it = messages.find({QString::fromUtf8(context), QString::fromUtf8(source)});
        return it == messages.end() ? nullptr : &it->second;
    }
};

inline TsFile readTs(const QString& path) {
    TsFile ts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ts.error = file.errorString();
        return ts;
    }
    QXmlStreamReader xml(&file);
    QString context, source, comment;
    TsEntry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringRef name = xml.name();
            if (name == QLatin1String("TS")) {
                ts.language = xml.attributes().value(QLatin1String("language")).toString();
            } else if (name == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                source.clear();
                comment.clear();
                entry = TsEntry();
            } else if (name == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (name == QLatin1String("comment")) {
                comment = xml.readElementText();
            } else if (name == QLatin1String("translation")) {
                const QStringRef type = xml.attributes().value(QLatin1String("type"));
                entry.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                entry.finished = type.isEmpty() && !entry.translation.isEmpty();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            if (comment.isEmpty())
                ts.messages[{context, source}] = entry;
        }
    }
    if (xml.hasError())
        ts.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return ts;
}

// The shipped translation source files, translations/Ulmasquire_*.ts of the source tree.
inline QStringList shippedTsFiles() {
    const QDir dir(QStringLiteral(ULM_SOURCE_DIR "/translations"));
    QStringList paths;
    for (const QString& name :
         dir.entryList({QStringLiteral("Ulmasquire_*.ts")}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

// The language part of a catalog file's name: "de" for Ulmasquire_de.ts.
inline QString tsSuffix(const QString& path) {
    return QFileInfo(path).completeBaseName().mid(int(qstrlen("Ulmasquire_")));
}

// The locale of the language table's row that a catalog suffix serves, as the catalog's
// lookup finds it: the row itself ("zh_CN") or a row of the same language ("de" for "de_DE").
// Empty when no row or more than one row matches.
inline QString rowLocaleFor(const QString& suffix) {
    QStringList found;
    for (const Language& row : BuiltinTables::instance().languages())
        if (row.locale == suffix || row.locale.startsWith(suffix + QLatin1Char('_')))
            found << row.locale;
    return found.size() == 1 ? found.front() : QString();
}

// The catalog file that serves a row of the language table; empty when none does.
inline QString tsFileFor(const QString& rowLocale) {
    for (const QString& path : shippedTsFiles())
        if (rowLocaleFor(tsSuffix(path)) == rowLocale)
            return path;
    return QString();
}

// The language a per-language test runs in: the environment's ULM_TEST_LANGUAGE, which names
// either a row of the language table or a catalog file's suffix, taken as the row it serves;
// en_US when unset.
inline QString testLanguage() {
    const QString given = qEnvironmentVariable("ULM_TEST_LANGUAGE", QStringLiteral("en_US"));
    for (const Language& row : BuiltinTables::instance().languages())
        if (row.locale == given)
            return given;
    return rowLocaleFor(given);
}

} // namespace catalogtest
