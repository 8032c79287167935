#pragma once

#include "appcore/MaterialProfile.h"

#include <vector>

// The "material" group of the settings file: the user's copies of the built-in profiles,
// with exactly the shape of BuiltinTables::materials and BuiltinTables::mixedMaterials.
struct MaterialSettings {
    std::vector<std::vector<MaterialProfile>> single; // [material][quality]
    std::vector<std::vector<MaterialProfile>> mixed;  // [pair][quality]
};
