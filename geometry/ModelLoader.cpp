/*
 * Turns a path into a mesh, or a list of placed meshes into a file, through a parser object made
 * for that one call. Loading ends in a mesh with faces and a current box or in null, also when
 * something throws; saving hands back the writer's result and catches nothing.
 */
#include "geometry/ModelLoader.h"

#include "geometry/Mesh.h"
#include "geometry/ObjParser.h"
#include "geometry/PathUtil.h"
#include "geometry/StlParser.h"

#include <cstdio>

QSharedPointer<Mesh> ModelLoader::load(const std::string& path, ProgressCallback callback,
                                       void* user) {
    try {
        QSharedPointer<Mesh> mesh = QSharedPointer<Mesh>::create(path);
        const std::string suffix = fileExtension(path);
        // Stays -1 for an unsupported suffix, so that case leaves through the same null return as
        // a failed read.
        int result = -1;
        if (suffix == "stl") {
            result = StlParser(user).load(mesh, path, callback);
        } else if (suffix == "obj") {
            result = ObjParser(user).load(path, mesh, callback);
        } else {
            // An empty mesh must not pass for a loaded model.
            std::printf("ModelLoader: Unsupported File Type (%s)!\n", path.c_str());
        }
        if (result != 0 || mesh->faceCount() == 0)
            return QSharedPointer<Mesh>();
        mesh->updateBoundingBox();
        // No display lists here: a placed model draws through lists of its own, and anything
        // that draws the mesh itself gets them on first use (Mesh::getDisplayLists).
        return mesh;
    } catch (...) {
        std::printf("ModelLoader: Fail To Load File, Maybe Not Enough Memory!\n");
        return QSharedPointer<Mesh>();
    }
}

int ModelLoader::save(const std::string& path, const MeshInstanceList& list, bool binary,
                      ProgressCallback callback, void* user) {
    // Tested before the suffix, so an empty list gives 0 even for an unsupported file type.
    if (path.empty() || list.empty())
        return 0;
    const std::string suffix = fileExtension(path);
    if (suffix == "stl")
        return StlParser(user).save(path, list, binary, callback);
    if (suffix == "obj")
        return ObjParser(user).save(path, list, callback);
    std::printf("File(%s) Is Not STL/OBJ File!", path.c_str());
    return -1;
}

int ModelLoader::savePressed(const std::string& path, const MeshInstanceList& list, float height,
                             const BoundingBox& box, bool binary, ProgressCallback callback,
                             void* user) {
    if (path.empty() || list.empty())
        return 0;
    const std::string suffix = fileExtension(path);
    if (suffix == "stl")
        return StlParser(user).savePressed(path, list, height, box, binary, callback);
    // OBJ has no pressed form: it fails with -1 like an unknown suffix, but without the message.
    if (suffix != "obj")
        std::printf("File(%s) Is Not STL / OBJ File!", path.c_str());
    return -1;
}
