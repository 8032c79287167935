/*
 * Checks how a message id becomes text: first the table of source texts, then the search for a
 * catalog file in a folder, and last the process-wide catalog under an English setting. The search
 * tests put copies of the German catalog into temporary folders under other names, so a German
 * "Error" proves that a file was found and installed. They share one application object, so a
 * translator left on it would spoil the next count; each one installed here is deleted again. The
 * process catalog is filled once, so language and program folder must be set before its first text
 * is read.
 */
#include "CatalogTestUtil.h"
#include "appcore/AppPaths.h"
#include "appcore/MessageCatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// The German catalog as built beside the executable.
const QString kGermanQm = QStringLiteral(ULM_BINARY_DIR "/bin/data/Ulmasquire_de.qm");

// Creates the application on the first call and keeps it until the process ends. QCoreApplication
// holds on to argc and argv by reference, so these are static too and not locals of the call.
QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "test_catalog";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return *instance;
}

// Counts only translators that have the application as an ancestor, so it relies on
// installTranslator giving its result that parent.
int installedTranslators() {
    return app().findChildren<QTranslator*>().size();
}

// A data folder holding the German catalog under each of the given names.
void copyGermanAs(const QTemporaryDir& dir, std::initializer_list<const char*> names) {
    for (const char* name : names)
        ASSERT_TRUE(QFile::copy(kGermanQm, dir.filePath(name))) << name;
}

TEST(MessageCatalogSources, EveryEntryHasItsContext) {
    std::map<std::string, int> contexts;
    // Ids 0 to 2 are single symbols checked elsewhere, so the entries with a context start at 3.
    for (MsgId id = 3; id < MessageCatalog::kCount; ++id) {
        const auto s = MessageCatalog::source(id);
        // A null context must end the test here, because the next line builds a std::string from
        // it, which is undefined for null.
        ASSERT_TRUE(s.context && s.text) << id;
        ++contexts[s.context];
    }
    // The counts add up to 259, which ties the table to the ids 3 to 261. An entry added, dropped
    // or moved to another context has to be reflected here.
    const std::map<std::string, int> expected = {{"def", 238}, {"temp", 12}, {"quality", 4},
                                                 {"motor", 2}, {"roll", 2},  {"gcode", 1}};
    EXPECT_EQ(contexts, expected);
    const struct {
        MsgId id;
        const char* context;
        const char* text;
    } spots[] = {{3, "def", "About Ulmasquire"},
                 {74, "def", "Maximun"},
                 {79, "gcode", "Print"},
                 {93, "motor", "Enable"},
                 {96, "roll", "Reverse"},
                 {152, "quality", "Hyper"},
                 {210, "temp", "Platform Target"},
                 {226, "def", "Saving file task is in progress, do yout want to abort it?"},
                 {257, "def", "Last task is in progress, pending..."},
                 {261, "def", "Left Extruder is unsupported for selected type of machine."}};
    // Context and text together are the key of a translation, so the spots are compared letter for
    // letter, spelling included. A shifted table would show up here even if the counts per context
    // still agreed.
    for (const auto& s : spots) {
        EXPECT_STREQ(MessageCatalog::source(s.id).context, s.context) << s.id;
        EXPECT_STREQ(MessageCatalog::source(s.id).text, s.text) << s.id;
    }
    const QString notice = QString::fromUtf8(MessageCatalog::source(213).text);
    EXPECT_TRUE(notice.contains("Ulmasquire")) << notice.toStdString();
    EXPECT_FALSE(notice.contains('\n'));
}

// The shipped German catalog translates every entry under its exact key.
TEST(MessageCatalogSources, GermanCatalogCoversEveryEntry) {
    QTranslator german;
    ASSERT_TRUE(german.load(kGermanQm)) << kGermanQm.toStdString();
    for (MsgId id = 3; id < MessageCatalog::kCount; ++id) {
        const auto s = MessageCatalog::source(id);
        // QTranslator returns a null string for a key it doesn't know, so an empty result means a
        // missing translation.
        EXPECT_FALSE(german.translate(s.context, s.text).isEmpty()) << id << " " << s.text;
    }
}

