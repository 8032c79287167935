/*
 * Converts between OBJ text and the triangle arrays of a Mesh. Reading makes two passes over one
 * LineReader: the first counts, to reserve the arrays and scale the progress, and the second fills
 * them. Faces that refer to vertices not yet read are stored provisionally and settled after the
 * last line, when the final vertex count is known; normals follow from what is left. Saving merges
 * the placed meshes into one file, all vertices first and then all faces, renumbered by a running
 * offset.
 */
#include "geometry/ObjParser.h"

#include "geometry/Log.h"
#include "geometry/Mesh.h"
#include "geometry/MeshArrays.h"
#include "geometry/ProgressMeter.h"
#include "geometry/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using namespace modelfile;

// The tail is left as it is, since nextToken() skips blanks there. An all-blank line becomes
// empty, which recordType() answers with 0.
std::string_view withoutIndent(std::string_view line) {
    size_t first = 0;
    while (first < line.size() && (line[first] == ' ' || line[first] == '\t'))
        ++first;
    return line.substr(first);
}

// The record letter of a vertex or face line ('v' or 'f', upper-cased), else 0: the line's
// first word is the letter alone, whatever follows it.
char recordType(std::string_view text) {
    // Requiring a blank in second place keeps vt and vn lines from being taken for vertices. A
    // lone v still passes and is then refused by parseVertex().
    if (text.empty() || (text.size() > 1 && !isBlank(text[1])))
        return 0;
    const char type = upper(text[0]);
    return type == 'V' || type == 'F' ? type : 0;
}

} // namespace

ObjParser::ObjParser(void* user) : ModelFileParser(user) {}

bool ObjParser::checkExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) {
        std::printf("ObjParser: Unsupport File Type!\n");
        return false;
    }
    const std::string suffix = toUpperCase(path.substr(dot + 1));
    if (suffix == "OBJ")
        return true;
    std::printf("ObjParser: Unsupport File Type (%s)!\n", suffix.c_str());
    return false;
}

int ObjParser::load(const std::string& path, const QSharedPointer<Mesh>& mesh,
                    ProgressCallback callback) {
    // Up to here, and when the file cannot be opened, the mesh keeps its old contents; read() is
    // what clears it.
    if (!checkExtension(path) || !mesh)
        return -1;
    if (!openFile(path)) {
        printLog(__FILE__, __LINE__, "Cannot Open OBJ File (%s): %s!\n", path.c_str(),
                 input_.error().c_str());
        return -1;
    }
    return readAndClose(*mesh, callback);
}

bool ObjParser::countElements(LineReader& reader, Counts& counts) {
    counts = Counts();
    if (!reader.rewind())
        return false;
    std::string_view line;
    for (LineReader::Status status; (status = reader.next(line)) != LineReader::Status::End;) {
        if (status == LineReader::Status::Error)
            return false;
        ++counts.lines;
        const std::string_view text = withoutIndent(line);
        const char type = recordType(text);
        if (type == 'V') {
            ++counts.vertices;
        } else if (type == 'F') {
            // A polygon of n corners yields n - 2 triangles, so 5 references count as 3.
            // References are not checked here, which makes the total an upper bound that is good
            // enough for reserving.
            uint64_t refs = 0;
            size_t pos = 1;
            while (!nextToken(text, pos).empty())
                ++refs;
            counts.triangles += refs >= 3 ? refs - 2 : 0;
        }
    }
    // The second pass needs the reader back at the first line.
    return reader.rewind();
}

bool ObjParser::parseVertex(std::vector<float>& vertices, std::string_view text) {
    size_t pos = 0;
    // Collects the three numbers before storing any, so a refused line adds nothing and the array
    // stays a multiple of three long. Further numbers on the line are ignored.
    float xyz[3];
    for (float& c : xyz) {
        if (!parseFloat(nextToken(text, pos), c))
            return false;
    }
    vertices.insert(vertices.end(), xyz, xyz + 3);
    return true;
}

