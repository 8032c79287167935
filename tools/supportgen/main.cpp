// supportgen: loads a model file, places it on the plate as the model manager's centring
// does (or lifted), generates its supports with the built-in parameters and prints its
// columns on standard output; timings and progress go to standard error.

#include "ColumnWriter.h"
#include "SupportgenOptions.h"
#include "ToolManagers.h"
#include "geometry/MeshInstance.h"
#include "geometry/ModelLoader.h"
#include "geometry/StdoutRedirect.h"
#include "scene/FaceModel.h"
#include "scene/ModelRegistry.h"
#include "scene/SupportNode.h"
#include "scene/interface/ManagerFactory.h"
#include "support/SupportGenerator.h"

#include <cstdio>
#include <unistd.h>

namespace {

// Each percentage once, as the phases may report one again.
void printProgress(int percent, void* user) {
    int* last = static_cast<int*>(user);
    if (percent == *last)
        return;
    *last = percent;
    std::fprintf(stderr, "progress: %d%%\n", percent);
}

// Centred on the plate in x and y, its lowest point lift above it.
bool placeOnPlate(FaceModel& model, float lift) {
    const BoundingBox& box = model.getBoundingBox();
    const Vec3 centre = box.center();
    return model.translate(Vec3(-centre.x, -centre.y, lift - box.min.z));
}

int fail(const char* message, const std::string& detail) {
    std::fprintf(stderr, "supportgen: %s%s\n", message, detail.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    SupportgenOptions options;
    std::string error;
    if (!parseSupportgenOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "supportgen: %s\n%s", error.c_str(), supportgenUsage());
        return 2;
    }

    const ToolManagers managers(ToolManagers::Models);
    if (!managers.started())
        return fail("the scene engine could not be started", "");
    std::vector<QSharedPointer<SupportNode>> roots;
    QSharedPointer<FaceModel> model;
    int result = 0;
    {
        // The libraries' messages go to standard error: standard output carries the columns.
        const StdoutRedirect quiet(STDERR_FILENO);
        graph::MeshId* id =
            managers.models->loadModel(QString::fromStdString(options.model), nullptr, nullptr);
        model = findModel(id);
        if (!model || !placeOnPlate(*model, options.lift)) {
            result = fail("cannot load ", options.model);
        } else {
            const SupportParam param;
            SupportGenerator generator;
            int lastPercent = -1;
            if (generator.generateSupport({model}, &param, &roots, printProgress, &lastPercent) !=
                0)
                result = fail("support generation failed for ", options.model);
        }
    }
    if (result == 0 && !options.placedOut.empty()) {
        const std::vector<MeshInstance> placed{MeshInstance(model->getMesh(), model->getMatrix())};
        const StdoutRedirect quiet(STDERR_FILENO);
        if (ModelLoader::save(options.placedOut, placed, true, nullptr, nullptr) != 0)
            result = fail("cannot write ", options.placedOut);
    }
    if (result == 0) {
        const int columns = writeColumns(stdout, roots);
        std::fprintf(stderr, "columns: %d\n", columns);
    }
    return result;
}
