// Feeds arbitrary bytes to the project file reader from memory, and what it accepts on into
// the model builder. A read must fail cleanly or give records that the model builder can
// trust: indices within the vertices, finite floats, usable support dimensions and parent
// links that form trees.
#include "FuzzMeshCheck.h"
#include "geometry/Matrix3.h"
#include "geometry/Mesh.h"
#include "scene/FaceModel.h"
#include "scene/ProjectFileReader.h"
#include "scene/ProjectModelBuilder.h"
#include "scene/SupportNode.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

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
    fuzzCheck(model.mesh != nullptr);
    const Mesh& mesh = *model.mesh;
    fuzzCheck(mesh.indices.size() % 3 == 0 && mesh.faceNormals.size() == mesh.indices.size());
    for (uint32_t index : mesh.indices)
        fuzzCheck(index < mesh.vertexCount());
    for (float c : mesh.vertices)
        fuzzCheck(std::isfinite(c));
    for (int i = 0; i < 16; ++i)
        fuzzCheck(std::isfinite(model.matrix[i]));
    fuzzCheck(std::isnormal(model.matrix.upperLeft().determinant()));
    if (version == projectfile::kVersion3100) {
        fuzzCheck(model.nodes.size() == model.supportCount && model.columns.empty());
        if (!model.nodes.empty())
            fuzzCheck(projectfile::usableDimensions(dims.pillarRadius, dims.tipRadius,
                                                    dims.baseRadius, dims.segments));
        fuzzCheck(formsTrees(model.nodes));
        for (const projectfile::NodeRecord& node : model.nodes) {
            for (const Vec3& p : node.points)
                fuzzCheck(finiteVec(p));
        }
    } else if (version == projectfile::kVersion3000) {
        fuzzCheck(model.columns.size() == model.supportCount && model.nodes.empty());
        if (!model.columns.empty()) {
            const projectfile::ColumnRecord3000& first = model.columns.front();
            fuzzCheck(projectfile::usableDimensions(first.r0, first.r1, first.r2, 16));
        }
        for (const projectfile::ColumnRecord3000& column : model.columns) {
            fuzzCheck(column.points.size() == 2 || column.points.size() == 4);
            for (const Vec3& p : column.points)
                fuzzCheck(finiteVec(p));
        }
    } else {
        fuzzCheck(model.nodes.empty() && model.columns.empty());
    }
}

// On into the model builder, as opening a project does: the placed models must hold every
// column in trees that belong to them, and must free themselves whole.
void checkPlacedModels(const projectfile::ProjectData& project) {
    graph::ProjectModels models;
    if (!ProjectModelBuilder::build(project, &models)) {
        fuzzCheck(models.empty(), "a failed build leaves no model");
        return;
    }
    fuzzCheck(models.size() == project.models.size(), "a placed model per record");
    std::vector<QWeakPointer<FaceModel>> made;
    for (size_t i = 0; i < models.size(); ++i) {
        const FaceModel& model = *models[i];
        (void)model.getBoundingBox();
        const size_t expected = project.models[i].nodes.size() + project.models[i].columns.size();
        fuzzCheck(model.supportCount() == static_cast<int>(expected), "every column in a tree");
        for (const QSharedPointer<SupportNode>& root : model.getSupports())
            fuzzCheck(root->getOwner() == models[i] && !root->getParent(), "roots of the model");
        std::vector<MeshInstance> segments;
        model.collectSupportSegments(&segments);
        made.push_back(models[i]);
    }
    models.clear();
    for (const QWeakPointer<FaceModel>& model : made)
        fuzzCheck(model.isNull(), "a model frees itself");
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
        fuzzCheck(project.models.empty());
        return 0;
    }
    for (const projectfile::ModelRecord& model : project.models)
        checkModel(model, project.version, project.dimensions);
    checkPlacedModels(project);
    return 0;
}
