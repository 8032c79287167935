// rududoze: the zkslicer slicing program. Reads binary or text STL meshes placed on the plate,
// has Debian's slic3r compute the toolpaths with settings taken from the libConfuse
// configuration file, and writes G-code in the printer's dialect, printing its progress as
// stage lines on standard output.
//
// Exit codes: 0 done, 2 bad command line, 3 bad configuration, 4 bad model file, 5 slic3r
// failed, 6 the output could not be written, 128 + signal when stopped by a signal.
//
// Test switches in the environment: ULM_ZK_FAULT=slow (waits ULM_ZK_SLOW_S seconds, 60 by
// default, with a stage line every second, then slices), crash (a few stage lines, then
// killed by SIGKILL, no output), silent (no standard output, output written), nooutput (the
// stage lines, exit 0, no output). ULM_ZK_SLIC3R names another slic3r program.

#include "ChildProcess.h"
#include "GcodeTranslator.h"
#include "Slic3rSetup.h"
#include "StageReporter.h"
#include "StlMesh.h"
#include "ZkOptions.h"
#include "ZkSettings.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Paths removed when a signal stops the program; fixed buffers, as the handler may not
// allocate.
constexpr int kMaxCleanup = 6;
char g_cleanup[kMaxCleanup][4096];
volatile sig_atomic_t g_cleanupCount = 0;
char g_cleanupDir[4096];

void addCleanup(const std::string& path) {
    if (g_cleanupCount < kMaxCleanup && path.size() < sizeof g_cleanup[0]) {
        std::memcpy(g_cleanup[g_cleanupCount], path.c_str(), path.size() + 1);
        g_cleanupCount = g_cleanupCount + 1;
    }
}

void removeCleanup() {
    for (int i = 0; i < g_cleanupCount; ++i) {
        unlink(g_cleanup[i]);
    }
    if (g_cleanupDir[0]) {
        rmdir(g_cleanupDir);
    }
}

extern "C" void onSignal(int sig) {
    const pid_t child = ChildProcess::running();
    if (child > 0) {
        kill(child, SIGKILL);
    }
    removeCleanup();
    _exit(128 + sig);
}

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "rududoze: %s\n", message.c_str());
    removeCleanup();
    return code;
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// slic3r knows a model file's format by the name's ending.
bool isStlName(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".stl") == 0;
}

bool processGone(const std::string& digits) {
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const pid_t pid = static_cast<pid_t>(std::atol(digits.c_str()));
    return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

// Empties and removes a work folder of ours: every file in it, whatever slic3r named it (a
// run killed while slic3r wrote leaves its temporary output). A link is removed, not followed.
void removeWorkFolder(const std::string& path) {
    std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(path.c_str()), &closedir);
    if (d) {
        while (const dirent* entry = readdir(d.get())) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                unlinkat(dirfd(d.get()), name.c_str(), 0);
            }
        }
    }
    rmdir(path.c_str());
}

// Removes the work folders and partial outputs that runs killed by SIGKILL left beside the
// output (they cannot clean up): ".rududoze-<pid>-XXXXXX" folders and ".<name>.part-<pid>"
// files, of processes that no longer run.
void removeStaleWork(const std::string& dir) {
    std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), &closedir);
    if (!d) {
        return;
    }
    while (const dirent* entry = readdir(d.get())) {
        const std::string name = entry->d_name;
        const std::string path = dir + "/" + name;
        if (name.rfind(".rududoze-", 0) == 0 && name.size() > 17) {
            if (processGone(name.substr(10, name.size() - 17))) {
                removeWorkFolder(path);
            }
        } else if (name[0] == '.') {
            const auto part = name.rfind(".part-");
            if (part != std::string::npos && processGone(name.substr(part + 6))) {
                unlink(path.c_str());
            }
        }
    }
}

