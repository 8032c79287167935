// Feeds arbitrary bytes to the project file reader from memory. A read must fail cleanly or
// give records that the model builder can trust: indices within the vertices, finite floats,
// usable support dimensions and parent links that form trees.
#include "FuzzMeshCheck.h"
#include "geometry/Matrix3.h"
#include "interface/Mesh.h"
#include "scene/ProjectFileReader.h"

#include <cmath>
#include <cstdint>

namespace {

void check(bool sound) {
    if (!sound)
        __builtin_trap();
}

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every parent chain reaches a root within as many steps as there are columns.
bool formsTrees(const std::vector<projectfile::NodeRecord>& nodes) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        int at = static_cast<int>(i);
        for (size_t steps = 0; at >= 0; ++steps) {
            if (steps > nodes.size() || at >= static_cast<int>(nodes.size()))
                return false;
            at = nodes[at].parent;
        }
    }
    return true;
}

void checkModel(const projectfile::ModelRecord& model, int version,
                const projectfile::Dimensions& dims) {
    check(model.mesh != nullptr);
    const Mesh& mesh = *model.mesh;
    check(mesh.indices.size() % 3 == 0 && mesh.faceNormals.size() == mesh.indices.size());
    for (uint32_t index : mesh.indices)
        check(index < mesh.vertexCount());
    for (float c : mesh.vertices)
        check(std::isfinite(c));
    for (int i = 0; i < 16; ++i)
        check(std::isfinite(model.matrix[i]));
    check(std::isnormal(model.matrix.upperLeft().determinant()));
    if (version == projectfile::kVersion3100) {
        check(model.nodes.size() == model.supportCount && model.columns.empty());
        if (!model.nodes.empty())
            check(projectfile::usableDimensions(dims.pillarRadius, dims.tipRadius, dims.baseRadius,
                                                dims.segments));
        check(formsTrees(model.nodes));
        for (const projectfile::NodeRecord& node : model.nodes) {
            for (const Vec3& p : node.points)
                check(finite(p));
        }
    } else if (version == projectfile::kVersion3000) {
        check(model.columns.size() == model.supportCount && model.nodes.empty());
        if (!model.columns.empty()) {
            const projectfile::ColumnRecord3000& first = model.columns.front();
            check(projectfile::usableDimensions(first.r0, first.r1, first.r2, 16));
        }
        for (const projectfile::ColumnRecord3000& column : model.columns) {
            check(column.points.size() == 2 || column.points.size() == 4);
            for (const Vec3& p : column.points)
                check(finite(p));
        }
    } else {
        check(model.nodes.empty() && model.columns.empty());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ModelInput input;
    input.openMemory(reinterpret_cast<const char*>(data), size);
    ProjectFileReader reader(input, nullptr, nullptr);
    projectfile::ProjectData project;
    const ProjectFileReader::Result result = reader.read(&project);
    if (result != ProjectFileReader::Result::Done) {
        check(project.models.empty());
        return 0;
    }
    for (const projectfile::ModelRecord& model : project.models)
        checkModel(model, project.version, project.dimensions);
    return 0;
}
