#pragma once

#include "geometry/Triangle.h"
#include "geometry/Vec3.h"

#include <QSharedPointer>
#include <cfloat>

class FaceModel;
class SupportNode;

// What a pick under a window point hit. A fresh record has hit nothing and t at the
// largest float, so any real hit is nearer.
struct PickResult {
    QSharedPointer<FaceModel> model;
    QSharedPointer<SupportNode> support; // null for a hit on a model's mesh
    Vec3 point;                          // the hit point in world coordinates
    Vec3 normal;                         // the hit face's normal in world coordinates
    Triangle triangle;                   // the hit face in world coordinates
    float t = FLT_MAX;                   // ray parameter of the hit
};
