// G-code preview: reading and building the preview of a large file, its memory per segment,
// and (with a display) the time to draw a range of layers holding 200,000 segments: the first
// frame, which builds the layers' buffers, the frames after it, and frames without buffers.
//
//   bench_gcode_preview [FILE]   without FILE a 100 MB G-code file is generated and removed
#include "BenchUtil.h"
#include "geometry/OffscreenView.h"
#include "scene/GcodeModel.h"
#include "scene/interface/ManagerFactory.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <QApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr long kGeneratedBytes = 100L * 1024 * 1024;
constexpr long long kFrameSegments = 200000;
constexpr int kFrames = 7;

// Writes layers of a round part 80 mm across, 0.2 mm apart: three perimeters of 360 moves,
// then a wavy infill of 1 mm moves, with a retraction and a travel between them, until the
// file holds kGeneratedBytes.
class GcodeWriter {
public:
    explicit GcodeWriter(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {}
    ~GcodeWriter() {
        if (file_)
            std::fclose(file_);
    }
    bool ok() const { return file_ != nullptr; }

    void writeAll() {
        put("G28\nG92 E0\nG1 X0 Y0 Z0.2 F3000\n");
        for (int layer = 1; written_ < kGeneratedBytes; ++layer)
            writeLayer(0.2f * layer);
    }

private:
    void put(const char* text) { written_ += std::fprintf(file_, "%s", text); }

    void travel(float x, float y) {
        written_ += std::fprintf(file_, "G1 E%.5f F2400\n", e_ - 1.0);
        written_ += std::fprintf(file_, "G0 X%.3f Y%.3f F9000\n", x, y);
        written_ += std::fprintf(file_, "G1 E%.5f F2400\n", e_);
    }

    void extrude(float x, float y) {
        e_ += std::hypot(x - x_, y - y_) * 0.0333;
        x_ = x;
        y_ = y;
        written_ += std::fprintf(file_, "G1 X%.3f Y%.3f E%.5f\n", x, y, e_);
    }

    void writeLayer(float z) {
        written_ += std::fprintf(file_, "G1 Z%.3f F1200\nG1 F1800\n", z);
        for (int loop = 0; loop < 3; ++loop) {
            const float r = 40.0f - 0.4f * loop;
            travel(r, 0);
            x_ = r;
            y_ = 0;
            for (int k = 1; k <= 360; ++k) {
                const float a = k * 3.14159265f / 180.0f;
                extrude(r * std::cos(a), r * std::sin(a));
            }
        }
        const float phase = z * 5.0f;
        for (float y = -34.0f; y <= 34.0f; y += 2.0f) {
            const float half = std::sqrt(38.0f * 38.0f - y * y);
            travel(-half, y);
            x_ = -half;
            y_ = y;
            for (float x = -half + 1.0f; x <= half; x += 1.0f)
                extrude(x, y + 0.6f * std::sin(x * 0.5f + phase));
        }
    }

    std::FILE* file_;
    long written_ = 0;
    double e_ = 0.0;
    float x_ = 0.0f;
    float y_ = 0.0f;
};

// Clears and looks at the part from above and in front, lit like the scene.
void beginFrame(int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, double(width) / height, 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, -140, 110, 0, 0, 5, 0, 0, 1);
    glEnable(GL_LIGHT0);
}

// The smallest layer count whose layers hold at least the wanted segments.
int layersHolding(const GcodeModel& model, long long segments) {
    int n = 0;
    while (n < model.layerCount() && model.segmentCount(n) < segments)
        ++n;
    return n;
}

struct FrameTimes {
    double first = -1.0; // builds what later frames draw from
    double median = -1.0;
};

// The times of frames drawing the first layers that hold kFrameSegments segments: the first
// one and the median of the frames after it; -1 without an OpenGL framebuffer.
FrameTimes frameMilliseconds(GcodeModel& model) {
    const QSize size(800, 600);
    OffscreenView view(size);
    if (!view.isValid())
        return {};
    view.makeCurrent();
    model.setCurrentLayer(layersHolding(model, kFrameSegments));
    bench::Stopwatch first;
    beginFrame(size.width(), size.height());
    model.draw();
    glFinish();
    FrameTimes result;
    result.first = first.seconds() * 1000.0;
    std::vector<double> times;
    for (int i = 0; i < kFrames; ++i) {
        bench::Stopwatch watch;
        beginFrame(size.width(), size.height());
        model.draw();
        glFinish();
        times.push_back(watch.seconds() * 1000.0);
    }
    std::sort(times.begin(), times.end());
    result.median = times[times.size() / 2];
    // The buffers belong to this view's context.
    model.setCacheBudget(0);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    bench::InputFile input;
    if (!bench::prepareInput(argc, argv, "bench_gcode_preview.gcode", bench::writeWith<GcodeWriter>,
                             input))
        return 1;
    const std::string& path = input.path;

    graph::ManagerFactory factory;
    graph::ModelManager* manager = factory.createModelManager();
    const long rssBefore = bench::currentRssBytes();
    bench::Stopwatch watch;
    graph::GcodeId* id = manager->loadGcode(QString::fromLocal8Bit(path.c_str()), nullptr, nullptr);
    const double buildSeconds = watch.seconds();
    std::unique_ptr<GcodeModel> model = graph::takeGcodeModel(id);
    const long rssAfter = bench::currentRssBytes();
    manager->releaseGcodeId(id);
    factory.destroyModelManager(manager);
    input.removeGenerated();
    if (!model) {
        std::fprintf(stderr, "cannot load %s\n", path.c_str());
        return 1;
    }
    const long long segments = model->segmentCount(-1);
    bench::printFigure("build_s", buildSeconds, "s");
    bench::printFigure("segments", double(segments), "count");
    bench::printFigure("bytes_per_segment", double(rssAfter - rssBefore) / double(segments),
                       "bytes");

    if (std::getenv("DISPLAY")) {
        bench::matchRendererThreadsToAffinity();
        QApplication app(argc, argv);
        const FrameTimes cached = frameMilliseconds(*model);
        if (cached.median < 0.0) {
            std::fprintf(stderr, "no OpenGL framebuffer\n");
            return 1;
        }
        bench::printFigure("first_frame_ms", cached.first, "ms");
        bench::printFigure("frame_ms", cached.median, "ms");
        // Every frame building its geometry, as when the camera moves.
        model->setCacheBudget(0);
        bench::printFigure("uncached_frame_ms", frameMilliseconds(*model).median, "ms");
    }
    return 0;
}
