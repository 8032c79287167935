#pragma once

#include "SupportTestUtil.h"
#include "scene/interface/SupportParam.h"
#include "support/SupportPath.h"
#include "support/SupportSliceData.h"

#include <QSharedPointer>
#include <cstdint>
#include <ostream>
#include <vector>

// For readable failures.
inline void PrintTo(const PathPoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ", " << p.layer << ")";
}

// Inputs of the path planner for its tests.
namespace supporttest {

// The slice data of the models, or of nothing.
inline void sliceScene(const std::vector<QSharedPointer<FaceModel>>& models) {
    SupportSliceData& slices = SupportSliceData::instance();
    slices.clear();
    const SupportParam param;
    slices.update(models, &param, nullptr, nullptr, 0, 10);
}

// A contact point at x, y on the layer, its column heading straight down.
inline SupportPath contact(int64_t x, int64_t y, int layer) {
    SupportPath record;
    record.points.push_back(PathPoint(x, y, layer));
    record.direction = Vec3(0, 0, -1);
    return record;
}

} // namespace supporttest
