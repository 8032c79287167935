/*
 * Compares the built-in language, machine and material tables with values written out by hand, and
 * checks that a material profile survives being turned into text and back. The expected material
 * rows serve twice: first as the reference for the tables, then as known profiles for the text
 * tests. Tables are compared through the profile's text, so a failure prints the numbers, and the
 * single-material rows are compared by value as well. The tests only read the tables, so they
 * depend on no order among themselves.
 */
#include "appcore/BuiltinTables.h"

#include <gtest/gtest.h>

namespace {

// Fills a profile purely by position, in the order in which toString writes the eleven numbers.
// Several neighbours share a type, so swapping print and support, or right and left, would compile
// and silently change the expected tables.
MaterialProfile P(float layer, float first, int shells, int fill, int pattern, int print,
                  int support, int travel, int right, int left, int platform) {
    return {layer, first, shells, fill, pattern, print, support, travel, right, left, platform};
}

TEST(BuiltinTables, LanguagesAndMachine) {
    const std::vector<std::pair<QString, QString>> languages = {
        {"en_US", "English"},
        {"de_DE", "Deutsch"},
        {"fr_FR", QStringLiteral("Fran\u00e7ais")},
        {"ja_JP", QStringLiteral("\u65e5\u672c\u8a9e")},
        {"ko_KR", QStringLiteral("\ud55c\uad6d\uc5b4")},
        {"ru_RU", QStringLiteral("\u0440\u0443\u0441\u0441\u043a\u0438\u0439")},
        {"zh_CN", QStringLiteral("\u7b80\u4f53\u4e2d\u6587")},
        {"zh_TW", QStringLiteral("\u7e41\u9ad4\u4e2d\u6587")},
    };
    const auto& rows = BuiltinTables::instance().languages();
    // Has to stop the test on a mismatch: the loop runs over rows but also indexes languages with
    // the same i.
    ASSERT_EQ(rows.size(), languages.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].locale, languages[i].first) << i;
        EXPECT_EQ(rows[i].nativeName, languages[i].second) << i;
    }

    const auto& machines = BuiltinTables::machineTypes();
    ASSERT_EQ(machines.size(), 1u);
    EXPECT_EQ(machines[0].id, 0);
    EXPECT_EQ(machines[0].name, "Cindovane Vexar 3D Printer");
    EXPECT_TRUE(machines[0].leftExtruder);
    EXPECT_EQ(machines[0].sizeX, 230.f);
    EXPECT_EQ(machines[0].sizeY, 150.f);
    EXPECT_EQ(machines[0].sizeZ, 140.f);
}

const std::vector<Material> kMaterials = {
    {"ABS",
     {P(0.3f, 0.4f, 2, 15, 2, 90, 90, 120, 235, 235, 105),
      P(0.2f, 0.3f, 3, 20, 2, 60, 60, 80, 220, 220, 105),
      P(0.15f, 0.25f, 3, 25, 2, 40, 40, 60, 220, 220, 105)}},
    {"PLA",
     {P(0.3f, 0.4f, 2, 15, 2, 100, 100, 120, 220, 220, 0),
      P(0.2f, 0.3f, 3, 20, 2, 80, 80, 120, 220, 220, 0),
      P(0.15f, 0.25f, 3, 25, 2, 80, 80, 100, 220, 220, 0),
      P(0.08f, 0.2f, 3, 30, 2, 80, 80, 100, 220, 220, 0)}},
    {"Dissolvable Filament",
     {P(0.3f, 0.4f, 2, 15, 2, 120, 120, 120, 240, 240, 105),
      P(0.2f, 0.3f, 3, 20, 2, 100, 100, 120, 240, 240, 105),
      P(0.15f, 0.25f, 3, 25, 2, 80, 80, 100, 240, 240, 105)}},
};

// Worked out by hand from the rule: larger heights, shells, fill and platform; smaller
// speeds; pattern and right temperature of the first material, left of the second.
const std::vector<Material> kMixed = {
    {"ABS+PLA",
     {P(0.3f, 0.4f, 2, 15, 2, 90, 90, 120, 235, 220, 105),
      P(0.2f, 0.3f, 3, 20, 2, 60, 60, 80, 220, 220, 105),
      P(0.15f, 0.25f, 3, 25, 2, 40, 40, 60, 220, 220, 105)}},
    {"ABS+Dissolvable Filament",
     {P(0.3f, 0.4f, 2, 15, 2, 90, 90, 120, 235, 240, 105),
      P(0.2f, 0.3f, 3, 20, 2, 60, 60, 80, 220, 240, 105),
      P(0.15f, 0.25f, 3, 25, 2, 40, 40, 60, 220, 240, 105)}},
    {"PLA+Dissolvable Filament",
     {P(0.3f, 0.4f, 2, 15, 2, 100, 100, 120, 220, 240, 105),
      P(0.2f, 0.3f, 3, 20, 2, 80, 80, 120, 220, 240, 105),
      P(0.15f, 0.25f, 3, 25, 2, 80, 80, 100, 220, 240, 105)}},
};

