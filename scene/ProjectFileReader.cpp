/*
 * Reads a project file front to back in one pass into ProjectData, checking counts and numbers on
 * the way. read() takes the header, the whole model table, the support dimensions in version 3100,
 * and then each model's mesh and supports. The table comes before any mesh, so readModelRecord
 * leaves the vertex and index counts in counts_ for readMesh. position_ follows the bytes
 * consumed. A failed check throws CorruptFile through corrupt(), which read() turns into
 * Result::Corrupt and a text in error_.
 */
#include "scene/ProjectFileReader.h"

#include "geometry/Matrix3.h"
#include "geometry/Mesh.h"
#include "geometry/MeshArrays.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "project files are little-endian and read without swapping");

using namespace projectfile;

namespace {

struct CorruptFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void corrupt(const std::string& what) {
    throw CorruptFile(what);
}

// Copied with memcpy because fields need not be aligned in the byte buffer: a node record has its
// point count at offset 6.
uint32_t u32At(const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

float f32At(const unsigned char* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

Vec3 vecAt(const unsigned char* p) {
    return {f32At(p), f32At(p + 4), f32At(p + 8)};
}

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool allFinite(const float* values, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (!std::isfinite(values[i]))
            return false;
    }
    return true;
}

// The first parent link that closes a loop, or -1. Each node is walked up once: a walk that
// meets a node of its own path has found a loop, one that meets a finished node or a root
// has not.
int findCycle(const std::vector<NodeRecord>& nodes) {
    enum : unsigned char { Unseen, OnPath, Finished };
    std::vector<unsigned char> mark(nodes.size(), Unseen);
    std::vector<int> path;
    for (size_t start = 0; start < nodes.size(); ++start) {
        path.clear();
        int i = static_cast<int>(start);
        // parent indexes mark unchecked here, so readNodes tests each link's range first. For
        // parents {-1, 0, 3, 2} the walks from 0 and 1 finish; the one from 2 marks 2 and 3 and
        // comes back to 2, still OnPath, so 2 is returned.
        while (i >= 0 && mark[i] == Unseen) {
            mark[i] = OnPath;
            path.push_back(i);
            i = nodes[i].parent;
        }
        if (i >= 0 && mark[i] == OnPath)
            return i;
        for (int j : path)
            mark[j] = Finished;
    }
    return -1;
}

// The two or four points of a version 3000 column.
std::vector<Vec3> columnPoints(const ColumnRecord3000& c) {
    const auto unit = [](const Vec3& d) {
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // A zero direction is returned as it is, which later puts the inner point on its end.
        return length > 0.0f ? Vec3{d.x / length, d.y / length, d.z / length} : d;
    };
    // An upper end lower than twice r0 gets a straight drop to z = 0, and b, the directions and
    // the lengths are ignored: r0 = 1 and a.z = 1.5 give two points, at z 1.5 and 0.
    if (c.a.z - 2.0f * c.r0 < -0.001f)
        return {c.a, Vec3{c.a.x, c.a.y, 0.0f}};
    const Vec3 da = unit(c.da);
    const Vec3 db = unit(c.db);
    float upper = c.l1;
    // The lower part takes l2 only when the lower end is at z 0.001 or below; higher up it takes
    // l1, as the upper part does.
    float lower = c.b.z <= 0.001f ? c.l2 : c.l1;
    const float h = c.a.z - c.b.z;
    const float s = upper + lower;
    // Without the s > 0 test two parts of length 0 would be scaled by h / 0.
    if (h - s < -0.001f && s > 0.0f) {
        // Both parts shrink in proportion until their sum is the height between the ends: upper 3,
        // lower 5 and h 4 give 1.5 and 2.5.
        upper = upper * h / s;
        lower = lower * h / s;
    }
    return {c.a, Vec3{c.a.x - upper * da.x, c.a.y - upper * da.y, c.a.z - upper * da.z},
            Vec3{c.b.x - lower * db.x, c.b.y - lower * db.y, c.b.z - lower * db.z}, c.b};
}

} // namespace

ProjectFileReader::ProjectFileReader(ModelInput& input, ProgressCallback callback, void* user)
    : input_(input), progress_(callback, user, static_cast<double>(input.size())) {}

void ProjectFileReader::readExact(void* dst, size_t n, const char* what) {
    // An empty vector's data() may be null, so a read of nothing does not reach the input.
    if (n == 0)
        return;
    const size_t got = input_.read(dst, n);
    position_ += got;
    if (got != n)
        corrupt(std::string("Is Truncated In ") + what);
}

// Called before a resize, so a count the file has no bytes for fails here instead of asking for up
// to 2^32 entries: 10 model records of 96 bytes need 960 bytes left.
void ProjectFileReader::requireRoom(uint64_t count, uint64_t size, const char* what) {
    // count < 2^32 and size < 2^32, so the product cannot overflow.
    if (count * size > remaining())
        corrupt(std::string("Is Truncated: ") + std::to_string(count) + " " + what +
                " Declared, Room For " + std::to_string(remaining() / size));
}

ProjectFileReader::Result ProjectFileReader::read(ProjectData* data) {
    try {
        unsigned char header[kHeaderSize] = {};
        // readExact is not used here: a short file of another kind must come out as
        // UnknownVersion, so the length is only checked once the text has named a version. The
        // zero fill ends a short text.
        const size_t got = input_.read(header, kHeaderSize);
        position_ = got;
        data->version = detectVersion(reinterpret_cast<const char*>(header), kHeaderTextSize);
        if (data->version == 0)
            return Result::UnknownVersion;
        if (got != kHeaderSize)
            corrupt("Is Truncated In The Header");
        progress_.at(position_);

        const uint32_t n = u32At(header + kHeaderTextSize);
        const size_t recordSize =
            data->version == kVersion2000 ? kModelRecordSize2000 : kModelRecordSize;
        requireRoom(n, recordSize, "Models");
        data->models.resize(n);
        counts_.resize(n);
        for (uint32_t m = 0; m < n; ++m)
            readModelRecord(m, &data->models[m], data->version);
        progress_.at(position_);

        bool anySupports = false;
        for (const ModelRecord& record : data->models)
            anySupports = anySupports || record.supportCount > 0;
        if (data->version == kVersion3100) {
            unsigned char dims[kDimensionsSize];
            // The dimensions are read even when no model has supports, because the vertices start
            // behind them; they are only checked when some model has supports.
            readExact(dims, sizeof(dims), "The Support Dimensions");
            Dimensions& d = data->dimensions;
            d.segments = u32At(dims);
            d.pillarRadius = f32At(dims + 4);
            d.tipRadius = f32At(dims + 8);
            d.baseRadius = f32At(dims + 12);
            if (anySupports &&
                !usableDimensions(d.pillarRadius, d.tipRadius, d.baseRadius, d.segments))
                corrupt("Has Unusable Support Dimensions");
        }

        for (uint32_t m = 0; m < n; ++m) {
            ModelRecord& record = data->models[m];
            readMesh(&record, counts_[m].first, counts_[m].second);
            if (record.supportCount > 0) {
                if (data->version == kVersion3100)
                    readNodes(&record);
                else if (data->version == kVersion3000)
                    readColumns(&record);
                progress_.at(position_);
            }
        }
        return Result::Done;
    } catch (const CorruptFile& e) {
        error_ = e.what();
    } catch (const std::exception& e) {
        // Other failures, such as a resize that runs out of memory, end as Corrupt too.
        error_ = e.what();
    }
    // No half-read models are left to the caller; version and dimensions keep what was read.
    data->models.clear();
    return Result::Corrupt;
}

void ProjectFileReader::readModelRecord(size_t index, ModelRecord* record, int version) {
    unsigned char bytes[kModelRecordSize] = {};
    const size_t size = version == kVersion2000 ? kModelRecordSize2000 : kModelRecordSize;
    readExact(bytes, size, "The Model Table");
    // A name that fills all 16 bytes has no NUL, hence the bounded length.
    record->name.assign(reinterpret_cast<const char*>(bytes),
                        strnlen(reinterpret_cast<const char*>(bytes), kModelNameSize));
    const uint32_t vertexCount = u32At(bytes + 16);
    const uint32_t indexCount = u32At(bytes + 20);
    float* matrix = record->matrix.data();
    for (int i = 0; i < 16; ++i)
        matrix[i] = f32At(bytes + 24 + 4 * i);
    // isnormal turns away a determinant of zero, infinity or NaN, and also one so small that it is
    // subnormal.
    if (!allFinite(matrix, 16) || !std::isnormal(record->matrix.upperLeft().determinant()))
        corrupt("Has An Unusable Matrix For " + record->name);
    if (indexCount % 3 != 0)
        corrupt("Has An Index Count Not A Multiple Of 3 For " + record->name);
    // These two fields fill bytes 88 to 95, which the 88-byte record of version 2000 lacks; the
    // defaults then stand.
    if (version != kVersion2000) {
        record->leftExtruder = u32At(bytes + 88) != 0;
        record->supportCount = u32At(bytes + 92);
    }
    counts_[index] = {vertexCount, indexCount};
}

void ProjectFileReader::readMesh(ModelRecord* record, uint32_t vertexCount, uint32_t indexCount) {
    // Both arrays are held against the bytes left together, before either is sized, since each
    // could fit alone while the sum does not.
    if (uint64_t(vertexCount) * 12 + uint64_t(indexCount) * 4 > remaining())
        corrupt("Is Truncated: " + std::to_string(vertexCount) + " Vertices And " +
                std::to_string(indexCount) + " Indices Declared For " + record->name +
                ", Room For " + std::to_string(remaining()) + " Bytes");
    record->mesh = QSharedPointer<Mesh>(new Mesh(record->name));
    Mesh& mesh = *record->mesh;
    mesh.vertices.resize(3 * static_cast<size_t>(vertexCount));
    // The extra pass after the full chunks takes the remainder: 1200 vertices go as 500, 500 and
    // 200, while 1000 go as 500, 500 and an empty pass that readExact returns from at once.
    for (uint32_t done = 0, chunk = 0; chunk <= vertexCount / kChunk; ++chunk) {
        const uint32_t count = std::min(kChunk, vertexCount - done);
        readExact(mesh.vertices.data() + 3 * static_cast<size_t>(done), 12 * size_t(count),
                  "The Vertices");
        done += count;
        progress_.at(position_);
    }
    if (!allFinite(mesh.vertices.data(), mesh.vertices.size()))
        corrupt("Has A Vertex That Is Not A Number In " + record->name);
    mesh.indices.resize(indexCount);
    for (uint32_t done = 0, chunk = 0; chunk <= indexCount / kChunk; ++chunk) {
        const uint32_t count = std::min(kChunk, indexCount - done);
        readExact(mesh.indices.data() + done, 4 * size_t(count), "The Indices");
        done += count;
        progress_.at(position_);
    }
    // This has to come before computeFaceNormals, which is given the indices to look up vertices.
    for (uint32_t i = 0; i < indexCount; ++i) {
        if (mesh.indices[i] >= vertexCount)
            corrupt("Has Vertex Index " + std::to_string(mesh.indices[i]) + " Of " +
                    std::to_string(vertexCount) + " Vertices In " + record->name);
    }
    computeFaceNormals(mesh.faceNormals, mesh.vertices, mesh.indices);
    mesh.updateBoundingBox();
}

void ProjectFileReader::readNodes(ModelRecord* record) {
    const uint32_t count = record->supportCount;
    // This covers only the fixed 10-byte heads, since each column brings its own number of points;
    // those are checked as they come.
    requireRoom(count, kNodeRecordHead, "Support Columns");
    record->nodes.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        unsigned char head[kNodeRecordHead];
        readExact(head, sizeof(head), "The Support Columns");
        NodeRecord& node = record->nodes[i];
        node.topOnModel = head[0] != 0;
        node.bottomFlag = head[1] != 0;
        int32_t parent;
        std::memcpy(&parent, head + 2, 4);
        // -1 marks a root. Without the cast to int64_t it would be compared as 4294967295 and
        // every root refused. Loops longer than a column naming itself are left to findCycle.
        if (parent < -1 || parent >= static_cast<int64_t>(count) ||
            parent == static_cast<int32_t>(i))
            corrupt("Has Support Column " + std::to_string(i) + " With Parent " +
                    std::to_string(parent) + " Of " + std::to_string(count) + " In " +
                    record->name);
        node.parent = parent;
        const uint32_t points = u32At(head + 6);
        requireRoom(points, 12, "Column Points");
        node.points.resize(points);
        static_assert(sizeof(Vec3) == 12, "points are read as three packed floats");
        readExact(node.points.data(), 12 * size_t(points), "The Support Columns");
        for (const Vec3& p : node.points) {
            if (!finite(p))
                corrupt("Has A Column Point That Is Not A Number In " + record->name);
        }
    }
    // A parent may stand later in the list than its child, so the loop search waits until all
    // links are read and in range.
    const int loop = findCycle(record->nodes);
    if (loop >= 0)
        corrupt("Has Support Columns Whose Parents Form A Loop At Column " + std::to_string(loop) +
                " In " + record->name);
}

