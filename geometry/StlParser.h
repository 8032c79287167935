#pragma once

#include "geometry/BoundingBox.h"
#include "geometry/MeshInstance.h"
#include "geometry/ModelFileIo.h"
#include "geometry/ModelFileParser.h"
#include "geometry/Progress.h"

#include <QSharedPointer>
#include <cstdint>
#include <string>
#include <vector>

class Mesh;
class Matrix4;
class ProgressMeter;

// Squeezes everything above cutZ = box.min.z + height by height / box height.
struct ZPress {
    float cutZ;
    float factor;

    ZPress(float height, const BoundingBox& box);
    // Moves a vertex above cutZ down; true when it moved.
    bool apply(Vec3& v) const;
};

// transformVertices, then the press on every vertex.
void transformVerticesPressed(std::vector<Vec3>& out, const std::vector<float>& vertices,
                              const Matrix4& m, const ZPress& press);

// Reads ASCII and binary STL into a welded Mesh and writes lists of MeshInstance as one STL
// file in world coordinates. Results: 0 done, -1 failed (with a message on standard output).
class StlParser : public ModelFileParser {
public:
    explicit StlParser(void* user);

    // Reads the file into mesh, making a Mesh named by the path when mesh is null.
    int load(QSharedPointer<Mesh>& mesh, const std::string& path, ProgressCallback callback);
    // 0 without writing when the list is empty.
    int save(const std::string& path, const MeshInstanceList& list, bool binary,
             ProgressCallback callback);
    int savePressed(const std::string& path, const MeshInstanceList& list, float height,
                    const BoundingBox& box, bool binary, ProgressCallback callback);

    // Whether the path ends in ".stl" in any case; prints a message when not.
    static bool checkExtension(const std::string& path);
    // Binary when the size is the one that the record count in the header implies; else
    // ASCII when the file is text that starts with "solid" (after a UTF-8 byte-order mark
    // and white space, however long the line). Leaves the input at an unspecified position.
    static bool isBinary(ModelInput& input);
    // Lines starting with "facet"; -1 on a read error. Rewinds the reader.
    static int64_t countFacets(LineReader& reader);

private:
    int read(Mesh& mesh, ProgressCallback callback) override;
    int readAscii(Mesh& mesh, ProgressCallback callback);
    int readBinary(Mesh& mesh, ProgressCallback callback);
    // Empties the mesh and returns -1.
    static int fail(Mesh& mesh);
    int write(const std::string& path, const MeshInstanceList& list, const ZPress* press,
              bool binary, ProgressCallback callback);
    void writeAscii(ModelOutput& out, const MeshInstanceList& list, const ZPress* press,
                    ProgressMeter& meter);
    void writeBinary(ModelOutput& out, const MeshInstanceList& list, const ZPress* press,
                     uint32_t triangles, ProgressMeter& meter);
};
