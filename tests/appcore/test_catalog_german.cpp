/*
 * Runs the process catalog once with a German setting and compares its texts with known
 * translations. It has a program of its own because the catalog is filled once per process: home
 * folder, program folder and application must be in place before the first text is read.
 */
#include "CatalogTestUtil.h"
#include "appcore/AppPaths.h"
#include "appcore/AppSettings.h"
#include "appcore/MessageCatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A user whose settings file chooses German gets the German catalog and Qt's own German
// texts from the data folder beside the executable.
TEST(MessageCatalogGerman, GermanSettingTranslatesTheCatalog) {
    QTemporaryDir home;
    useHomeWithLanguage(home.path(), "de_DE");
    if (HasFatalFailure())
        return;
    AppPaths::setProgramDir(QStringLiteral(ULM_BINARY_DIR "/bin"));
    int argc = 1;
    char name[] = "test_catalog_german";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    EXPECT_EQ(AppSettings::generalSettings().language, "de_DE");
    const struct {
        MsgId id;
        const char* german;
    } spots[] = {{8, "Fehler"},
                 {23, "&Datei"},
                 {79, "Drucken"},
                 {93, "Aktivieren"},
                 {149, "Niedrig (schneller)"},
                 {257, "Der letzte Auftrag läuft noch, bitte warten..."}};
    for (const auto& s : spots)
        EXPECT_EQ(MessageCatalog::text(s.id), QString::fromUtf8(s.german)) << s.id;
    EXPECT_EQ(MessageCatalog::text(0), QString(QChar(0x2103)));
    // Adds one for each entry that differs from its source. Of the 259 entries from id 3 on at
    // least 241 must differ, which leaves room for words that are the same in both languages.
    int translated = 0;
    for (MsgId id = 3; id < MessageCatalog::kCount; ++id)
        translated +=
            MessageCatalog::text(id) != QString::fromUtf8(MessageCatalog::source(id).text);
    EXPECT_GT(translated, 240);

    // One translator for the program's own catalog and one for Qt's; the "Abbrechen" below can
    // only come from the second.
    EXPECT_EQ(app.findChildren<QTranslator*>().size(), 2);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
}

} // namespace
