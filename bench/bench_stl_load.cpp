// Loads a binary STL (the file named, or a generated sphere of 1,000,000 triangles) into a
// welded Mesh with normals and box through ModelLoader, times admesh on the same file, and
// loads an ASCII STL of the same model. The load and admesh each run a few times in turn and
// the fastest of each counts, so that a moment of load on the machine skews neither.
//
//   bench_stl_load [FILE]
#include "BenchUtil.h"

#include "geometry/ModelFileIo.h"
#include "geometry/ModelLoader.h"
#include "interface/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kPi = 3.14159265358979323846;
constexpr int kRuns = 3;

// A UV sphere of radius 100 mm: 1000 segments, 500 inner rings and two poles make
// 2 * 1000 * 500 = 1,000,000 triangles whose shared corners are bit-identical.
bool writeSphere(const std::string& path) {
    const int segments = 1000;
    const int rings = 500;
    const float radius = 100.0f;
    std::vector<Vec3> grid(static_cast<size_t>(segments) * rings);
    for (int r = 0; r < rings; ++r) {
        const double theta = kPi * (r + 1) / (rings + 1);
        for (int s = 0; s < segments; ++s) {
            const double phi = 2.0 * kPi * s / segments;
            grid[r * segments + s] = Vec3(float(radius * std::sin(theta) * std::cos(phi)),
                                          float(radius * std::sin(theta) * std::sin(phi)),
                                          float(radius * std::cos(theta)));
        }
    }
    const auto at = [&](int r, int s) { return grid[r * segments + (s % segments)]; };
    const Vec3 north(0, 0, radius);
    const Vec3 south(0, 0, -radius);

    ModelOutput out;
    if (!out.open(path))
        return false;
    char header[80] = "bench sphere";
    const uint32_t count = 2u * segments * rings;
    out.write(header, sizeof header);
    out.write(&count, sizeof count);
    const auto facet = [&out](const Vec3& a, const Vec3& b, const Vec3& c) {
        Vec3 n = Vec3::cross(b - a, c - a);
        n.normalize();
        const float record[12] = {n.x, n.y, n.z, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
        out.write(record, sizeof record);
        out.write("\0\0", 2);
    };
    for (int s = 0; s < segments; ++s) {
        facet(north, at(0, s), at(0, s + 1));
        for (int r = 0; r + 1 < rings; ++r) {
            facet(at(r, s), at(r + 1, s), at(r + 1, s + 1));
            facet(at(r, s), at(r + 1, s + 1), at(r, s + 1));
        }
        facet(south, at(rings - 1, s + 1), at(rings - 1, s));
    }
    return out.close();
}

double fileMiB(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_size / kMiB : 0.0;
}

// Wall time of "admesh FILE" with its output dropped; negative when it cannot run.
double timeAdmesh(const std::string& path) {
    bench::Stopwatch watch;
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execlp("admesh", "admesh", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1.0;
    return watch.seconds();
}

QSharedPointer<Mesh> timedLoad(const std::string& path, double& seconds) {
    bench::Stopwatch watch;
    QSharedPointer<Mesh> mesh = ModelLoader::load(path, nullptr, nullptr);
    seconds = watch.seconds();
    return mesh;
}

} // namespace

int main(int argc, char** argv) {
    bench::InputFile input;
    if (!bench::prepareInput(argc, argv, "bench_stl_load_sphere.stl", writeSphere, input))
        return 1;
    const std::string& binaryPath = input.path;

    QSharedPointer<Mesh> mesh;
    double loadSeconds = HUGE_VAL;
    double admeshSeconds = HUGE_VAL;
    for (int run = 0; run < kRuns; ++run) {
        mesh.reset();
        double seconds = 0;
        mesh = timedLoad(binaryPath, seconds);
        if (!mesh) {
            std::fprintf(stderr, "cannot load %s\n", binaryPath.c_str());
            return 1;
        }
        loadSeconds = std::min(loadSeconds, seconds);
        const double admesh = timeAdmesh(binaryPath);
        if (admesh >= 0)
            admeshSeconds = std::min(admeshSeconds, admesh);
    }
    bench::printFigure("triangles", mesh->faceCount(), "count");
    bench::printFigure("vertices", mesh->vertexCount(), "count");
    bench::printFigure("load_s", loadSeconds, "s");
    bench::printFigure("load_mb_per_s", fileMiB(binaryPath) / loadSeconds, "MB/s");
    bench::printFigure("peak_rss_mb", bench::peakRssBytes() / kMiB, "MB");

    if (admeshSeconds != HUGE_VAL) {
        bench::printFigure("admesh_s", admeshSeconds, "s");
        bench::printFigure("load_to_admesh", loadSeconds / admeshSeconds, "ratio");
    } else {
        std::fprintf(stderr, "admesh did not run; no admesh figure\n");
    }

    const std::string asciiPath = bench::tempPath("bench_stl_load_ascii.stl");
    if (ModelLoader::save(asciiPath, {MeshInstance(mesh, Matrix4())}, false, nullptr, nullptr) !=
        0) {
        std::fprintf(stderr, "cannot write %s\n", asciiPath.c_str());
        return 1;
    }
    double asciiSeconds = 0;
    const bool asciiLoaded = timedLoad(asciiPath, asciiSeconds) != nullptr;
    const double asciiMiB = fileMiB(asciiPath);
    std::remove(asciiPath.c_str());
    input.removeGenerated();
    if (!asciiLoaded) {
        std::fprintf(stderr, "cannot load %s\n", asciiPath.c_str());
        return 1;
    }
    bench::printFigure("ascii_mb", asciiMiB, "MB");
    bench::printFigure("ascii_load_s", asciiSeconds, "s");
    bench::printFigure("ascii_mb_per_s", asciiMiB / asciiSeconds, "MB/s");
    return 0;
}
