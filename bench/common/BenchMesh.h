#pragma once

#include "geometry/Mesh.h"

#include <QSharedPointer>
#include <cstdint>
#include <string>

namespace bench {

// Appends a vertex; its index.
uint32_t addVertex(Mesh& mesh, double x, double y, double z);
// Appends the face a, b, c with its unit normal, wound counter-clockwise seen from outside.
void addFace(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c);
// A UV sphere of 2 x segments x rings triangles (rings of segments vertices between two
// poles) with its lowest point at the origin, its box set.
QSharedPointer<Mesh> uvSphere(double radius, int segments, int rings);
// Writes a binary STL of a UV sphere of 1,000,000 triangles (1000 segments, 500 inner rings
// and two poles) centred on (0, 0, lift), whose shared corners are bit-identical; false when
// the file cannot be written.
bool writeSphereStl(const std::string& path, float radius, float lift);

} // namespace bench
