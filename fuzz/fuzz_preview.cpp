// Feeds arbitrary bytes through the G-code reader into the preview model, as the preview's
// loader does, and walks what the builder made: a preview either fails or holds layers of
// finite thickness and segments, and counts that add up.
#include "FuzzMeshCheck.h"
#include "geometry/GcodeParser.h"
#include "geometry/ModelFileIo.h"
#include "scene/GcodeModel.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The last byte picks the kind of file and whether the preview estimates the time.
    const uint8_t pick = size > 0 ? data[size - 1] : 0;
    const std::string path = (pick & 1) != 0 ? "memory.gx" : "memory.gcode";
    ModelInput input;
    input.openMemory(reinterpret_cast<const char*>(data), size);
    GcodeParser parser(path);
    std::vector<GcodePoint> points;
    if (parser.load(input, points, nullptr, nullptr) != 0)
        return 0;
    GcodeModel model(path);
    if (model.build(points, (pick & 2) != 0, parser.headerTime(),
                    static_cast<float>(parser.headerMaterial(2)),
                    static_cast<float>(parser.headerMaterial(1))) != 0) {
        fuzzCheck(model.layerCount() == 0, "a failed build leaves no layer");
        return 0;
    }
    long long segments = 0;
    for (const GcodeLayer& layer : model.layers()) {
        // A layer's height is its thickness: the step from the layer below.
        fuzzCheck(std::isfinite(layer.height()) && layer.height() >= 0.0f, "finite layer height");
        fuzzCheck(layer.visibleCount() >= 0 && layer.visibleCount() <= layer.segmentCount(),
                  "visible count within the segments");
        for (const GcodeSegment& segment : layer.segments())
            fuzzCheck(finiteVec(segment.start) && finiteVec(segment.end) &&
                          std::isfinite(segment.width),
                      "finite segments");
        segments += layer.segmentCount();
    }
    fuzzCheck(model.segmentCount(-1) == segments, "segment count adds up");
    // Absurd but finite coordinates may take for ever; never a time that is no number.
    fuzzCheck(!std::isnan(model.printTime()) && model.printTime() >= 0.0f, "print time a number");
    fuzzCheck(!std::isnan(model.material(1)) && !std::isnan(model.material(2)),
              "material a number");
    for (int n : {0, model.layerCount() / 2, model.layerCount()}) {
        model.setCurrentLayer(n);
        fuzzCheck(model.currentLayer() == n, "current layer as set");
    }
    return 0;
}
