/*
 * Divides the plate into cells around the selection's box and walks a cursor over them to place
 * copies. prepare counts the cells that fit on each side of the selection and resets the cursor;
 * nextPosition then advances it through nextCell and turns the cell into a centre. A changed plate
 * size reaches the cell counts only when prepare lays out a new grid.
 */
#include "scene/DuplicatePlacer.h"

#include "scene/ListOps.h"
#include "scene/ModelRegistry.h"

#include <cmath>

namespace {

// More cells than this along one side would only come from a box of no size on a huge plate.
const float kMaxCells = 10000.0f;

// Whole cells of the given size that fit into room; none for a room or cell without size.
int wholeCells(float room, float cell) {
    // The negated comparison also sends NaN to zero cells, which cell <= 0 would let through.
    if (!(cell > 0.0f))
        return 0;
    const float count = std::trunc(room / cell);
    if (!(count > 0.0f))
        return 0;
    // Capped before the cast, because converting a float beyond the range of int is undefined.
    return static_cast<int>(std::fmin(count, kMaxCells));
}

} // namespace

void DuplicatePlacer::setPlateSize(const Vec2& size) {
    maxX_ = size.x * 0.5f;
    maxY_ = size.y * 0.5f;
    minX_ = -maxX_;
    minY_ = -maxY_;
}

bool DuplicatePlacer::isSameSelection(const ModelList& models) const {
    if (models.size() != selection_.size())
        return false;
    for (const QSharedPointer<FaceModel>& model : selection_) {
        if (!contains(models, model))
            return false;
    }
    return true;
}

BoundingBox DuplicatePlacer::selectionBox() const {
    return modelsBoundingBox(selection_);
}

void DuplicatePlacer::prepare(const ModelList& models) {
    if (models.empty() || isSameSelection(models))
        return;
    selection_ = models;
    const BoundingBox box = selectionBox();
    const Vec3 c = box.center();
    const Vec3 s = box.size();
    const float cellW = s.x + gap_;
    const float cellH = s.y + gap_;
    // With x from -100 to 100, a box 20 wide centred at 0 and a gap of 1, the room on the left is
    // 90 and a cell 21, so 4 cells fit; the same on the right gives 9 columns with the selection
    // in column 5.
    const int left = wholeCells(c.x - minX_ - s.x / 2, cellW);
    const int right = wholeCells(maxX_ - c.x - s.x / 2, cellW);
    const int up = wholeCells(maxY_ - c.y - s.y / 2, cellH);
    const int down = wholeCells(c.y - minY_ - s.y / 2, cellH);
    cursorColumn_ = 0;
    cursorRow_ = 0;
    originColumn_ = left + 1;
    originRow_ = down + 1;
    columns_ = left + right + 1;
    rows_ = down + up + 1;
}

bool DuplicatePlacer::nextCell() {
    int column = cursorColumn_;
    int row = cursorRow_;
    const auto step = [&] {
        // The fresh cursor (0, 0) steps to column 1, row 1; later steps climb the rows and move to
        // the next column after rows_.
        if (column == 0 || ++row > rows_) {
            ++column;
            row = 1;
        }
    };
    for (step(); column <= columns_; step()) {
        if (column != originColumn_ || row != originRow_) {
            cursorColumn_ = column;
            cursorRow_ = row;
            return true;
        }
    }
    return false;
}

void DuplicatePlacer::nextPosition(Vec3* out) {
    if (selection_.empty()) {
        *out = Vec3();
        return;
    }
    // The box is computed anew for each copy, while the cell counts stay those of prepare.
    const BoundingBox box = selectionBox();
    const Vec3 c = box.center();
    const Vec3 s = box.size();
    if (!nextCell()) {
        cursorColumn_ = 0;
        cursorRow_ = 0;
        *out = c;
        return;
    }
    *out = Vec3(c.x + (cursorColumn_ - originColumn_) * (gap_ + s.x),
                c.y + (cursorRow_ - originRow_) * (gap_ + s.y), c.z);
}
