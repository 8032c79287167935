// One offered language per process (ULM_TEST_LANGUAGE; the catalog is filled once per
// process): a user whose settings file chooses it gets the message catalog in that language
// from the first text on, every entry as the shipped catalog translates it (English: the
// source texts), and Qt's own texts from Qt's catalog of the same language.

#include "CatalogTestUtil.h"
#include "appcore/AppPaths.h"
#include "appcore/AppSettings.h"
#include "appcore/MessageCatalog.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

using catalogtest::TsEntry;

TEST(CatalogLanguage, TheStoredLanguageTranslatesTheCatalogAndQtsOwnTexts) {
    const QString language = catalogtest::testLanguage();
    ASSERT_FALSE(language.isEmpty())
        << "no offered language for ULM_TEST_LANGUAGE=" << qgetenv("ULM_TEST_LANGUAGE").data();
    QTemporaryDir home;
    useHomeWithLanguage(home.path(), qPrintable(language));
    if (HasFatalFailure())
        return;
    AppPaths::setProgramDir(QStringLiteral(ULM_BINARY_DIR "/bin"));
    int argc = 1;
    char name[] = "test_catalog_language";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    ASSERT_EQ(AppSettings::generalSettings().language, language);

    catalogtest::TsFile ts;
    if (language != QLatin1String("en_US")) {
        const QString path = catalogtest::tsFileFor(language);
        ASSERT_FALSE(path.isEmpty()) << "no catalog for " << language.toStdString();
        ts = catalogtest::readTs(path);
        ASSERT_TRUE(ts.error.isEmpty()) << ts.error.toStdString();
    }
    // What the entry must read: the catalog's translation, or the source text where there is
    // none (English, or an entry the catalog lacks, which test_catalog_files reports).
    auto expected = [&](MsgId id) {
        const auto source = MessageCatalog::source(id);
        const TsEntry* entry = ts.find(source.context, source.text);
        return entry && entry->finished ? entry->translation : QString::fromUtf8(source.text);
    };
    // The first texts a user meets: the File menu's title and the preferences' title.
    EXPECT_EQ(MessageCatalog::text(23), expected(23));
    EXPECT_EQ(MessageCatalog::text(14), expected(14));
    for (MsgId id = 3; id < MessageCatalog::kCount; ++id)
        EXPECT_EQ(MessageCatalog::text(id), expected(id))
            << id << " " << MessageCatalog::source(id).text;
    for (MsgId id = 0; id < 3; ++id)
        EXPECT_EQ(MessageCatalog::text(id), QString::fromUtf8(MessageCatalog::source(id).text));

    const QString save = QCoreApplication::translate("QPlatformTheme", "Save");
    if (ts.language.isEmpty()) {
        EXPECT_EQ(app.findChildren<QTranslator*>().size(), 0);
        EXPECT_EQ(save, "Save");
        return;
    }
    EXPECT_EQ(app.findChildren<QTranslator*>().size(), 2);
    QTranslator qtbase;
    ASSERT_TRUE(
        qtbase.load("qtbase_" + language, QLibraryInfo::location(QLibraryInfo::TranslationsPath)));
    EXPECT_EQ(save, qtbase.translate("QPlatformTheme", "Save"));
    EXPECT_NE(save, "Save");
}

} // namespace