void ProjectFileReader::readColumns(ModelRecord* record) {
    const uint32_t count = record->supportCount;
    requireRoom(count, kColumnRecordSize3000, "Support Columns");
    record->columns.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        unsigned char b[kColumnRecordSize3000];
        readExact(b, sizeof(b), "The Support Columns");
        float values[17];
        std::memcpy(values, b, sizeof(values));
        if (!allFinite(values, 17))
            corrupt("Has A Column Value That Is Not A Number In " + record->name);
        ColumnRecord3000& c = record->columns[i];
        c.r0 = f32At(b);
        c.a = vecAt(b + 4);
        c.da = vecAt(b + 16);
        c.l1 = f32At(b + 28);
        c.r1 = f32At(b + 32);
        c.b = vecAt(b + 36);
        c.db = vecAt(b + 48);
        c.l2 = f32At(b + 60);
        c.r2 = f32At(b + 64);
        // Only the first column's radii are tested. The record has no segment count, so 16, the
        // default in Dimensions, is passed.
        if (i == 0 && !usableDimensions(c.r0, c.r1, c.r2, 16))
            corrupt("Has Unusable Support Dimensions In " + record->name);
        c.points = columnPoints(c);
        // Finite values can still overflow inside columnPoints, as when upper * h is formed before
        // the division, so the results are tested again.
        for (const Vec3& p : c.points) {
            if (!finite(p))
                corrupt("Has A Column Whose Ends Give No Usable Points In " + record->name);
        }
    }
}
