#include "geometry/ModelLoader.h"

#include "geometry/GcodeParser.h"
#include "geometry/PathUtil.h"
#include "scene/GcodeModel.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Mode 0 never estimates (the header's figures are used), mode 2 estimates all but ".gx"
// files, whose header already holds them, and every other mode always estimates.
bool shouldEstimate(const std::string& path, const int* statMode) {
    const int mode = statMode != nullptr ? *statMode : 1;
    if (mode == 0) {
        return false;
    }
    return mode != 2 || fileExtension(path) != "gx";
}

} // namespace

GcodeModel* ModelLoader::loadGcode(const std::string& path, ProgressCallback callback, void* user,
                                   int* statMode) {
    try {
        GcodeParser parser(path);
        std::vector<GcodePoint> points;
        if (parser.load(points, callback, user) != 0) {
            return nullptr;
        }
        auto model = std::make_unique<GcodeModel>(path);
        if (model->build(points, shouldEstimate(path, statMode), parser.headerTime(),
                         static_cast<float>(parser.headerMaterial(2)),
                         static_cast<float>(parser.headerMaterial(1))) != 0) {
            return nullptr;
        }
        return model.release();
    } catch (...) {
        std::printf("Fail To Load GCode File(%s)!\n", path.c_str());
        return nullptr;
    }
}
