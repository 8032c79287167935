#pragma once

#include "geometry/MeshInstance.h"

#include <QString>
#include <vector>

class QIODevice;

// The AMF document of a two-extruder Slic3r run: one object whose vertices are those of the
// right list's instances, then of the left list's, in world coordinates, and two volumes,
// material 0 with the right list's triangles and material 1 with the left list's. Vertex
// numbers are global over the document. Each volume also names its extruder in the form
// that the program reads (the material id alone does not choose one).

// Writes the whole document to path through a temporary file beside it; the number of
// vertices written, or -1 when the file cannot be written (path is then left as it was).
int saveMesh(const QString& path, const std::vector<MeshInstance>& right,
             const std::vector<MeshInstance>& left);
// Writes the vertices and the two volumes; returns the number of vertices, or -1 when a
// write fails.
int writeAmfMesh(QIODevice* out, const std::vector<MeshInstance>& right,
                 const std::vector<MeshInstance>& left);
