// Scrubbing through the G-code preview in the real window: a ".gx" file of 1,000,000 moves is
// loaded into the main window, which switches to the preview; then the layer slider steps
// through 50 layers spread evenly from the top down, each step followed by the repaint of the
// 3D view. Runs under the caller's X display (Xvfb with Mesa's software renderer), on the
// processors the caller allows.
//
//   bench_preview_scrub [FILE]   without FILE a ".gx" file is generated and removed
#include "BenchUtil.h"
#include "appcore/GraphMgr.h"
#include "appcore/TaskMgr.h"
#include "appcore/UiStateMgr.h"
#include "geometry/GxHeader.h"
#include "ui/kit/UiImages.h"
#include "ui/main/GraphicsView.h"
#include "ui/main/LoadDlgMgr.h"
#include "ui/main/MainWindow.h"
#include "ui/overlay/GlayerWgt.h"

#include <GL/gl.h>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGLWidget>
#include <QSlider>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kLayers = 250;
constexpr int kMovesPerLayer = 4000; // the move up to the layer included
constexpr int kRows = 100;
constexpr int kSteps = 50;

// Writes the header of a ".gx" file (no thumbnails) and kLayers layers, 0.2 mm apart, of an
// 80 mm square filled with zigzag rows of 2 mm extrusions: kLayers * kMovesPerLayer moves.
class GxWriter {
public:
    explicit GxWriter(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {}
    ~GxWriter() {
        if (file_)
            std::fclose(file_);
    }
    bool ok() const { return file_ != nullptr; }

    void writeAll() {
        GxHeader header;
        header.printTime = 36000;
        header.rightMaterial = 90000;
        header.flags = 1;
        const GxHeader::Bytes bytes = header.toBytes();
        std::fwrite(bytes.data(), 1, bytes.size(), file_);
        std::fprintf(file_, "G28\nG92 E0\nM108 T0\n");
        const int perRow = (kMovesPerLayer - 1) / kRows; // 39, the rest ends the last row
        for (int layer = 1; layer <= kLayers; ++layer) {
            std::fprintf(file_, "G1 X-40 Y-40 Z%.2f F3000\n", 0.2 * layer);
            int moves = 1;
            for (int row = 0; row < kRows; ++row) {
                const double y = -40.0 + row * 0.8;
                const int count = row == kRows - 1 ? kMovesPerLayer - moves : perRow;
                const double step = 78.0 / count * (row % 2 ? -1 : 1);
                double x = row % 2 ? 38.0 : -40.0;
                for (int k = 0; k < count; ++k) {
                    x += step;
                    e_ += std::abs(step) * 0.0333;
                    std::fprintf(file_, "G1 X%.3f Y%.3f E%.5f F1800\n", x, y, e_);
                }
                moves += count;
            }
        }
    }

private:
    std::FILE* file_;
    double e_ = 0.0;
};

// Processes events until done() holds; false after the time limit.
template <typename Done> bool processUntil(Done done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Repaints the view now and waits until the picture is drawn.
void repaint(MainWindow& window) {
    window.view()->viewport()->repaint();
    window.view()->glWidget()->makeCurrent();
    glFinish();
}

} // namespace

int main(int argc, char** argv) {
    bench::matchRendererThreadsToAffinity();
    bench::InputFile input;
    if (!bench::prepareInput(argc, argv, "bench_preview_scrub.gx", bench::writeWith<GxWriter>,
                             input))
        return 1;
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    initUiImages();
    int result = 0;
    {
        MainWindow window;
        window.resize(1200, 800);
        window.show();
        GlayerWgt* layers = window.overlay()->findChild<GlayerWgt*>();
        QSlider* slider = layers ? layers->findChild<QSlider*>() : nullptr;
        if (!slider) {
            std::fprintf(stderr, "the window holds no layer slider\n");
            result = 1;
        } else if (!processUntil([&] { return window.windowHandle()->isExposed(); }, 10000)) {
            std::fprintf(stderr, "the window was not shown\n");
            result = 1;
        } else {
            bench::Stopwatch load;
            LoadDlgMgr::instance()->loadFile(QString::fromLocal8Bit(input.path.c_str()));
            const bool loaded = processUntil(
                [&] {
                    return !TaskMgr::instance()->isBusy() &&
                           UiStateMgr::instance()->uiMode() == UiStateMgr::GcodePreview &&
                           slider->maximum() == GraphMgr::instance()->gcodeLayerCount() &&
                           slider->maximum() > 1;
                },
                600000);
            if (!loaded) {
                std::fprintf(stderr, "cannot load %s\n", input.path.c_str());
                result = 1;
            } else {
                bench::printFigure("load_s", load.seconds(), "s");
                const int n = slider->maximum();
                bench::printFigure("layers", n, "count");
                bench::Stopwatch first;
                repaint(window);
                bench::printFigure("first_frame_ms", first.seconds() * 1000.0, "ms");

                std::vector<double> times;
                bench::Stopwatch all;
                for (int i = 0; i < kSteps; ++i) {
                    bench::Stopwatch step;
                    slider->setValue(n - int((long long)(n - 1) * i / (kSteps - 1)));
                    repaint(window);
                    times.push_back(step.seconds() * 1000.0);
                }
                const double total = all.seconds() * 1000.0;
                std::sort(times.begin(), times.end());
                bench::printFigure("ms_per_step", total / kSteps, "ms");
                bench::printFigure("median_step_ms", times[times.size() / 2], "ms");
                bench::printFigure("max_step_ms", times.back(), "ms");
            }
        }
        // The scene's buffers belong to the view's context; the long-lived jobs are static.
        window.view()->glWidget()->makeCurrent();
        UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, nullptr);
        TaskMgr::instance()->stop();
    }
    input.removeGenerated();
    return result;
}
