#pragma once

#include "geometry/MeshInstance.h"

#include <initializer_list>
#include <vector>

// Where a slicing program cuts the layers of a print: through the middle of each, counted from
// the lowest point of what it is given, which it lowers onto the plate. A cut that runs
// through a horizontal face finds it, so where one extruder's model lies on the other's at a
// cut, both find the face and print that layer in one place. Heights here count from that
// lowest point.
class SlicePlanes {
public:
    // The first layer first mm thick, the others layer mm.
    SlicePlanes(float first, float layer);

    double first() const { return first_; }
    double layer() const { return layer_; }

    // A height that lies within kNear of a cut, moved kNear above it: the cut then finds a face
    // there in the model below and not in the model above, and the layer belongs to one of
    // them. Other heights are kept; the order of heights is never reversed.
    double offCut(double height) const;
    // The layer on whose top a model that starts at height, printed by another program with
    // these cuts, lies: its bottom rounded to the layers, as a face there is printed up to.
    double layerBelow(double height) const;

    // How close to a cut a face counts as on it, mm: well above the rounding of the files'
    // single-precision heights and well below a layer.
    static constexpr double kNear = 0.01;

private:
    double first_;
    double layer_;
};

// The lowest height in the world of the vertices of the lists' instances, mm: what a program
// handed them lowers onto the plate; 0 when they hold none.
float lowestPoint(std::initializer_list<const std::vector<MeshInstance>*> lists);

// Copies of the instances in world coordinates (the identity as their matrix) whose heights,
// counted from ground, are moved off the cuts. Faces keep their winding; a normal is made from
// its face anew, or kept where the face has become a line.
std::vector<MeshInstance> offCuts(const std::vector<MeshInstance>& instances,
                                  const SlicePlanes& planes, float ground);

// What one of several programs is handed when each slices its own models, lowers them onto the
// plate and cuts from there, and the merge lifts its layers back: copies (as offCuts makes
// them) whose lowest point lies on the top of the layer its cut finds (SlicePlanes::layerBelow)
// and whose other heights are kept, so that the program's cuts fall on the layers of all,
// counted from ground, the lowest point of every program's models. A face is then found on
// the same layer by whichever program prints it, and moved off the cuts as offCuts moves it.
// The planes' first layer must be as thick as the others.
struct LayerCopies {
    std::vector<MeshInstance> instances;
    // How far the program's layers belong above the ground, mm: the top of a layer.
    float lift = 0.0f;
};
LayerCopies layerCopies(const std::vector<MeshInstance>& instances, const SlicePlanes& planes,
                        float ground);