// Matches materials and qualities by position and stops at a size mismatch before indexing past
// the shorter list. The number of qualities differs by material: PLA has four, the others three. A
// failed ASSERT leaves only this helper, not the test that called it.
void expectSameTable(const std::vector<Material>& got, const std::vector<Material>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, expected[i].name);
        ASSERT_EQ(got[i].profiles.size(), expected[i].profiles.size()) << i;
        for (size_t q = 0; q < got[i].profiles.size(); ++q)
            EXPECT_EQ(got[i].profiles[q].toString(), expected[i].profiles[q].toString())
                << expected[i].name.toStdString() << " quality " << q;
    }
}

TEST(BuiltinTables, MaterialsAndMergedPairs) {
    expectSameTable(BuiltinTables::materials(), kMaterials);
    expectSameTable(BuiltinTables::mixedMaterials(), kMixed);
    // Text can round a float, so equal text does not prove equal values; the single materials are
    // therefore compared again with operator==.
    for (size_t i = 0; i < kMaterials.size(); ++i)
        for (size_t q = 0; q < kMaterials[i].profiles.size(); ++q)
            EXPECT_TRUE(BuiltinTables::materials()[i].profiles[q] == kMaterials[i].profiles[q]);

    // Each row holds two material indices and the expected row of the mixed table. Both orders of
    // a pair must give the same row: 0,2 and 2,0 both lead to 1, which is ABS+Dissolvable Filament
    // in kMixed.
    const int pairs[][3] = {{0, 1, 0}, {1, 0, 0}, {0, 2, 1}, {2, 0, 1}, {1, 2, 2}, {2, 1, 2}};
    for (const auto& p : pairs)
        EXPECT_EQ(BuiltinTables::mixedIndex(p[0], p[1]), p[2]) << p[0] << "," << p[1];
}

TEST(MaterialProfile, TextRoundTripsEveryBuiltinRow) {
    // Fixes the exact format: single blanks, no trailing zeros, and 0.08f written as 0.08 rather
    // than with the digits of its binary value.
    EXPECT_EQ(kMaterials[0].profiles[0].toString(), "0.3 0.4 2 15 2 90 90 120 235 235 105");
    EXPECT_EQ(kMaterials[1].profiles[3].toString(), "0.08 0.2 3 30 2 80 80 100 220 220 0");
    for (const auto* table : {&BuiltinTables::materials(), &BuiltinTables::mixedMaterials()})
        for (const Material& m : *table)
            for (const MaterialProfile& p : m.profiles) {
                // Parsing must give back exactly the same floats, so toString has to write enough
                // digits to tell the table's heights apart.
                MaterialProfile back;
                ASSERT_TRUE(back.fromString(p.toString())) << p.toString().toStdString();
                EXPECT_TRUE(back == p) << p.toString().toStdString();
            }
}

TEST(MaterialProfile, RejectsMalformedTextAndKeepsTheProfile) {
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"ten numbers", "0.3 0.4 2 15 2 90 90 120 235 235"},
        {"twelve numbers", "0.3 0.4 2 15 2 90 90 120 235 235 105 1"},
        {"two blanks", "0.3 0.4 2 15  2 90 90 120 235 235 105"},
        {"trailing blank", "0.3 0.4 2 15 2 90 90 120 235 235 105 "},
        {"fraction where an int is due", "0.3 0.4 2.5 15 2 90 90 120 235 235 105"},
        {"word", "0.3 0.4 2 15 2 fast 90 120 235 235 105"},
        {"empty", ""},
        {"decimal comma", "0,3 0.4 2 15 2 90 90 120 235 235 105"},
        {"not a number height", "nan 0.4 2 15 2 90 90 120 235 235 105"},
        {"infinite height", "0.3 inf 2 15 2 90 90 120 235 235 105"},
        {"zero height", "0 0.4 2 15 2 90 90 120 235 235 105"},
        {"negative height", "-0.2 0.4 2 15 2 90 90 120 235 235 105"},
    };
    for (const auto& c : cases) {
        // The starting profile differs from the texts, so a parser that stored fields while
        // reading would be caught. In the "word" case five good fields precede the bad one, and
        // the layer height would have changed from 0.2 to 0.3.
        MaterialProfile p = kMaterials[2].profiles[1];
        EXPECT_FALSE(p.fromString(QString::fromLatin1(c.text))) << c.what;
        EXPECT_TRUE(p == kMaterials[2].profiles[1]) << c.what;
    }
}

} // namespace
