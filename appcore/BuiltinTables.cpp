/*
 * Builds the application's fixed tables in one constructor run and hands them out by const
 * reference. The mixed table is derived from the materials by a nested loop over pairs, and
 * mixedIndex computes a row of it by formula instead of searching. Loop and formula encode the
 * same order, so neither can change without the other.
 */
#include "appcore/BuiltinTables.h"

#include <algorithm>

const BuiltinTables& BuiltinTables::instance() {
    static const BuiltinTables* tables = new BuiltinTables;
    return *tables;
}

int BuiltinTables::mixedIndex(int a, int b) {
    const int i = std::min(a, b);
    const int j = std::max(a, b);
    const int n = static_cast<int>(materials().size());
    // The first term counts the rows of all smaller i, the rest is the place within row i. With
    // three materials, (0,1) gives 0, (0,2) gives 1, and (1,2) gives (6 - 1 - 1) * 1 / 2 - 1 + 2 -
    // 1 = 2. One of the two factors is even, so the halving is exact.
    return ((2 * n - i - 1) * i) / 2 - i + j - 1;
}

void BuiltinTables::addMachineTypeForTest(const MachineType& type) {
    // The table object itself is not const; only its users see it so.
    const_cast<BuiltinTables&>(instance()).machineTypes_.push_back(type);
}

BuiltinTables::BuiltinTables() {
    languages_ = {
        {QStringLiteral("en_US"), QString::fromUtf8("English")},
        {QStringLiteral("de_DE"), QString::fromUtf8("Deutsch")},
        {QStringLiteral("fr_FR"), QString::fromUtf8("Français")},
        {QStringLiteral("ja_JP"), QString::fromUtf8("日本語")},
        {QStringLiteral("ko_KR"), QString::fromUtf8("한국어")},
        {QStringLiteral("ru_RU"), QString::fromUtf8("русский")},
        {QStringLiteral("zh_CN"), QString::fromUtf8("简体中文")},
        {QStringLiteral("zh_TW"), QString::fromUtf8("繁體中文")},
    };

    machineTypes_ = {{0, QStringLiteral("Cindovane Vexar 3D Printer"), true, 230, 150, 140}};

    // layer, first layer, shells, fill %, pattern, print, support, travel, right, left,
    // platform; one row per quality from "Low (Faster)" upwards.
    materials_ = {
        {QStringLiteral("ABS"),
         {{0.3f, 0.4f, 2, 15, 2, 90, 90, 120, 235, 235, 105},
          {0.2f, 0.3f, 3, 20, 2, 60, 60, 80, 220, 220, 105},
          {0.15f, 0.25f, 3, 25, 2, 40, 40, 60, 220, 220, 105}}},
        {QStringLiteral("PLA"),
         {{0.3f, 0.4f, 2, 15, 2, 100, 100, 120, 220, 220, 0},
          {0.2f, 0.3f, 3, 20, 2, 80, 80, 120, 220, 220, 0},
          {0.15f, 0.25f, 3, 25, 2, 80, 80, 100, 220, 220, 0},
          {0.08f, 0.2f, 3, 30, 2, 80, 80, 100, 220, 220, 0}}},
        {QStringLiteral("Dissolvable Filament"),
         {{0.3f, 0.4f, 2, 15, 2, 120, 120, 120, 240, 240, 105},
          {0.2f, 0.3f, 3, 20, 2, 100, 100, 120, 240, 240, 105},
          {0.15f, 0.25f, 3, 25, 2, 80, 80, 100, 240, 240, 105}}},
    };

    const size_t n = materials_.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            // These references stay valid because the loop only grows mixedMaterials_.
            const Material& first = materials_[i];
            const Material& second = materials_[j];
            Material pair;
            pair.name = first.name + QLatin1Char('+') + second.name;
            // Only qualities that both materials have are merged: ABS has three and PLA four, so
            // "ABS+PLA" gets three.
            const size_t count = std::min(first.profiles.size(), second.profiles.size());
            for (size_t q = 0; q < count; ++q)
                pair.profiles.push_back(
                    MaterialProfile::merge(second.profiles[q], first.profiles[q]));
            mixedMaterials_.push_back(pair);
        }
    }
}
