#pragma once

#include "geometry/BoundingBox.h"
#include "geometry/Matrix4.h"
#include "geometry/Vec3.h"

class Scene;

// The build platform around the models: a translucent floor with a grid that fades out
// towards the platform's edge, the outline of the build volume with a border on the
// platform, the coordinate axes, and a red face on each side of the volume that a model
// sticks out of. The volume is centred on the origin in x and y and rises from z = 0.
class BaseFrame {
public:
    // Faces of the build volume, in the order of the outside flags.
    enum Face { Left = 0, Right = 1, Top = 2, Bottom = 3, Front = 4, Back = 5, FaceCount = 6 };

    BaseFrame(const Vec3& size, Scene* scene);

    void setScene(Scene* scene) { scene_ = scene; }

    // A new build volume; the platform box follows it.
    void setSize(const Vec3& size);
    // Displayed height, grid spacing and outside flags for the models' box.
    void update(const BoundingBox& sceneBox);
    // Draws with the scene's box and view; without a scene, with the state of the last update.
    void draw();

    bool isAnyOutside() const;
    bool isOutside(Face face) const { return outside_[face]; }
    void setOutsideCheck(bool check) { outsideCheck_ = check; }
    bool outsideCheck() const { return outsideCheck_; }

    // x and y: the build volume; z: the displayed height.
    const Vec3& size() const { return size_; }
    // The platform square of the view: (-r, -r, 0) to (r, r, build height).
    const BoundingBox& box() const { return box_; }
    bool fullHeight() const { return fullHeight_; }
    int gridSpacing() const { return gridSpacing_; }
    // Half size of the grid square: the first multiple of the spacing beyond the platform
    // half size.
    int gridExtent() const;

private:
    // The platform square from the stored size, while its z is still the build height.
    void updateBox();
    void clearOutside();
    void beginDraw() const;
    void endDraw() const;
    void drawGrid() const;
    void drawVolume() const;
    void drawAxes(const Matrix4& view) const;
    void drawFace(Face face) const;

    bool outside_[FaceCount] = {false, false, false, false, false, false};
    bool fullHeight_ = false;
    bool outsideCheck_ = true;
    int gridSpacing_ = 10;
    Vec3 size_;
    Scene* scene_;
    BoundingBox box_;
};
