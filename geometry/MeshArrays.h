#pragma once

#include "geometry/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Matrix4;

// Asks for transparent huge pages behind the whole 2 MB blocks of a large, not yet touched
// buffer, such as the arrays of a 1,000,000-triangle model or the points of a large G-code
// file, which otherwise take a page fault per 4 KB. Only a hint; contents are unaffected.
void adviseHugePages(const void* data, size_t bytes);

// Replaces normals with one unit normal per face, (p1 - p0) x (p2 - p0) divided by its
// length; a degenerate face gets the zero vector. Returns the face count.
uint32_t computeFaceNormals(std::vector<float>& normals, const std::vector<float>& vertices,
                            const std::vector<uint32_t>& indices);

// out[i] = the projective transform of vertex i by m; out is resized to the vertex count.
void transformVertices(std::vector<Vec3>& out, const std::vector<float>& vertices,
                       const Matrix4& m);
