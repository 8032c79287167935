#pragma once

#include "interface/Mesh.h"

#include <QSharedPointer>
#include <cstdint>

namespace bench {

// Appends a vertex; its index.
uint32_t addVertex(Mesh& mesh, double x, double y, double z);
// Appends the face a, b, c with its unit normal, wound counter-clockwise seen from outside.
void addFace(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c);
// A UV sphere of 2 x segments x rings triangles (rings of segments vertices between two
// poles) with its lowest point at the origin, its box set.
QSharedPointer<Mesh> uvSphere(double radius, int segments, int rings);

} // namespace bench
