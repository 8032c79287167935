#pragma once

#include "geometry/BoundingBox.h"
#include "geometry/MeshInstance.h"
#include "geometry/Progress.h"

#include <QSharedPointer>
#include <string>

class GcodeModel;
class Mesh;

// The door between the scene engine and the model and G-code files: picks the reader or
// writer by the lower-cased suffix ("stl", "obj", "gx"). Keeps no state. The user pointer
// comes back with every progress call; the callback may be null.
class ModelLoader {
public:
    // A new Mesh named by the path with its box, or null after a message when the file cannot
    // be read or holds no faces. Compiles no display lists (see Mesh::getDisplayLists).
    static QSharedPointer<Mesh> load(const std::string& path, ProgressCallback callback,
                                     void* user);
    // The writer's result; 0 without writing for an empty path or list; -1 for a suffix
    // other than "stl" or "obj".
    static int save(const std::string& path, const MeshInstanceList& list, bool binary,
                    ProgressCallback callback, void* user);
    // As save with the press above height over box; STL only.
    static int savePressed(const std::string& path, const MeshInstanceList& list, float height,
                           const BoundingBox& box, bool binary, ProgressCallback callback,
                           void* user);
    // A new GcodeModel owned by the caller, or null. Defined in the scene library, which
    // owns the preview model (scene/ModelLoaderGcode.cpp).
    static GcodeModel* loadGcode(const std::string& path, ProgressCallback callback, void* user,
                                 int* statMode);
};
