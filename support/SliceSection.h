#pragma once

#include <QSharedPointer>
#include <polyclipping/clipper.hpp>

#include <vector>

class FaceModel;

// One model's cross-section on one support layer: its closed outlines in microns, empty
// when the plane misses the model. Contours leave out the parts too thin to route columns
// by; whole keeps them, for the surface that a foot stands on.
struct SliceSection {
    QSharedPointer<FaceModel> model;
    ClipperLib::Paths contours;
    ClipperLib::Paths whole;
};

// The sections of all models on one layer, in model order.
using SliceLayer = std::vector<SliceSection>;
// One entry per layer, bottom layer first.
using SliceLayers = std::vector<SliceLayer>;