// Turns references into zero-based indices. With 8 vertices read so far, 3 becomes 2, -1 becomes 7
// and -8 becomes 0, while -9 is unusable. Positive references past the current count are accepted
// here and judged later by dropForwardFaces(). One unusable reference discards the whole face.
bool ObjParser::parseFace(std::string_view text, uint64_t vertexCount, std::vector<int64_t>& face) {
    face.clear();
    bool usable = true;
    size_t pos = 0;
    for (std::string_view token; !(token = nextToken(text, pos)).empty();) {
        // Only the vertex part of v/vt/vn counts.
        int64_t ref = 0;
        if (!parseInt(token, ref) || ref == 0)
            usable = false;
        else if (ref > 0)
            face.push_back(ref - 1);
        else if (static_cast<uint64_t>(-(ref + 1)) < vertexCount)
            face.push_back(static_cast<int64_t>(vertexCount) + ref);
        else
            usable = false;
    }
    if (!usable)
        face.clear();
    return usable;
}

// Closes the gaps in a single pass, so the faces must come in ascending order without overlap, as
// read() appends them. With 12 indices and bad ranges 3..6 and 9..12 (ends excluded), 0..3 stays,
// 6..9 moves to 3, and 6 indices remain. The result counts faces, not the triangles of their fans.
uint32_t ObjParser::dropForwardFaces(std::vector<uint32_t>& indices,
                                     const std::vector<ForwardFace>& faces, uint64_t vertexCount) {
    uint32_t dropped = 0;
    size_t kept = 0;
    size_t next = 0;
    for (const ForwardFace& face : faces) {
        // Vertices read after the face have made its references valid, so it stays.
        if (face.maxIndex < static_cast<int64_t>(vertexCount))
            continue;
        std::copy(indices.begin() + next, indices.begin() + face.begin, indices.begin() + kept);
        kept += face.begin - next;
        next = face.end;
        ++dropped;
    }
    std::copy(indices.begin() + next, indices.end(), indices.begin() + kept);
    indices.resize(kept + (indices.size() - next));
    return dropped;
}

// Every return of -1 leaves the mesh cleared, so no half-read model gets out.
int ObjParser::read(Mesh& mesh, ProgressCallback callback) {
    mesh.clear();
    // Without a limit next() does not report TooLong, so the loops here need to handle only Line
    // and Error.
    LineReader reader(input_, LineReader::kNoLimit);
    Counts counts;
    if (!countElements(reader, counts)) {
        printLog(__FILE__, __LINE__, "Read Error In OBJ File (%s): %s!\n", source_.c_str(),
                 input_.error().c_str());
        return -1;
    }
    mesh.vertices.reserve(3 * counts.vertices);
    mesh.indices.reserve(3 * counts.triangles);
    ProgressMeter meter(callback, user_, counts.lines);

    std::vector<int64_t> face;
    std::vector<ForwardFace> forwardFaces;
    uint32_t skipped = 0;
    uint64_t lineNumber = 0;
    std::string_view line;
    for (LineReader::Status status; (status = reader.next(line)) != LineReader::Status::End;) {
        ++lineNumber;
        if (status == LineReader::Status::Error) {
            printLog(__FILE__, __LINE__, "Read Error In OBJ File (%s): %s!\n", source_.c_str(),
                     input_.error().c_str());
            mesh.clear();
            return -1;
        }
        const std::string_view text = withoutIndent(line);
        if (text.size() >= 3)
            meter.advance();
        const char type = recordType(text);
        if (type == 'V') {
            // A vertex left out would shift every later face onto the wrong corners.
            if (!parseVertex(mesh.vertices, text.substr(1))) {
                printLog(__FILE__, __LINE__,
                         "Vertex With Fewer Than Three Numbers In Line %llu "
                         "Of OBJ File (%s)!\n",
                         static_cast<unsigned long long>(lineNumber), source_.c_str());
                mesh.clear();
                return -1;
            }
            // parseFloat() reports success for overflow, inf and nan, so these have to be caught
            // here.
            if (!std::all_of(mesh.vertices.end() - 3, mesh.vertices.end(),
                             [](float c) { return std::isfinite(c); })) {
                printLog(__FILE__, __LINE__,
                         "Coordinate Not Finite In Line %llu "
                         "Of OBJ File (%s)!\n",
                         static_cast<unsigned long long>(lineNumber), source_.c_str());
                mesh.clear();
                return -1;
            }
        } else if (type == 'F') {
            // Negative references count back from the vertices read so far, not from the end of
            // the file.
            const uint64_t vertexCount = mesh.vertices.size() / 3;
            if (!parseFace(text.substr(1), vertexCount, face)) {
                ++skipped;
                continue;
            }
            if (face.size() < 3) {
                ++skipped;
                continue;
            }
            // Kept in 64 bits because the indices below are cut to 32: reference 4294967297 would
            // be stored as 0 and look valid, but its maximum still gives it away.
            const int64_t maxIndex = *std::max_element(face.begin(), face.end());
            const size_t begin = mesh.indices.size();
            // A fan keeps the whole area of a convex polygon of any size.
            for (size_t i = 1; i + 1 < face.size(); ++i) {
                // Five corners give the triangles 0 1 2, 0 2 3 and 0 3 4.
                mesh.indices.insert(mesh.indices.end(),
                                    {static_cast<uint32_t>(face[0]), static_cast<uint32_t>(face[i]),
                                     static_cast<uint32_t>(face[i + 1])});
            }
            if (maxIndex >= static_cast<int64_t>(vertexCount))
                forwardFaces.push_back({begin, mesh.indices.size(), maxIndex});
        }
    }
    skipped += dropForwardFaces(mesh.indices, forwardFaces, mesh.vertices.size() / 3);
    if (skipped > 0)
        printLog(__FILE__, __LINE__,
                 "Skipped %u Face(s) With Bad Or Fewer Than Three Vertex References "
                 "In (%s)!\n",
                 skipped, source_.c_str());
    if (mesh.indices.empty()) {
        printLog(__FILE__, __LINE__, "No Faces In OBJ File (%s)!\n", source_.c_str());
        mesh.clear();
        return -1;
    }
    // Has to wait until forward faces are dropped, since their indices would point outside the
    // vertices.
    computeFaceNormals(mesh.faceNormals, mesh.vertices, mesh.indices);
    meter.finish();
    return 0;
}

