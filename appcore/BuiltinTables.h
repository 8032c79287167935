#pragma once

#include "appcore/Language.h"
#include "appcore/MachineType.h"
#include "appcore/Material.h"

#include <vector>

// The fixed data the application ships with: the interface languages, the printer models,
// the materials with one profile per quality, and a merged material per pair of different
// materials. Built in code at the first use; never changed or destroyed.
class BuiltinTables {
public:
    static const BuiltinTables& instance();
    static const std::vector<MachineType>& machineTypes() { return instance().machineTypes_; }
    static const std::vector<Material>& materials() { return instance().materials_; }
    // One row per unordered pair {i, j}, i < j, in the order (0,1), (0,2), ..., (1,2), ...
    static const std::vector<Material>& mixedMaterials() { return instance().mixedMaterials_; }
    // The row of the pair {a, b} in mixedMaterials; a and b differ and index materials.
    static int mixedIndex(int a, int b);
    // Test seam: appends a machine type to the table. Call on the user interface thread while
    // no job runs and no reference into the table is held.
    static void addMachineTypeForTest(const MachineType& type);

    const std::vector<Language>& languages() const { return languages_; }

private:
    BuiltinTables();

    std::vector<Language> languages_;
    std::vector<MachineType> machineTypes_;
    std::vector<Material> materials_;
    std::vector<Material> mixedMaterials_;
};
