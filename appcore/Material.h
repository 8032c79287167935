#pragma once

#include "appcore/MaterialProfile.h"

#include <QString>
#include <vector>

// A printable material (or a pair of them) with one profile per quality it offers:
// 0 "Low (Faster)", 1 "Standard", 2 "High (Slower)", 3 "Hyper".
struct Material {
    QString name;
    std::vector<MaterialProfile> profiles;
};
