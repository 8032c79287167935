/*
 * Creates a mesh with a name and no geometry yet.
 */
#include "interface/Mesh.h"

Mesh::Mesh(const std::string& meshName) : name(meshName) {}

Mesh::~Mesh() = default;
