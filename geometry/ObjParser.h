#pragma once

#include "geometry/MeshInstance.h"
#include "geometry/ModelFileIo.h"
#include "geometry/ModelFileParser.h"
#include "geometry/Progress.h"

#include <QSharedPointer>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Mesh;

// Reads the vertex and face records of a Wavefront OBJ file into a Mesh and writes lists of
// MeshInstance as one OBJ file in world coordinates. Results: 0 done, -1 failed (with a
// message on standard output).
class ObjParser : public ModelFileParser {
public:
    explicit ObjParser(void* user);

    int load(const std::string& path, const QSharedPointer<Mesh>& mesh, ProgressCallback callback);
    int save(const std::string& path, const MeshInstanceList& list, ProgressCallback callback);

    // Whether the text after the last '.' is "obj" in any case; prints a message when not.
    static bool checkExtension(const std::string& path);

    struct Counts {
        uint64_t lines = 0;
        uint64_t vertices = 0;
        uint64_t triangles = 0;
    };
    // The counting pass; false on a read error. Rewinds the reader.
    static bool countElements(LineReader& reader, Counts& counts);
    // Appends the vertex of the text after "v"; false, appending nothing, when it does not
    // start with three numbers.
    static bool parseVertex(std::vector<float>& vertices, std::string_view text);

private:
    // The triangles [begin, end) of the index array of a face that refers to a vertex not
    // read yet; it is dropped at the end when that vertex never comes.
    struct ForwardFace {
        size_t begin;
        size_t end;
        int64_t maxIndex;
    };

    int read(Mesh& mesh, ProgressCallback callback) override;
    // Resolves the references of the text after "f" into zero-based indices, relative ones
    // against the vertices read so far; false when one is not a usable reference.
    static bool parseFace(std::string_view text, uint64_t vertexCount, std::vector<int64_t>& face);
    // Removes the forward faces whose largest index has no vertex; returns how many.
    static uint32_t dropForwardFaces(std::vector<uint32_t>& indices,
                                     const std::vector<ForwardFace>& faces, uint64_t vertexCount);
};
