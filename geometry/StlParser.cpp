/*
 * Loads binary and ASCII STL files into an indexed Mesh and writes mesh instances back in either
 * form. On loading, the content decides the format, a VertexWelder turns loose corners into shared
 * vertices and indices, and the face normals are computed from the result instead of being taken
 * from the file. On saving, both writers draw their triangles from one traversal that moves
 * vertices to world coordinates and can squeeze those above a height. A failed read goes through
 * fail(), so no partly filled mesh is left behind.
 */
#include "geometry/StlParser.h"

#include "geometry/Log.h"
#include "geometry/Mesh.h"
#include "geometry/MeshArrays.h"
#include "geometry/PathUtil.h"
#include "geometry/ProgressMeter.h"
#include "geometry/TextUtil.h"
#include "geometry/VertexWelder.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>

// The triangle count and the coordinates are copied between file and memory without swapping
// bytes, so a build for a big-endian host has to stop here.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "binary STL is read and written as host floats");

namespace {

const char kAsciiName[] = "Quenbrisol_EXPORT_STL";
// An 80-byte free-form header and the 32-bit triangle count at offset 80.
constexpr uint64_t kHeaderSize = 84;
// Twelve bytes of normal, 36 bytes for three corners and a two-byte attribute field.
constexpr uint64_t kRecordSize = 50;
constexpr size_t kRecordsPerChunk = 4096;
// How much of the start of a file tells text from binary.
constexpr size_t kSniffSize = 512;

using namespace modelfile;

// The sizes must agree as well, so a longer token that merely begins with the keyword is not
// accepted.
bool isWord(std::string_view token, std::string_view keyword) {
    return token.size() == keyword.size() && startsWithKeyword(token, keyword);
}

// Calls visit(p0, p1, p2, normal) for every face of every instance with a mesh, in world
// coordinates, the normal being normalised (p1 - p0) x (p2 - p1).
template <typename Visit>
void forEachWorldTriangle(const MeshInstanceList& list, const ZPress* press, Visit visit) {
    // One buffer serves all instances; the references passed to visit are valid only during that
    // call.
    std::vector<Vec3> world;
    for (const MeshInstance& instance : list) {
        if (!instance.mesh)
            continue;
        const Mesh& mesh = *instance.mesh;
        if (press)
            transformVerticesPressed(world, mesh.vertices, instance.matrix, *press);
        else
            transformVertices(world, mesh.vertices, instance.matrix);
        // Leftover indices that do not make a full triangle are ignored. Adding 2 to f, instead of
        // subtracting from the size, keeps an empty index array from wrapping around.
        for (size_t f = 0; f + 2 < mesh.indices.size(); f += 3) {
            const Vec3& p0 = world[mesh.indices[f]];
            const Vec3& p1 = world[mesh.indices[f + 1]];
            const Vec3& p2 = world[mesh.indices[f + 2]];
            // Taken after the transform and the press, so it fits the written shape. Corners
            // (0,0,0), (1,0,0), (0,1,0) give (1,0,0) x (-1,1,0) = (0,0,1): counter-clockwise
            // corners face the viewer.
            Vec3 n = Vec3::cross(p1 - p0, p2 - p1);
            n.normalize();
            visit(p0, p1, p2, n);
        }
    }
}

// Text that starts, after an optional UTF-8 byte-order mark and white space, with the word
// solid and holds no control characters but white space. A binary file has zero bytes in
// its header padding, its count or its first records, almost without fail.
bool looksLikeAsciiStl(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    // Compared as unsigned, so bytes from 0x80 up, as in UTF-8 names, count as text and not as
    // negative values below 0x20.
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 && !isSpace(c))
            return false;
    }
    size_t first = 0;
    while (first < text.size() && isSpace(text[first]))
        ++first;
    return startsWithKeyword(text.substr(first), "SOLID");
}

