#pragma once

#include "geometry/MeshInstance.h"

#include <QSharedPointer>
#include <vector>

class SupportNode;

// The closed solids that the slicing programs and the saved files get for support trees: one
// mesh per tree, in scene coordinates, holding one tube per column through its points with
// the radii its segments are drawn with, capped only at its two ends.
//
// Drawn, a column is a chain of closed template segments whose cut ends meet face to face,
// and the column standing on another meets it ring on ring. The programs' mesh repair pairs
// the faces along such a shared edge at random and turns whole segments inside out, which
// they then leave out: a leaning column vanished up to the joint it carries. So a column has
// no inner ends, and the rings of a column are turned apart from those of the column it
// stands on and of its siblings, so that no edge belongs to two columns.
void appendSupportSolids(const std::vector<QSharedPointer<SupportNode>>& roots,
                         std::vector<MeshInstance>* out);