const char kUsage[] = "usage: rududoze -o GCODE --config FILE --maxsize XxYxZ --material0 pla|abs\n"
                      "                --material1 pla|abs [--raft] [--preExtrude]\n"
                      "                (--model PATH --extruder 0|1 --volume model|support)...\n";

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    ZkOptions options;
    std::string error;
    if (!options.parse(args, error)) {
        std::fprintf(stderr, "rududoze: %s\n%s", error.c_str(), kUsage);
        return 2;
    }

    const char* faultEnv = std::getenv("ULM_ZK_FAULT");
    const std::string fault = faultEnv ? faultEnv : "";
    if (!fault.empty() && fault != "slow" && fault != "crash" && fault != "silent" &&
        fault != "nooutput") {
        std::fprintf(stderr, "rududoze: ignoring unknown ULM_ZK_FAULT '%s'\n", fault.c_str());
    }
    StageReporter stages(fault == "silent");

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
        sigaction(sig, &action, nullptr);
    }

    if (fault == "crash") {
        stages.reach(StageReporter::Load, "crash switch set");
        stages.reach(StageReporter::Outline, "");
        raise(SIGKILL);
    }
    if (fault == "nooutput") {
        stages.reach(StageReporter::Export, "nothing written (nooutput switch set)");
        return 0;
    }
    if (fault == "slow") {
        const char* secondsEnv = std::getenv("ULM_ZK_SLOW_S");
        const int seconds = secondsEnv ? std::atoi(secondsEnv) : 60;
        for (int left = seconds; left > 0; --left) {
            stages.reach(StageReporter::Load,
                         "slow switch set, " + std::to_string(left) + " s left", true);
            sleep(1);
        }
    }

    ZkConfigValues settings;
    if (!readZkSettings(options.config, settings, error)) {
        return fail(3, error);
    }

    // A lone model in a binary ".stl" file goes to slic3r as it is, unless facets must be
    // dropped: its triangles are read only when it has to be written again.
    const bool lone = options.meshes.size() == 1 && !options.meshes[0].support &&
                      isStlName(options.meshes[0].path);
    std::vector<std::unique_ptr<StlMesh>> meshes;
    std::vector<SliceVolume> volumes;
    for (const ZkMeshArg& arg : options.meshes) {
        stages.reach(StageReporter::Load, "'" + arg.path + "'", true);
        auto mesh = std::make_unique<StlMesh>();
        if (!(lone ? mesh->scan(arg.path, error) : mesh->load(arg.path, error))) {
            return fail(4, error);
        }
        if (mesh->dropped() > 0) {
            std::fprintf(stderr, "rududoze: dropped %zu degenerate facets of '%s'\n",
                         mesh->dropped(), arg.path.c_str());
        }
        if (mesh->facetCount() == 0) {
            std::fprintf(stderr, "rududoze: model file '%s' has no facets; skipped\n",
                         arg.path.c_str());
            continue;
        }
        if (mesh->box()[5] > options.sizeZ) {
            std::fprintf(stderr, "rududoze: model '%s' rises above the build height %d mm\n",
                         arg.path.c_str(), options.sizeZ);
        }
        volumes.push_back(SliceVolume{mesh.get(), arg.extruder, arg.support});
        meshes.push_back(std::move(mesh));
    }
    if (volumes.empty()) {
        return fail(4, "no model file has any facet to print");
    }

    GcodeDialect dialect;
    PrinterCodeJob& printer = dialect.printer;
    printer.heated[0] = printer.heated[1] = false;
    for (const SliceVolume& v : volumes) {
        printer.heated[v.extruder] = true;
    }
    const bool bothUsed = printer.heated[0] && printer.heated[1];
    const int firstExtruder = printer.heated[0] ? 0 : 1;
    // With one extruder in use, the raft goes with it; with two, the configuration decides.
    const int raftExtruder = bothUsed ? settings.raftExtruderId : firstExtruder;
    printer.temp[0] = settings.rightTemp;
    printer.temp[1] = settings.leftTemp;
    printer.platformTemp = settings.platTemp;
    printer.material[0] = options.pla[0] ? 1 : 0;
    printer.material[1] = options.pla[1] ? 1 : 0;
    // "auto" leaves the fan to slic3r's cooling, whose commands pass through.
    printer.fan = settings.fanStat == 0;

    const std::string outDir = directoryOf(options.output);
    removeStaleWork(outDir);
    std::string tempTemplate = outDir + "/.rududoze-" + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(tempTemplate.data())) {
        return fail(6, "cannot make a work folder beside '" + options.output +
                           "': " + std::strerror(errno));
    }
    const std::string workDir = tempTemplate;
    if (workDir.size() < sizeof g_cleanupDir) {
        std::memcpy(g_cleanupDir, workDir.c_str(), workDir.size() + 1);
    }
    const std::string iniPath = workDir + "/slic3r.ini";
    const std::string gcodePath = workDir + "/slic3r.gcode";
    std::string modelPath;
    addCleanup(iniPath);
    addCleanup(gcodePath);

    stages.reach(StageReporter::Slice, "preparing slic3r's input");
    const bool oneMesh = volumes.size() == 1 && !volumes[0].support;
    if (oneMesh) {
        // One extruder and one model: slic3r prints it with its tool 0.
        dialect.toolMap[0] = dialect.toolMap[1] = volumes[0].extruder;
        const ZkMeshArg& arg = options.meshes[0];
        if (meshes[0]->wasBinary() && meshes[0]->dropped() == 0 && options.meshes.size() == 1 &&
            isStlName(arg.path)) {
            modelPath = arg.path;
        } else {
            if (!meshes[0]->trianglesKept() && !meshes[0]->load(arg.path, error)) {
                return fail(4, error);
            }
            modelPath = workDir + "/model.stl";
            addCleanup(modelPath);
            if (!meshes[0]->writeBinary(modelPath, error)) {
                return fail(6, error);
            }
        }
    } else {
        modelPath = workDir + "/model.amf";
        addCleanup(modelPath);
        if (!Slic3rSetup::writeAmf(modelPath, volumes, error)) {
            return fail(6, error);
        }
    }

    Slic3rSetup setup(settings, options);
    {
        std::unique_ptr<FILE, int (*)(FILE*)> ini(std::fopen(iniPath.c_str(), "wb"), &std::fclose);
        // One model goes to slic3r's tool 0, whatever the extruder; its raft must too. On a
        // tool of its own, slic3r would retract the model's tool to change to it, and the
        // change to the same extruder would never prime that back.
        const std::string text = setup.ini(oneMesh ? 0 : raftExtruder);
        if (!ini || std::fwrite(text.data(), 1, text.size(), ini.get()) != text.size() ||
            std::fflush(ini.get()) != 0) {
            return fail(6, "cannot write '" + iniPath + "': " + std::strerror(errno));
        }
    }

    const char* slic3rEnv = std::getenv("ULM_ZK_SLIC3R");
    const std::string slic3r = slic3rEnv && *slic3rEnv ? slic3rEnv : "slic3r";
    stages.reach(StageReporter::Slice, "running slic3r");
    const int rc = ChildProcess::run(
        slic3r, setup.arguments(iniPath, gcodePath, modelPath),
        [&stages, &options, &settings](const std::string& line) {
            // slic3r's own lines go to standard error only, never to the progress channel.
            std::fprintf(stderr, "slic3r: %s\n", line.c_str());
            const int stage = StageReporter::stageOfSlic3rLine(line);
            if (stage == StageReporter::Wall) {
                stages.reach(StageReporter::Wall,
                             options.preExtrude ? std::to_string(settings.wallCount) + " loops"
                                                : "none");
            } else if (stage == StageReporter::Raft) {
                stages.reach(StageReporter::Raft, options.raft ? "3 layers" : "none");
            } else if (stage >= 0) {
                stages.reach(StageReporter::Stage(stage), "");
            }
        },
        error);
    if (rc != 0) {
        return fail(5, rc < 0 ? error : "slic3r failed with exit code " + std::to_string(rc));
    }
    stages.reach(StageReporter::Wall,
                 options.preExtrude ? std::to_string(settings.wallCount) + " loops" : "none");
    stages.reach(StageReporter::Raft, options.raft ? "3 layers" : "none");
    stages.reach(StageReporter::PreExtrude, options.preExtrude ? "wall at every layer" : "none");
    stages.reach(StageReporter::Travel, "");

    stages.reach(StageReporter::Export, "'" + options.output + "'");
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(gcodePath.c_str(), "rb"), &std::fclose);
    if (!in) {
        return fail(5, "slic3r wrote no G-code ('" + gcodePath + "')");
    }
    const std::string partPath =
        outDir + "/." + baseName(options.output) + ".part-" + std::to_string(getpid());
    addCleanup(partPath);
    {
        std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(partPath.c_str(), "wb"), &std::fclose);
        if (!out) {
            return fail(6, "cannot create '" + partPath + "': " + std::strerror(errno));
        }
        GcodeTranslator translator(dialect);
        if (!translator.translate(in.get(), out.get(), error)) {
            return fail(6, error + " ('" + options.output + "')");
        }
        // Closed, not synced to the disk: the back-end reads the file at once and removes
        // it, and the rename alone keeps a reader from ever seeing it half written.
        if (std::fclose(out.release()) != 0) {
            return fail(6, "cannot write '" + partPath + "': " + std::strerror(errno));
        }
    }
    if (std::rename(partPath.c_str(), options.output.c_str()) != 0) {
        return fail(6, "cannot rename '" + partPath + "' to '" + options.output +
                           "': " + std::strerror(errno));
    }
    removeCleanup();
    return 0;
}