// Where a start that reads as an ASCII STL holds a control byte (a NUL, say), which makes it
// look binary; -1 when the start does not read as text or holds none.
int64_t controlByteInText(ModelInput& input) {
    // Only the sniffed start is searched, since a control byte further on does not affect how
    // isBinary() judges the text. Moves the read position, so a caller that wants to go on reading
    // must seek again.
    char start[kSniffSize];
    if (!input.seek(0))
        return -1;
    std::string_view text(start, input.read(start, sizeof start));
    size_t at = 0;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) >= 0x20 || text[at] == '\t' ||
                                text[at] == '\n' || text[at] == '\r'))
        ++at;
    if (at == text.size() || !looksLikeAsciiStl(text.substr(0, at)))
        return -1;
    // A binary header may start with "solid" too, padded with NULs; text goes on past the
    // header's 84 bytes or reaches a facet before its control byte.
    std::string lower(text.substr(0, at));
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A header "solid part" followed by NULs stops at offset 10 without a facet and stays binary,
    // while a NUL at offset 300 of readable text is reported.
    if (at < kHeaderSize && lower.find("facet") == std::string::npos)
        return -1;
    return static_cast<int64_t>(at);
}

} // namespace

// Vertices up to height above the bottom of the box keep their place and the rest is scaled
// towards the cut. For a box from z = 0 to 10 and a height of 2, cutZ is 2 and factor 0.2, so the
// top moves to (10 - 2) * 0.2 + 2 = 3.6.
ZPress::ZPress(float height, const BoundingBox& box) : cutZ(box.min.z + height), factor(1.0f) {
    const float boxHeight = box.max.z - box.min.z;
    // A flat box presses nothing rather than sending vertices to infinity.
    if (boxHeight > 0.0f)
        factor = height / boxHeight;
}

bool ZPress::apply(Vec3& v) const {
    // Written as a negation so that a NaN height also leaves the vertex unchanged.
    if (!(v.z > cutZ))
        return false;
    v.z = (v.z - cutZ) * factor + cutZ;
    return true;
}

void transformVerticesPressed(std::vector<Vec3>& out, const std::vector<float>& vertices,
                              const Matrix4& m, const ZPress& press) {
    // The press works on transformed vertices, so the box it was built from must be in world
    // coordinates too.
    transformVertices(out, vertices, m);
    for (Vec3& v : out)
        press.apply(v);
}

StlParser::StlParser(void* user) : ModelFileParser(user) {}

bool StlParser::checkExtension(const std::string& path) {
    if (fileExtension(path) == "stl")
        return true;
    std::printf("File (%s) Is Not STL!\n", path.c_str());
    return false;
}

