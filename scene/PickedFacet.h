#pragma once

#include "geometry/Triangle.h"
#include "geometry/Vec3.h"

#include <QSharedPointer>

class FaceModel;

// The face under the mouse in surface-to-platform picking, shown with a thin red outline.
// The triangle is in world coordinates; the facet keeps its model alive while it is shown.
class PickedFacet {
public:
    PickedFacet() = default;
    // The normal is computed from the three points.
    PickedFacet(const Vec3& a, const Vec3& b, const Vec3& c);
    PickedFacet(const Vec3& normal, const Vec3& a, const Vec3& b, const Vec3& c);
    explicit PickedFacet(const Triangle& triangle);

    const Triangle& getTriangle() const { return triangle_; }
    void setTriangle(const Triangle& triangle) { triangle_ = triangle; }
    // Stores the vertices and recomputes the normal.
    void setVertices(const Vec3& a, const Vec3& b, const Vec3& c);

    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    const QSharedPointer<FaceModel>& getModel() const { return model_; }
    void setModel(const QSharedPointer<FaceModel>& model) { model_ = model; }

    // The outline in pure red without lighting, under the current (view) matrix.
    void draw() const;
    void beginDraw() const;
    void endDraw() const;

private:
    Triangle triangle_;
    bool visible_ = true;
    QSharedPointer<FaceModel> model_;
};
