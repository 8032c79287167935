#pragma once

#include "geometry/Vec3.h"
#include "scene/ScaleCommandBase.h"

#include <vector>

namespace graph {

// Scales the selection so that its box fills the build volume, keeping a margin free on
// every side in x and y, then moves the group to the middle of the plate and each model
// onto the platform, so that the grown models lie inside the volume wherever they stood.
// Uniform scaling takes the smallest factor for all three axes.
//
// An axis along which the selection is flat has no factor: it keeps its size (or, uniform,
// follows the other axes). A margin that leaves no room in x or y scales nothing.
class ScaleMaximizeCommand : public ScaleCommandBase {
public:
    ScaleMaximizeCommand(ModelList selection, const Vec3& volume, bool uniform, float margin);
    void redo() override;
    void undo() override;

    const Vec3& applied() const { return applied_; }

private:
    // False when there is nothing sensible to scale by.
    bool fitFactors(Vec3* factors) const;

    bool uniform_;
    float margin_;
    Vec3 volume_;
    Vec3 applied_{1.0f, 1.0f, 1.0f};
    std::vector<Vec3> offsets_; // the move of each model after its scaling, by the last redo
};

} // namespace graph
