#pragma once

#include "geometry/Matrix4.h"
#include "geometry/Progress.h"
#include "geometry/Vec3.h"

#include <QSharedPointer>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Mesh;

// The layout of a project file (".dvx"): a 68-byte header, a table of one record per model,
// in version 3100 the support dimensions, then for each model its vertices, its indices and
// its support records. Little-endian, packed, no checksum.
namespace projectfile {

constexpr int kVersion3100 = 3100;
constexpr int kVersion3000 = 3000;
constexpr int kVersion2000 = 2000;

constexpr size_t kHeaderSize = 68;
constexpr size_t kHeaderTextSize = 64;
constexpr size_t kModelNameSize = 16;
constexpr size_t kModelRecordSize = 96;
constexpr size_t kModelRecordSize2000 = 88;
constexpr size_t kDimensionsSize = 16;
constexpr size_t kNodeRecordHead = 10;
constexpr size_t kColumnRecordSize3000 = 68;
// Mesh data moves in chunks of this many vertices or indices.
constexpr uint32_t kChunk = 500;

// The bounds a file's support dimensions must keep to be built into templates.
constexpr int kMinSegments = 3;
constexpr int kMaxSegments = 256;
constexpr float kMaxRadius = 1000.0f;

// The version named by a header text (read up to its first NUL); 0 for none.
int detectVersion(const char* text, size_t size);
// Whether these dimensions can make support templates.
bool usableDimensions(float pillarRadius, float tipRadius, float baseRadius, int64_t segments);

// Reports whole percents of a running position, each at most once and in rising order; the
// final 100 comes only from done(), so intermediate reports stop at 99.
class ProgressMeter {
public:
    ProgressMeter(ProgressCallback callback, void* user, double total);
    void at(uint64_t position);
    void done();

private:
    ProgressCallback callback_;
    void* user_;
    double total_;
    int last_ = -1;
};

// A support column of version 3100: its place in the model's pre-order list of columns.
struct NodeRecord {
    bool topOnModel = false;
    bool bottomFlag = false;
    int32_t parent = -1;
    std::vector<Vec3> points;
};

// A support column of version 3000: one independent column from the upper end A to the
// lower end B, and the two or four points it is built from.
struct ColumnRecord3000 {
    float r0, r1, r2;
    Vec3 a, da, b, db;
    float l1, l2;
    std::vector<Vec3> points;
};

// One model as the file holds it, with its mesh read and checked: indices within the
// vertices, finite floats, an invertible matrix, parent links that form trees.
struct ModelRecord {
    std::string name;
    Matrix4 matrix;
    bool leftExtruder = false;
    uint32_t supportCount = 0;
    QSharedPointer<Mesh> mesh;
    std::vector<NodeRecord> nodes;
    std::vector<ColumnRecord3000> columns;
};

struct Dimensions {
    uint32_t segments = 16;
    float pillarRadius = 1.0f;
    float tipRadius = 1.0f;
    float baseRadius = 1.0f;
};

struct ProjectData {
    int version = 0;
    Dimensions dimensions;
    std::vector<ModelRecord> models;
};

} // namespace projectfile
