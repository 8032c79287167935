#pragma once

#include <QSharedPointer>
#include <polyclipping/clipper.hpp>

#include <vector>

class FaceModel;

// One model's cross-section on one support layer: its closed outlines in microns, empty
// when the plane misses the model.
struct SliceSection {
    QSharedPointer<FaceModel> model;
    ClipperLib::Paths contours;
};

// The sections of all models on one layer, in model order.
using SliceLayer = std::vector<SliceSection>;
// One entry per layer, bottom layer first.
using SliceLayers = std::vector<SliceLayer>;
