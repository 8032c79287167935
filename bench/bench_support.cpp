// Generates supports with the built-in parameters and prints the time of each phase (slice,
// layout, path planning) and the total, for the model file named or for three generated
// scenes: a sphere of 50,000 triangles and one of 1,000,000 on the plate, and a wide plate
// on a post whose underside takes about 3,000 contact points. Without a file it also plans
// 3,000 contact points scattered over 60 mm of height, where every pairing distance
// differs, and plans the flat undersides of plates 200, 400 and 800 mm wide (contacts and
// planning time), where the time should grow about as the number of contacts; --plates
// measures only these, --plate SIDE only the plate SIDE mm wide (for profiling).
//
// With --hash it also prints a hash of every point of every column planned, so that a change
// meant to leave the plans as they were can be checked on every scene.
//
//   bench_support [--hash] [--plates | --plate SIDE | FILE]
#include "BenchMesh.h"
#include "BenchUtil.h"

#include "geometry/Mesh.h"
#include "geometry/ModelLoader.h"
#include "geometry/StdoutRedirect.h"
#include "scene/FaceModel.h"
#include "scene/SupportNode.h"
#include "scene/SupportSolid.h"
#include "scene/interface/SupportParam.h"
#include "support/PathPlanner.h"
#include "support/SupportGenerator.h"
#include "support/SupportSliceData.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using bench::addFace;
using bench::addVertex;

