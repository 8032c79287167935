#pragma once

#include "geometry/Vec3.h"
#include "scene/ScaleCommandBase.h"

namespace graph {

// Scales the selection by factors per axis. The scale tool rewrites the factors between an
// undo and a redo while it drags.
class ScaleCommand : public ScaleCommandBase {
public:
    ScaleCommand(ModelList selection, const Vec3& factors);
    void redo() override;
    void undo() override;

    void setFactors(const Vec3& factors) { factors_ = factors; }

private:
    Vec3 factors_;
};

} // namespace graph