int StlParser::load(QSharedPointer<Mesh>& mesh, const std::string& path,
                    ProgressCallback callback) {
    // Checked before anything else, so a wrong extension leaves the caller's pointer and mesh as
    // they were.
    if (!checkExtension(path))
        return -1;
    if (!mesh)
        mesh = QSharedPointer<Mesh>::create(path);
    const auto start = std::chrono::steady_clock::now();
    int result = -1;
    // openFile() comes first because the reading step works on input_, which it sets up.
    if (openFile(path)) {
        result = readAndClose(*mesh, callback);
    } else {
        printLog(__FILE__, __LINE__, "Cannot Open STL File (%s): %s!\n", path.c_str(),
                 input_.error().c_str());
        fail(*mesh);
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    // This summary is also printed when opening or reading failed.
    std::printf("Vertex Count: %u\n", mesh->vertexCount());
    std::printf("Triangle Count: %u\n", static_cast<uint32_t>(mesh->faceNormals.size() / 3));
    std::printf("Open STL File Time: %d\n", static_cast<int>(elapsed.count()));
    return result;
}

// Returns -1 so that an error path can clear the mesh and leave in one statement.
int StlParser::fail(Mesh& mesh) {
    mesh.clear();
    return -1;
}

int StlParser::read(Mesh& mesh, ProgressCallback callback) {
    mesh.clear();
    const bool binary = isBinary(input_);
    // isBinary() answers true when it cannot seek, so its answer counts only once the input is
    // known not to have failed.
    if (input_.failed()) {
        printLog(__FILE__, __LINE__, "Read Error In STL File (%s): %s!\n", source_.c_str(),
                 input_.error().c_str());
        return fail(mesh);
    }
    return binary ? readBinary(mesh, callback) : readAscii(mesh, callback);
}

// An exact match of count and size settles it even if the header starts with "solid": 12 triangles
// need 84 + 50 * 12 = 684 bytes. The product is 64-bit, so a huge count cannot wrap into a false
// match. Otherwise the start of the file is judged as text.
bool StlParser::isBinary(ModelInput& input) {
    uint32_t count = 0;
    if (input.size() >= kHeaderSize && input.seek(80) &&
        input.read(&count, sizeof count) == sizeof count &&
        kHeaderSize + kRecordSize * count == input.size())
        return true;
    char start[kSniffSize];
    if (!input.seek(0))
        return true;
    const std::string_view text(start, input.read(start, sizeof start));
    return !looksLikeAsciiStl(text);
}

// The first of two passes; its count sizes the buffers and the progress total. The keyword has to
// open the trimmed line, so "endfacet" is not counted.
int64_t StlParser::countFacets(LineReader& reader) {
    if (!reader.rewind())
        return -1;
    int64_t count = 0;
    std::string_view line;
    LineReader::Status status;
    while ((status = reader.next(line)) != LineReader::Status::End) {
        if (status == LineReader::Status::Error)
            return -1;
        if (status == LineReader::Status::Line && startsWithKeyword(trimmed(line), "FACET"))
            ++count;
    }
    // The second pass reads from the start again, so a failed rewind is as bad as a read error.
    return reader.rewind() ? count : -1;
}

int StlParser::readAscii(Mesh& mesh, ProgressCallback callback) {
    LineReader reader(input_, LineReader::kNoLimit);
    const int64_t facets = countFacets(reader);
    if (facets < 0) {
        printLog(__FILE__, __LINE__, "Read Error In STL File (%s): %s!\n", source_.c_str(),
                 input_.error().c_str());
        return fail(mesh);
    }
    if (facets == 0) {
        printLog(__FILE__, __LINE__, "No Faces In STL File (%s): The Solid Is Empty!\n",
                 source_.c_str());
        return fail(mesh);
    }
    VertexWelder welder(mesh.vertices, mesh.indices);
    // Half as many vertices as facets is the estimate for a closed mesh; the 64 covers small ones.
    welder.reserve(static_cast<size_t>(facets / 2 + 64));
    mesh.indices.reserve(static_cast<size_t>(3 * facets));
    // Called after reserve(), when data() already points to the full buffer and before indices are
    // written into it.
    adviseHugePages(mesh.indices.data(), static_cast<size_t>(3 * facets) * sizeof(uint32_t));
    // The unit is a vertex line, three to a facet, matching the advance() for each corner read.
    ProgressMeter meter(callback, user_, static_cast<uint64_t>(3 * facets));

    // Corners gather per facet, so a facet with a missing or extra vertex line cannot shift
    // the corners of every facet after it.
    Vec3 corners[3];
    // Stays between 0 and 2 between lines, which keeps the index into corners in range.
    int pending = 0;
    uint32_t dropped = 0;
    uint64_t lineNumber = 0;
    std::string_view line;
    for (LineReader::Status status; (status = reader.next(line)) != LineReader::Status::End;) {
        ++lineNumber;
        if (status == LineReader::Status::Error) {
            printLog(__FILE__, __LINE__, "Read Error In STL File (%s): %s!\n", source_.c_str(),
                     input_.error().c_str());
            return fail(mesh);
        }
        const std::string_view text = trimmed(line);
        if (startsWithKeyword(text, "FACET")) {
            // Leftover corners are discarded and counted here. A facet with four vertex lines
            // yields one triangle from the first three and leaves one corner over.
            dropped += pending != 0;
            pending = 0;
            continue;
        }
        size_t pos = 0;
        std::string_view parts[4];
        int count = 0;
        while (count < 4 && !(parts[count] = nextToken(text, pos)).empty())
            ++count;
        // A vertex line needs its keyword and three numbers; shorter lines such as "outer loop"
        // are passed over.
        if (count < 4)
            continue;
        if (isWord(parts[0], "ENDSOLID"))
            break;
        if (!isWord(parts[0], "VERTEX"))
            continue;
        corners[pending++] = Vec3(parseFloat(parts[1]), parseFloat(parts[2]), parseFloat(parts[3]));
        meter.advance();
        if (pending == 3) {
            pending = 0;
            // The corners came from several lines, hence "Before Line" in the message.
            if (!welder.addTriangle(corners)) {
                printLog(__FILE__, __LINE__,
                         "Coordinate Not Finite Or Out Of Range Before Line %llu "
                         "Of STL File (%s)!\n",
                         static_cast<unsigned long long>(lineNumber), source_.c_str());
                return fail(mesh);
            }
        }
    }
    // The last facet has no following facet line to account for its leftovers.
    dropped += pending != 0;
    if (dropped > 0)
        printLog(__FILE__, __LINE__, "Skipped %u Facet(s) Without Three Vertices In (%s)!\n",
                 dropped, source_.c_str());
    // Facet lines were counted, yet none may have gathered three usable vertex lines.
    if (mesh.indices.empty()) {
        printLog(__FILE__, __LINE__, "No Faces In STL File (%s)!\n", source_.c_str());
        return fail(mesh);
    }
    computeFaceNormals(mesh.faceNormals, mesh.vertices, mesh.indices);
    meter.finish();
    return 0;
}

int StlParser::readBinary(Mesh& mesh, ProgressCallback callback) {
    // A text file with a stray control byte is taken for binary and fails as one; the
    // message then names what is really wrong.
    const auto failBinary = [this, &mesh] {
        // True means that the message is printed and the mesh cleared. The check moves the read
        // position, so it is called only on paths that return afterwards.
        const int64_t at = controlByteInText(input_);
        if (at < 0)
            return false;
        printLog(__FILE__, __LINE__,
                 "ASCII STL File (%s) Holds A Control Byte (A NUL Or Other) At Offset %lld!\n",
                 source_.c_str(), static_cast<long long>(at));
        fail(mesh);
        return true;
    };
    uint32_t count = 0;
    // Success leaves the input at byte 84, where the first record begins and the chunk loop
    // carries on without another seek.
    if (input_.size() < kHeaderSize || !input_.seek(80) ||
        input_.read(&count, sizeof count) != sizeof count) {
        if (failBinary())
            return -1;
        printLog(__FILE__, __LINE__, "STL File (%s) Is Too Short: %llu Bytes!\n", source_.c_str(),
                 static_cast<unsigned long long>(input_.size()));
        return fail(mesh);
    }
    if (count == 0) {
        if (failBinary())
            return -1;
        printLog(__FILE__, __LINE__, "No Faces In STL File (%s)!\n", source_.c_str());
        return fail(mesh);
    }
    // The count is only trusted as far as the file can hold it.
    const uint64_t room = (input_.size() - kHeaderSize) / kRecordSize;
    // A file of 1084 bytes has room for (1084 - 84) / 50 = 20 triangles, so a count of 21 is
    // refused before memory is reserved for it. Bytes beyond the declared records are ignored.
    if (count > room) {
        if (failBinary())
            return -1;
        printLog(__FILE__, __LINE__,
                 "STL File (%s) Is Truncated: %u Triangles Declared, Room For %llu!\n",
                 source_.c_str(), count, static_cast<unsigned long long>(room));
        return fail(mesh);
    }
    VertexWelder welder(mesh.vertices, mesh.indices);
    // A closed mesh has about half as many vertices as faces.
    welder.reserve(count / 2 + 64);
    // Widened before multiplying, because three times a large 32-bit count would overflow.
    mesh.indices.reserve(3 * static_cast<size_t>(count));
    adviseHugePages(mesh.indices.data(), 3 * static_cast<size_t>(count) * sizeof(uint32_t));
    ProgressMeter meter(callback, user_, count);

    // Small files get a buffer of their own size. With 10000 triangles the loop reads 4096, 4096
    // and 1808 records.
    const size_t chunkRecords = std::min<size_t>(kRecordsPerChunk, count);
    std::vector<char> chunk(chunkRecords * kRecordSize);
    // Nine packed floats for each triangle. A 50-byte stride does not keep floats aligned, so they
    // are copied out and not read in place.
    std::vector<float> corners(9 * chunkRecords);
    for (uint32_t done = 0; done < count;) {
        const size_t records = std::min<size_t>(chunkRecords, count - done);
        if (input_.read(chunk.data(), records * kRecordSize) != records * kRecordSize) {
            printLog(__FILE__, __LINE__, "Read Error In STL File (%s) At Triangle %u: %s!\n",
                     source_.c_str(), done, input_.error().c_str());
            return fail(mesh);
        }
        // The three corners follow the record's normal.
        for (size_t r = 0; r < records; ++r)
            std::memcpy(&corners[9 * r], chunk.data() + r * kRecordSize + 12, 9 * sizeof(float));
        // A chunk is accepted or refused as a whole, so the message can give only its range,
        // counted from one: 4097 to 8192 for the second full chunk.
        if (!welder.addTriangles(corners.data(), records)) {
            printLog(__FILE__, __LINE__,
                     "Coordinate Not Finite Or Out Of Range In Triangles %u To %u "
                     "Of STL File (%s)!\n",
                     done + 1, done + static_cast<uint32_t>(records), source_.c_str());
            return fail(mesh);
        }
        done += static_cast<uint32_t>(records);
        // Record by record, so every whole percent is still reported.
        for (size_t r = 0; r < records; ++r)
            meter.advance();
    }
    computeFaceNormals(mesh.faceNormals, mesh.vertices, mesh.indices);
    meter.finish();
    return 0;
}

int StlParser::save(const std::string& path, const MeshInstanceList& list, bool binary,
                    ProgressCallback callback) {
    return write(path, list, nullptr, binary, callback);
}

int StlParser::savePressed(const std::string& path, const MeshInstanceList& list, float height,
                           const BoundingBox& box, bool binary, ProgressCallback callback) {
    const ZPress press(height, box);
    return write(path, list, &press, binary, callback);
}

int StlParser::write(const std::string& path, const MeshInstanceList& list, const ZPress* press,
                     bool binary, ProgressCallback callback) {
    // An empty list counts as success and creates no file, whatever the path.
    if (list.empty())
        return 0;
    if (!checkExtension(path))
        return -1;
    uint64_t triangles = 0;
    for (const MeshInstance& instance : list) {
        if (instance.mesh)
            triangles += instance.mesh->faceCount();
    }
    // Only the binary form stores a count, in 32 bits. The test comes before the output is opened.
    if (binary && triangles > UINT32_MAX) {
        printLog(__FILE__, __LINE__, "Too Many Triangles (%llu) For Binary STL (%s)!\n",
                 static_cast<unsigned long long>(triangles), path.c_str());
        return -1;
    }
    ModelOutput out;
    if (!out.open(path)) {
        printLog(__FILE__, __LINE__, "Cannot Create STL File (%s): %s!\n", path.c_str(),
                 out.error().c_str());
        return -1;
    }
    ProgressMeter meter(callback, user_, triangles);
    if (binary)
        writeBinary(out, list, press, static_cast<uint32_t>(triangles), meter);
    else
        writeAscii(out, list, press, meter);
    // The writers return nothing, so the result of close() decides whether the save succeeded; 100
    // percent is reported only after it.
    if (!out.close()) {
        printLog(__FILE__, __LINE__, "Fail To Write STL File (%s): %s!\n", path.c_str(),
                 out.error().c_str());
        return -1;
    }
    meter.finish();
    return 0;
}

void StlParser::writeAscii(ModelOutput& out, const MeshInstanceList& list, const ZPress* press,
                           ProgressMeter& meter) {
    out.write("solid ");
    out.write(kAsciiName);
    out.write("\r\n");
    forEachWorldTriangle(list, press,
                         [&](const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& n) {
                             out.write("  facet normal ");
                             out.writeTriple(n.x, n.y, n.z);
                             out.write("    outer loop\r\n");
                             for (const Vec3* p : {&p0, &p1, &p2}) {
                                 out.write("      vertex ");
                                 out.writeTriple(p->x, p->y, p->z);
                             }
                             out.write("    endloop\r\n  endfacet\r\n");
                             meter.advance();
                         });
    out.write("endsolid ");
    out.write(kAsciiName);
    out.write("\r\n");
}

void StlParser::writeBinary(ModelOutput& out, const MeshInstanceList& list, const ZPress* press,
                            uint32_t triangles, ProgressMeter& meter) {
    // Zero-filled, so a short title is padded with NULs; a longer one is cut at 80 bytes.
    char header[80] = {};
    const std::string title =
        std::string(press ? "quenbrisol stl export:" : "quenbrisol stl export: %1") +
        timestampString();
    std::memcpy(header, title.data(), std::min(title.size(), sizeof header));
    out.write(header, sizeof header);
    // The count precedes the records, so it must equal the number visited below; both the sum in
    // write() and the traversal skip instances without a mesh.
    out.write(&triangles, sizeof triangles);
    forEachWorldTriangle(list, press,
                         [&](const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& n) {
                             // The twelve floats fill 48 of the 50 bytes, and the attribute field
                             // stays zero.
                             char record[kRecordSize] = {};
                             const float xyz[12] = {n.x,  n.y,  n.z,  p0.x, p0.y, p0.z,
                                                    p1.x, p1.y, p1.z, p2.x, p2.y, p2.z};
                             std::memcpy(record, xyz, sizeof xyz);
                             out.write(record, sizeof record);
                             meter.advance();
                         });
}
