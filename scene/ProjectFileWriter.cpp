/*
 * Lays a project file out front to back in one pass: a header with the model count, one fixed-size
 * record per model, one set of support dimensions, and then each model's vertices, indices and
 * support columns. The records hold the counts that tell where each block of data ends, so the
 * column order is worked out while they are written and kept for the second loop. Bytes leave
 * through put(), which moves the position that progress is reported from.
 */
#include "scene/ProjectFileWriter.h"

#include "geometry/Mesh.h"
#include "geometry/TextUtil.h"
#include "scene/FaceModel.h"
#include "scene/SupportNode.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "project files are little-endian and written without swapping");

using namespace projectfile;

namespace {

// One support column and its parent's position in the written order, -1 for a root.
struct Column {
    const SupportNode* node;
    int32_t parent;
};

// The model's columns in pre-order: each root, then its children depth first in child order.
// A column met a second time (a tree that is not one) is written once.
std::vector<Column> preOrder(const FaceModel& model) {
    std::vector<Column> order;
    std::unordered_set<const SupportNode*> seen;
    std::vector<Column> stack;
    const auto& roots = model.getSupports();
    // Pushed in reverse, so that the first root is popped first. With roots A and B, and C and D
    // under A, the order is A, C, D, B with parents -1, 0, 0, -1.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        stack.push_back({it->data(), -1});
    while (!stack.empty()) {
        const Column column = stack.back();
        stack.pop_back();
        // The number is taken only after this check, so null and repeated nodes leave no gap, and
        // a loop among the nodes ends.
        if (!column.node || !seen.insert(column.node).second)
            continue;
        const int32_t number = static_cast<int32_t>(order.size());
        order.push_back(column);
        const auto& children = column.node->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({it->data(), number});
    }
    return order;
}

void putU32(unsigned char* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

} // namespace

ProjectFileWriter::ProjectFileWriter(ProgressCallback callback, void* user)
    : callback_(callback), user_(user), progress_(callback, user, 0.0) {}

// Counts the template meshes of the supports, while write() stores only the points of a column, so
// the final position can differ from this total.
double ProjectFileWriter::projectDataSize(const std::vector<QSharedPointer<FaceModel>>& models) {
    double total = 164.0;
    std::vector<MeshInstance> segments;
    for (const QSharedPointer<FaceModel>& model : models) {
        if (const QSharedPointer<Mesh> mesh = model->getMesh())
            total += 4.0 * mesh->vertices.size() + 4.0 * mesh->indices.size();
        segments.clear();
        model->collectSupportSegments(&segments);
        for (const MeshInstance& segment : segments) {
            if (segment.mesh)
                total += 4.0 * segment.mesh->vertices.size() + 4.0 * segment.mesh->indices.size();
        }
    }
    return total;
}

void ProjectFileWriter::put(ModelOutput& output, const void* data, size_t n) {
    output.write(data, n);
    position_ += n;
}

void ProjectFileWriter::write(ModelOutput& output,
                              const std::vector<QSharedPointer<FaceModel>>& models,
                              const Dimensions& dimensions) {
    // The meter made in the constructor has a total of 0, so it is replaced once the models are
    // known.
    progress_ = ProgressMeter(callback_, user_, projectDataSize(models));
    ProgressMeter& progress = progress_;
    position_ = 0;

    unsigned char header[kHeaderSize] = {};
    const std::string text = "#Dravonteck31 Project File: " + timestampString();
    // The cut at one byte less than the field keeps a zero after the text.
    std::memcpy(header, text.data(), std::min(text.size(), kHeaderTextSize - 1));
    putU32(header + kHeaderTextSize, static_cast<uint32_t>(models.size()));
    put(output, header, sizeof(header));
    progress.at(position_);

    std::vector<std::vector<Column>> columns;
    columns.reserve(models.size());
    for (size_t m = 0; m < models.size(); ++m) {
        const FaceModel& model = *models[m];
        columns.push_back(preOrder(model));
        const Mesh* mesh = model.getMesh().data();
        unsigned char record[kModelRecordSize] = {};
        const std::string name = "Model" + std::to_string(m);
        std::memcpy(record, name.data(), std::min(name.size(), kModelNameSize - 1));
        // A model without a mesh gets zero counts. The second loop derives both counts again to
        // write the data, so the two places must stay alike.
        putU32(record + 16, mesh ? mesh->vertexCount() : 0);
        putU32(record + 20, mesh ? static_cast<uint32_t>(mesh->indices.size()) : 0);
        const Matrix4& matrix = model.getMatrix();
        for (int i = 0; i < 16; ++i) {
            // Adding zero turns -0 into +0, which is what the matrix reads back as.
            const float value = matrix[i] + 0.0f;
            std::memcpy(record + 24 + 4 * i, &value, 4);
        }
        putU32(record + 88, model.getExtruder() == FaceModel::LeftExtruder ? 1 : 0);
        putU32(record + 92, static_cast<uint32_t>(columns.back().size()));
        put(output, record, sizeof(record));
    }
    unsigned char dims[kDimensionsSize];
    putU32(dims, dimensions.segments);
    std::memcpy(dims + 4, &dimensions.pillarRadius, 4);
    std::memcpy(dims + 8, &dimensions.tipRadius, 4);
    std::memcpy(dims + 12, &dimensions.baseRadius, 4);
    put(output, dims, sizeof(dims));
    progress.at(position_);

    for (size_t m = 0; m < models.size(); ++m) {
        const Mesh* mesh = models[m]->getMesh().data();
        const uint32_t vertexCount = mesh ? mesh->vertexCount() : 0;
        const uint32_t indexCount = mesh ? static_cast<uint32_t>(mesh->indices.size()) : 0;
        // Runs vertexCount / kChunk + 1 times: 2 * kChunk + 5 vertices give two full chunks and
        // one of 5. An exact multiple, or no vertices, ends with an empty chunk that adds no bytes
        // but still reports progress.
        for (uint32_t done = 0, chunk = 0; chunk <= vertexCount / kChunk; ++chunk) {
            const uint32_t count = std::min(kChunk, vertexCount - done);
            put(output, mesh ? mesh->vertices.data() + 3 * size_t(done) : nullptr,
                12 * size_t(count));
            done += count;
            progress.at(position_);
        }
        for (uint32_t done = 0, chunk = 0; chunk <= indexCount / kChunk; ++chunk) {
            const uint32_t count = std::min(kChunk, indexCount - done);
            put(output, mesh ? mesh->indices.data() + done : nullptr, 4 * size_t(count));
            done += count;
            progress.at(position_);
        }
        for (const Column& column : columns[m]) {
            const std::vector<Vec3>& points = column.node->getPoints();
            // Packed without padding: two flag bytes, the parent at 2 and the point count at 6.
            // The numbers are therefore copied in bytewise, as their places are not aligned.
            unsigned char head[kNodeRecordHead];
            head[0] = column.node->isTopOnModel() ? 1 : 0;
            head[1] = column.node->getBottomFlag() ? 1 : 0;
            std::memcpy(head + 2, &column.parent, 4);
            putU32(head + 6, static_cast<uint32_t>(points.size()));
            put(output, head, sizeof(head));
            static_assert(sizeof(Vec3) == 12, "points are written as three packed floats");
            put(output, points.data(), 12 * points.size());
        }
    }
}
