// Feeds arbitrary bytes to the project file reader and, when it accepts them, on into the
// model builder, as opening a project does: the placed models it makes must hold every
// column in trees that belong to them, and must free themselves whole.
#include "FuzzMeshCheck.h"
#include "geometry/ModelFileIo.h"
#include "scene/FaceModel.h"
#include "scene/ProjectFileReader.h"
#include "scene/ProjectModelBuilder.h"
#include "scene/SupportNode.h"

#include <cstdint>
#include <vector>

namespace {

void check(bool sound) {
    if (!sound)
        __builtin_trap();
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
    if (reader.read(&project) != ProjectFileReader::Result::Done)
        return 0;
    graph::ProjectModels models;
    if (!ProjectModelBuilder::build(project, &models)) {
        check(models.empty());
        return 0;
    }
    check(models.size() == project.models.size());
    std::vector<QWeakPointer<FaceModel>> made;
    for (size_t i = 0; i < models.size(); ++i) {
        const FaceModel& model = *models[i];
        (void)model.getBoundingBox();
        const size_t expected = project.models[i].nodes.size() + project.models[i].columns.size();
        check(model.supportCount() == static_cast<int>(expected));
        for (const QSharedPointer<SupportNode>& root : model.getSupports())
            check(root->getOwner() == models[i] && !root->getParent());
        std::vector<MeshInstance> segments;
        model.collectSupportSegments(&segments);
        made.push_back(models[i]);
    }
    models.clear();
    for (const QWeakPointer<FaceModel>& model : made)
        check(model.isNull());
    return 0;
}