int ObjParser::save(const std::string& path, const MeshInstanceList& list,
                    ProgressCallback callback) {
    // Tested before the output is opened, so a wrong suffix touches no file.
    if (!checkExtension(path))
        return -1;
    ModelOutput out;
    if (!out.open(path)) {
        printLog(__FILE__, __LINE__, "Cannot Create OBJ File (%s): %s!\n", path.c_str(),
                 out.error().c_str());
        return -1;
    }
    // One progress step for each vertex line and each face line written below.
    uint64_t lines = 0;
    for (const MeshInstance& instance : list) {
        if (instance.mesh)
            lines += instance.mesh->vertexCount() + instance.mesh->faceCount();
    }
    ProgressMeter meter(callback, user_, lines);

    out.write("# solid Quenbrisol export OBJ\r\n\r\n# begin vertex\r\n");
    std::vector<Vec3> world;
    for (const MeshInstance& instance : list) {
        if (!instance.mesh)
            continue;
        transformVertices(world, instance.mesh->vertices, instance.matrix);
        for (const Vec3& v : world) {
            out.write("v ");
            out.writeTriple(v.x, v.y, v.z);
            meter.advance();
        }
    }
    out.write("# end vertex\r\n# begin facet\r\n");
    // OBJ numbers vertices from 1 through the whole file: if the first mesh has 8 vertices, index
    // 0 of the second is written as 9. This loop must therefore visit the same instances in the
    // same order as the vertex loop and skip the same null meshes.
    uint64_t offset = 1;
    for (const MeshInstance& instance : list) {
        if (!instance.mesh)
            continue;
        const std::vector<uint32_t>& indices = instance.mesh->indices;
        for (size_t f = 0; f + 2 < indices.size(); f += 3) {
            out.write("f ");
            for (size_t k = 0; k < 3; ++k) {
                out.writeInteger(indices[f + k] + offset);
                // Leaves the texture and normal parts of the reference empty; parseInt() stops at
                // the slash when such a file is read back.
                out.write("// ");
            }
            out.write("\r\n");
            meter.advance();
        }
        offset += instance.mesh->vertexCount();
    }
    out.write("# end facet\r\n");
    // The write calls return nothing, so a failure in any of them first shows here.
    if (!out.close()) {
        printLog(__FILE__, __LINE__, "Fail To Write OBJ File (%s): %s!\n", path.c_str(),
                 out.error().c_str());
        return -1;
    }
    meter.finish();
    return 0;
}