void addBox(Mesh& m, const Vec3& lo, const Vec3& hi) {
    uint32_t v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = addVertex(m, (i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& s : sides) {
        addFace(m, v[s[0]], v[s[1]], v[s[2]]);
        addFace(m, v[s[0]], v[s[2]], v[s[3]]);
    }
}

// A side x side mm plate 30 mm up on a 10 mm post.
QSharedPointer<Mesh> plateOnPost(float side = 190.0f) {
    auto mesh = QSharedPointer<Mesh>::create("bench plate");
    const float half = 0.5f * side;
    addBox(*mesh, Vec3(-5, -5, 0), Vec3(5, 5, 30));
    addBox(*mesh, Vec3(-half, -half, 30), Vec3(half, half, 32));
    mesh->updateBoundingBox();
    return mesh;
}

// Calls visit with every column of the trees, depth first from the roots in their order.
template <class Visit>
void forEachColumn(const std::vector<QSharedPointer<SupportNode>>& roots, Visit visit) {
    std::vector<QSharedPointer<SupportNode>> pending(roots.rbegin(), roots.rend());
    while (!pending.empty()) {
        const QSharedPointer<SupportNode> node = pending.back();
        pending.pop_back();
        visit(*node);
        const auto& children = node->getChildren();
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

int countColumns(const std::vector<QSharedPointer<SupportNode>>& roots, int* contacts) {
    int count = 0;
    forEachColumn(roots, [&](const SupportNode& node) {
        ++count;
        *contacts += node.isTopOnModel() ? 1 : 0;
    });
    return count;
}

bool printHashes = false;

// A running hash over 64-bit words.
void mix(uint64_t& h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
}

// A hash of the columns' points, in the order of a depth-first walk from the roots.
uint64_t hashColumns(const std::vector<QSharedPointer<SupportNode>>& roots) {
    uint64_t h = 0;
    forEachColumn(roots, [&h](const SupportNode& node) {
        mix(h, node.getPoints().size());
        for (const Vec3& p : node.getPoints()) {
            uint32_t bits[3];
            std::memcpy(&bits[0], &p.x, 4);
            std::memcpy(&bits[1], &p.y, 4);
            std::memcpy(&bits[2], &p.z, 4);
            for (uint32_t b : bits)
                mix(h, b);
        }
    });
    return h;
}

uint64_t hashPaths(const std::vector<PathNodePtr>& roots) {
    uint64_t h = 0;
    std::vector<PathNodePtr> pending(roots.rbegin(), roots.rend());
    while (!pending.empty()) {
        const PathNodePtr node = pending.back();
        pending.pop_back();
        mix(h, node->points.size());
        for (const PathPoint& p : node->points) {
            mix(h, static_cast<uint64_t>(p.x));
            mix(h, static_cast<uint64_t>(p.y));
            mix(h, static_cast<uint64_t>(p.layer));
        }
        for (const PathNodePtr& child : {node->secondChild(), node->firstChild()}) {
            if (child)
                pending.push_back(child);
        }
    }
    return h;
}

void printHash(const std::string& name, uint64_t hash) {
    if (printHashes)
        std::printf("%s: %016llx hash\n", name.c_str(), static_cast<unsigned long long>(hash));
}

// Generates the supports of the mesh placed on the plate and prints the figures under the
// prefix; false when generation fails.
bool measure(const std::string& prefix, const QSharedPointer<Mesh>& mesh,
             bool planningOnly = false) {
    const auto model = QSharedPointer<FaceModel>::create(mesh);
    const BoundingBox& box = model->getBoundingBox();
    model->translate(Vec3(-box.center().x, -box.center().y, -box.min.z));
    const SupportParam param;
    SupportGenerator generator;
    std::vector<QSharedPointer<SupportNode>> roots;
    int result = 0;
    double total = 0.0;
    {
        const StdoutRedirect quiet(bench::discardedOutput());
        const bench::Stopwatch watch;
        result = generator.generateSupport({model}, &param, &roots, nullptr, nullptr);
        total = watch.seconds();
    }
    SupportSliceData::instance().clear();
    if (result != 0 || generator.phaseTimes().size() != 3) {
        std::fprintf(stderr, "bench_support: generation failed for %s\n", prefix.c_str());
        return false;
    }
    const char* names[] = {"slice_s", "layout_s", "plan_s"};
    int contacts = 0;
    const int columns = countColumns(roots, &contacts);
    printHash(prefix + "plan_hash", hashColumns(roots));
    if (planningOnly) {
        bench::printFigure(prefix + "contacts", contacts, "count");
        bench::printFigure(prefix + "plan_s", generator.phaseTimes()[2].seconds, "s");
        return true;
    }
    bench::printFigure(prefix + "triangles", mesh->faceCount(), "count");
    for (int i = 0; i < 3; ++i)
        bench::printFigure(prefix + names[i], generator.phaseTimes()[i].seconds, "s");
    bench::printFigure(prefix + "total_s", total, "s");
    bench::printFigure(prefix + "columns", columns, "count");
    bench::printFigure(prefix + "contacts", contacts, "count");
    // What the slicing programs get of the trees.
    std::vector<MeshInstance> solids;
    const bench::Stopwatch solidWatch;
    appendSupportSolids(roots, &solids);
    bench::printFigure(prefix + "solids_s", solidWatch.seconds(), "s");
    return true;
}

// Plans contact points at random places and heights over an empty plate.
void measureScatteredPlanning(int count) {
    std::mt19937 random(1);
    std::uniform_int_distribution<int64_t> xy(-90000, 90000);
    std::uniform_int_distribution<int> layer(10, 300);
    std::vector<SupportPath> contacts(count);
    for (SupportPath& c : contacts) {
        c.points.push_back(PathPoint(xy(random), xy(random), layer(random)));
        c.direction = Vec3(0, 0, -1);
    }
    SupportSliceData::instance().clear();
    PathPlanner planner;
    planner.setParam(SupportParam());
    std::vector<PathNodePtr> roots;
    const bench::Stopwatch watch;
    planner.run(contacts, roots, nullptr, nullptr, 20, 95);
    bench::printFigure("scatter_contacts", count, "count");
    bench::printFigure("scatter_plan_s", watch.seconds(), "s");
    printHash("scatter_plan_hash", hashPaths(roots));
}

// Planning under ever larger flat overhangs.
bool measurePlates(const std::vector<int>& sides = {200, 400, 800}) {
    for (const int side : sides) {
        const std::string prefix = "plate_" + std::to_string(side) + "mm_";
        if (!measure(prefix, plateOnPost(static_cast<float>(side)), true))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--hash") {
        printHashes = true;
        --argc;
        ++argv;
    }
    if (argc > 1 && std::string(argv[1]) == "--plates")
        return measurePlates() ? 0 : 1;
    if (argc > 2 && std::string(argv[1]) == "--plate")
        return measurePlates({std::atoi(argv[2])}) ? 0 : 1;
    if (argc > 1) {
        QSharedPointer<Mesh> mesh;
        {
            const StdoutRedirect quiet(bench::discardedOutput());
            mesh = ModelLoader::load(argv[1], nullptr, nullptr);
        }
        if (!mesh) {
            std::fprintf(stderr, "bench_support: cannot load %s\n", argv[1]);
            return 1;
        }
        return measure("", mesh) ? 0 : 1;
    }
    // 2 x 200 x 125 and 2 x 1000 x 500 triangles.
    const bool ok = measure("sphere_50k_", bench::uvSphere(30.0, 200, 125)) &&
                    measure("sphere_1m_", bench::uvSphere(60.0, 1000, 500)) &&
                    measure("plate_", plateOnPost());
    if (ok)
        measureScatteredPlanning(3000);
    return ok && measurePlates() ? 0 : 1;
}
