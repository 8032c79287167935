#pragma once

#include "geometry/BoundingBox.h"
#include "geometry/Vec3.h"

#include <QSharedPointer>
#include <vector>

class FaceModel;

// Where copies of a selection go on the plate: a grid of cells, each the size of the
// selection's box plus a gap, laid so that the selection itself fills one cell, handed out
// column by column for as long as the same selection is duplicated again. Only boxes count:
// a cell may hold other models.
//
// Cells are numbered from 1, column 1 at the lowest x and row 1 at the lowest y; the plate is
// centred on the scene origin.
class DuplicatePlacer {
public:
    using ModelList = std::vector<QSharedPointer<FaceModel>>;

    DuplicatePlacer() = default;

    void setPlateSize(const Vec2& size);
    void setGap(float gap) { gap_ = gap; }
    // Lays the grid out for the models, unless it already serves them.
    void prepare(const ModelList& models);
    // The centre for the next copy; once every cell is used, the selection's own centre, and
    // the next request starts again at the first cell.
    void nextPosition(Vec3* out);
    // Steps the cursor to the next cell that is not the selection's; false when none is left.
    bool nextCell();
    // The same models as the remembered selection, in any order.
    bool isSameSelection(const ModelList& models) const;
    // Drops the remembered selection, so that the next duplication lays out a new grid.
    void forget() { selection_.clear(); }

private:
    // The box of the remembered selection.
    BoundingBox selectionBox() const;

    float minX_ = 0.0f;
    float minY_ = 0.0f;
    float maxX_ = 0.0f;
    float maxY_ = 0.0f;
    ModelList selection_;
    float gap_ = 1.0f;
    int columns_ = 0;
    int rows_ = 0;
    int cursorColumn_ = 0;
    int cursorRow_ = 0;
    int originColumn_ = 0;
    int originRow_ = 0;
};
