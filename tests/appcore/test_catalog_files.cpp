// The shipped catalogs: each one serves a language that Preferences offers and every offered
// language has one, each translates every entry of the message catalog, the build compiles
// them as written, and Qt's own catalog of every offered language loads from the data folder.

#include "CatalogTestUtil.h"
#include "appcore/MessageCatalog.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

using catalogtest::readTs;
using catalogtest::shippedTsFiles;
using catalogtest::TsEntry;
using catalogtest::TsFile;
using catalogtest::tsSuffix;

const QString kDataDir = QStringLiteral(ULM_BINARY_DIR "/bin/data");
const QLatin1String kEnglish("en_US");

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "test_catalog_files";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return *instance;
}

std::string name(const QString& path) {
    return QFileInfo(path).fileName().toStdString();
}

TEST(ShippedCatalogs, EachServesOneOfferedLanguageAndEveryOfferedLanguageHasOne) {
    ASSERT_FALSE(shippedTsFiles().isEmpty());
    for (const QString& path : shippedTsFiles()) {
        const QString row = catalogtest::rowLocaleFor(tsSuffix(path));
        EXPECT_FALSE(row.isEmpty()) << name(path) << " serves no single row of the table";
        const TsFile ts = readTs(path);
        EXPECT_TRUE(ts.error.isEmpty()) << name(path) << ": " << ts.error.toStdString();
        EXPECT_TRUE(ts.language.startsWith(tsSuffix(path).left(2)))
            << name(path) << " says it is " << ts.language.toStdString();
    }
    for (const Language& row : BuiltinTables::instance().languages()) {
        if (row.locale != kEnglish) {
            EXPECT_FALSE(catalogtest::tsFileFor(row.locale).isEmpty())
                << row.locale.toStdString() << " is offered without a catalog";
        }
    }
}

TEST(ShippedCatalogs, EveryCatalogTranslatesEveryEntry) {
    for (const QString& path : shippedTsFiles()) {
        const TsFile ts = readTs(path);
        ASSERT_TRUE(ts.error.isEmpty()) << name(path) << ": " << ts.error.toStdString();
        QStringList missing;
        for (MsgId id = 3; id < MessageCatalog::kCount; ++id) {
            const auto source = MessageCatalog::source(id);
            const TsEntry* entry = ts.find(source.context, source.text);
            if (!entry || !entry->finished)
                missing << QStringLiteral("%1 %2 \"%3\"%4")
                               .arg(id)
                               .arg(QLatin1String(source.context), QString::fromUtf8(source.text),
                                    entry ? QStringLiteral(" (unfinished)") : QString());
        }
        EXPECT_TRUE(missing.isEmpty()) << name(path) << " lacks " << missing.size() << " entries:\n"
                                       << missing.join('\n').toStdString();
    }
}

// A catalog that appeared after the build was configured, or a stale compiled one, shows here.
TEST(ShippedCatalogs, TheBuiltCatalogsHoldTheWrittenTranslations) {
    for (const QString& path : shippedTsFiles()) {
        const QString qm = kDataDir + "/" + QFileInfo(path).completeBaseName() + ".qm";
        QTranslator built;
        ASSERT_TRUE(built.load(qm)) << qm.toStdString() << " is missing; configure the build again";
        const TsFile ts = readTs(path);
        int differing = 0;
        for (MsgId id = 3; id < MessageCatalog::kCount; ++id) {
            const auto source = MessageCatalog::source(id);
            const TsEntry* entry = ts.find(source.context, source.text);
            if (entry && entry->finished &&
                built.translate(source.context, source.text) != entry->translation)
                ++differing;
        }
        EXPECT_EQ(differing, 0) << qm.toStdString() << " is older than " << name(path);
    }
}

// Qt's own texts (the buttons of every message box) follow the language: the catalog that the
// application installs from its data folder translates as Qt's catalog of that very language
// does (Chinese in the simplified and in the traditional script differ here).
TEST(ShippedCatalogs, QtsOwnCatalogLoadsForEveryOfferedLanguage) {
    app();
    const QString qtDir = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    for (const Language& row : BuiltinTables::instance().languages()) {
        const std::string language = row.locale.toStdString();
        QTranslator* installed =
            MessageCatalog::installTranslator(kDataDir, "qt", row.locale, row.locale.left(2));
        if (row.locale == kEnglish) {
            EXPECT_EQ(installed, nullptr) << "Qt's English catalog is empty";
            continue;
        }
        ASSERT_NE(installed, nullptr) << language;
        QTranslator reference;
        ASSERT_TRUE(reference.load("qtbase_" + row.locale, qtDir)) << language;
        const QString save = QCoreApplication::translate("QPlatformTheme", "Save");
        EXPECT_NE(save, "Save") << language;
        EXPECT_EQ(save, reference.translate("QPlatformTheme", "Save")) << language;
        delete installed;
    }
}

} // namespace
