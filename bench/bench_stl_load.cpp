// Loads a binary STL (the file named, or a generated sphere of 1,000,000 triangles) into a
// welded Mesh with normals and box through ModelLoader, times admesh on the same file, and
// loads an ASCII STL of the same model. The load and admesh each run a few times in turn and
// the fastest of each counts, so that a moment of load on the machine skews neither.
//
//   bench_stl_load [FILE]
#include "BenchMesh.h"
#include "BenchUtil.h"

#include "geometry/Mesh.h"
#include "geometry/ModelFileIo.h"
#include "geometry/ModelLoader.h"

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
constexpr int kRuns = 3;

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
    if (!bench::prepareInput(
            argc, argv, "bench_stl_load_sphere.stl",
            [](const std::string& path) { return bench::writeSphereStl(path, 100.0f, 0.0f); },
            input))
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
