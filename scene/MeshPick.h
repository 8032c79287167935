#pragma once

#include "geometry/Matrix4.h"

class Mesh;
struct PickResult;

// Picks mesh, placed by toFrame, under the window point: the ray is built in the mesh's own
// coordinates through view x toFrame, and a hit fills out's point, normal, triangle and t in
// the frame that toFrame maps into. t is the distance there from the ray's near point, so
// hits on differently scaled or rotated meshes compare fairly. out's model and support are
// left to the caller.
bool pickMesh(const Mesh& mesh, const Matrix4& toFrame, const Matrix4& view, const float point[2],
              PickResult* out);