// Each case offers a folder in which one usable file should serve the language. For de_AT that may
// be the file for de, de_AT or de_DE; for zh_TW, which has neither its own file nor a zh_ZH, it is
// any zh file that loads, here zh_CN.
TEST(MessageCatalogLookup, ThreeNamePatterns) {
    app();
    const struct {
        const char* what;
        std::initializer_list<const char*> files;
        const char* language;
    } cases[] = {
        {"full language, shortened by Qt", {"Ulmasquire_de.qm"}, "de_AT"},
        {"full language", {"Ulmasquire_de_AT.qm"}, "de_AT"},
        {"code_CODE", {"Ulmasquire_de_DE.qm"}, "de_AT"},
        {"listing", {"Ulmasquire_zh_CN.qm"}, "zh_TW"},
        {"listing skips what does not load",
         {"Ulmasquire_zh_A.qm", "Ulmasquire_zh_CN.qm"},
         "zh_TW"},
    };
    for (const auto& c : cases) {
        QTemporaryDir data;
        copyGermanAs(data, c.files);
        // An unloadable file that the listing meets too.
        QFile broken(data.filePath("Ulmasquire_zh_A.qm"));
        // Opening for writing truncates, so in the last case this replaces the German copy of the
        // same name with junk. The copying has to come first, since QFile::copy refuses to
        // overwrite an existing file.
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a catalog");
        broken.close();
        const QString language = QString::fromLatin1(c.language);
        QTranslator* t = MessageCatalog::installTranslator(data.path(), "Ulmasquire", language,
                                                           language.left(2));
        ASSERT_NE(t, nullptr) << c.what;
        EXPECT_EQ(QCoreApplication::translate("def", "Error"), "Fehler") << c.what;
        EXPECT_EQ(installedTranslators(), 1) << c.what;
        // Deleting a translator also removes it from the application, so the source text must be
        // back afterwards and the next case starts with none installed.
        delete t;
        EXPECT_EQ(QCoreApplication::translate("def", "Error"), "Error") << c.what;
    }
}

TEST(MessageCatalogLookup, NothingUsableLeavesNoTranslator) {
    app();
    QTemporaryDir data;
    // A valid catalog without translations: the bare magic number.
    const unsigned char magic[] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                   0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
    QFile empty(data.filePath("Ulmasquire_en_US.qm"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.write(reinterpret_cast<const char*>(magic), sizeof magic);
    empty.close();
    // Shows that the file does load and is merely empty, so the null result for en_US below comes
    // from the missing translations and not from a load failure.
    QTranslator probe;
    ASSERT_TRUE(probe.load(empty.fileName()));
    ASSERT_TRUE(probe.isEmpty());

    const struct {
        const char* what;
        QString dir;
        const char* language;
    } cases[] = {
        {"empty catalog", data.path(), "en_US"},
        {"no matching file", data.path(), "fr_FR"},
        {"missing folder", data.filePath("nowhere"), "de_DE"},
    };
    for (const auto& c : cases) {
        const QString language = QString::fromLatin1(c.language);
        EXPECT_EQ(
            MessageCatalog::installTranslator(c.dir, "Ulmasquire", language, language.left(2)),
            nullptr)
            << c.what;
        // A null result alone would not reveal a translator that was created for a failed attempt
        // and left on the application.
        EXPECT_EQ(installedTranslators(), 0) << c.what;
    }
}

// The "C" locale has no two-letter code; the listing must not take "qt_ca.qm" (Catalan) for
// it just because file name patterns ignore case by default.
TEST(MessageCatalogLookup, CLocaleFindsNoCatalog) {
    app();
    QTemporaryDir data;
    // Both copies hold real translations, so a wrong match would return a translator instead of
    // being dropped as empty.
    copyGermanAs(data, {"qt_ca.qm", "Ulmasquire_ca.qm"});
    EXPECT_EQ(MessageCatalog::installTranslator(data.path(), "qt", "C", "C"), nullptr);
    EXPECT_EQ(MessageCatalog::installTranslator(data.path(), "Ulmasquire", "C", "C"), nullptr);
    EXPECT_EQ(installedTranslators(), 0);
}

// The process catalog with an English setting: every entry is its source text, and the empty
// English catalog that Qt ships leaves no translator behind.
TEST(MessageCatalog, EnglishCatalogHoldsTheSourceTexts) {
    QTemporaryDir home;
    useHomeWithLanguage(home.path(), "en_US");
    // A fatal assertion inside a helper returns only from that helper, so the test has to stop
    // itself.
    if (HasFatalFailure())
        return;
    AppPaths::setProgramDir(QStringLiteral(ULM_BINARY_DIR "/bin"));
    // Without this file the count of zero translators below would prove nothing about dropping an
    // empty catalog.
    ASSERT_TRUE(QFile::exists(QStringLiteral(ULM_BINARY_DIR "/bin/data/qt_en.qm")));
    app();

    EXPECT_EQ(MessageCatalog::text(0), QString(QChar(0x2103)));
    EXPECT_EQ(MessageCatalog::text(1), QString(QChar(0x00a9)));
    EXPECT_EQ(MessageCatalog::text(2), QString(QChar(0x00b0)));
    for (MsgId id = 3; id < MessageCatalog::kCount; ++id)
        EXPECT_EQ(MessageCatalog::text(id), QString::fromUtf8(MessageCatalog::source(id).text))
            << id;
    EXPECT_EQ(installedTranslators(), 0);

    // Filled once: a translator installed later changes nothing.
    QTemporaryDir data;
    copyGermanAs(data, {"Ulmasquire_de.qm"});
    // With German installed, a fresh lookup of entry 8 would give "Fehler"; the "Error" expected
    // below shows that the stored text is used.
    QTranslator* t = MessageCatalog::installTranslator(data.path(), "Ulmasquire", "de_DE", "de");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(MessageCatalog::text(8), "Error");
    EXPECT_EQ(MessageCatalog::text(8), MessageCatalog::text(8));
    delete t;
}

} // namespace
