#include "scene/SupportSliceData.h"

SupportSliceData* SupportSliceData::instance() {
    static SupportSliceData data;
    return &data;
}

void SupportSliceData::clear() {
    // Nothing is sliced yet: the slices arrive with support generation.
}
