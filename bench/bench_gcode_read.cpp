// G-code reading: the time to read a file into points and estimate its print time and
// material, and the memory this takes per move.
//
//   bench_gcode_read [FILE]   without FILE a 100 MB G-code file is generated and removed
//
// The file is read once before timing so that the figures measure the reader, not the disk.
#include "BenchUtil.h"
#include "geometry/GcodeParser.h"
#include "geometry/GcodeStats.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr long kGeneratedBytes = 100L * 1000 * 1000;

// Writes layers 0.2 mm apart of a part with two extruders: a layer comment, a lift, two
// perimeters of 240 moves (some with trailing comments), a retraction and a travel, then a
// zigzag infill; every tenth layer switches the tool and resets E.
class GcodeWriter {
public:
    explicit GcodeWriter(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {}
    ~GcodeWriter() {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    bool ok() const { return file_ != nullptr; }

    void writeAll() {
        put("; generated for the G-code reading benchmark\nM104 S210 T0\nG28\nG92 E0\n"
            "G1 X0 Y0 Z0.2 F3000\n");
        for (int layer = 1; written_ < kGeneratedBytes; ++layer) {
            writeLayer(layer);
        }
    }

private:
    void put(const char* text) { written_ += std::fprintf(file_, "%s", text); }

    void extrude(double x, double y, const char* comment) {
        e_ += std::hypot(x - x_, y - y_) * 0.0333;
        x_ = x;
        y_ = y;
        written_ += std::fprintf(file_, "G1 X%.3f Y%.3f E%.5f%s\n", x, y, e_, comment);
    }

    void travel(double x, double y) {
        written_ += std::fprintf(file_, "G1 E%.5f F2400\n", e_ - 1.0);
        written_ += std::fprintf(file_, "G0 X%.3f Y%.3f F9000\n", x, y);
        written_ += std::fprintf(file_, "G1 E%.5f F1800\n", e_);
        x_ = x;
        y_ = y;
    }

    void writeLayer(int layer) {
        written_ += std::fprintf(file_, ";LAYER:%d\nG1 Z%.2f F600\n", layer, 0.2 * layer);
        if (layer % 10 == 0) {
            tool_ = 1 - tool_;
            written_ += std::fprintf(file_, "M108 T%d\nG92 E0\n", tool_);
            e_ = 0.0;
        }
        for (int ring = 0; ring < 2; ++ring) {
            const double r = 40.0 - 0.4 * ring;
            travel(100.0 + r, 100.0);
            put(ring == 0 ? ";TYPE:WALL-OUTER\n" : ";TYPE:WALL-INNER\n");
            for (int i = 1; i <= 240; ++i) {
                const double a = i * 2.0 * M_PI / 240.0;
                extrude(100.0 + r * std::cos(a), 100.0 + r * std::sin(a),
                        i % 40 == 0 ? " ; perimeter" : "");
            }
        }
        travel(72.0, 72.0);
        put(";TYPE:FILL\nG1 F2400\n");
        for (int row = 0; row < 140; ++row) {
            const double y = 72.0 + 0.4 * row;
            extrude(row % 2 == 0 ? 128.0 : 72.0, y, "");
            extrude(row % 2 == 0 ? 128.0 : 72.0, y + 0.4, "");
        }
    }

    std::FILE* file_;
    long written_ = 0;
    double x_ = 0.0;
    double y_ = 0.0;
    double e_ = 0.0;
    int tool_ = 0;
};

// Reads the whole file once so that it sits in the page cache; its size in bytes, or -1.
long warmUp(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return -1;
    }
    std::vector<char> buffer(1 << 20);
    long total = 0;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
        total += static_cast<long>(n);
    }
    std::fclose(file);
    return total;
}

} // namespace

int main(int argc, char** argv) {
    bench::InputFile input;
    if (!bench::prepareInput(argc, argv, "bench_gcode_read.gcode", bench::writeWith<GcodeWriter>,
                             input))
        return 1;
    const std::string& path = input.path;
    const long bytes = warmUp(path);
    if (bytes < 0) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }

    const long rssBefore = bench::currentRssBytes();
    const bench::Stopwatch total;
    std::vector<GcodePoint> points;
    GcodeParser parser(path);
    const int result = parser.load(points, nullptr, nullptr);
    const double parseSeconds = total.seconds();
    const bench::Stopwatch estimating;
    const GcodeStats stats(points);
    const double estimateSeconds = estimating.seconds();
    const double seconds = total.seconds();
    const long grown = bench::peakRssBytes() - rssBefore;
    input.removeGenerated();
    if (result != 0) {
        std::fprintf(stderr, "cannot load %s\n", path.c_str());
        return 1;
    }

    const double moves = static_cast<double>(points.size());
    bench::printFigure("read_s", seconds, "s");
    bench::printFigure("parse_s", parseSeconds, "s");
    bench::printFigure("estimate_s", estimateSeconds, "s");
    bench::printFigure("mb_per_s", bytes / 1e6 / seconds, "MB/s");
    bench::printFigure("bytes_per_move", moves > 0 ? grown / moves : 0.0, "B");
    bench::printFigure("moves", moves, "count");
    bench::printFigure("print_time", stats.printTime(), "min");
    return 0;
}
