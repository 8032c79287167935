#pragma once

#include "engine/SliceParam.h"
#include "engine/SlicePlanes.h"
#include "geometry/MeshInstance.h"
#include "geometry/Progress.h"
#include "printcheck/PrintAudit.h"
#include "scene/interface/Handles.h"

#include <QString>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class QImage;

namespace graph {
class ModelManager;
}

namespace engine {

class Caller;

// The base of the slicing back-ends: a model manager for exporting meshes, the request's
// progress callback and the abort flag that the wait loop polls. A back-end serves one
// request; an abort that arrives before its request starts is kept and stops it at once.
class Engine {
public:
    // How far a model's section may shrink inward and still hold some area where the programs
    // print it, mm: measured on their output, they leave out sections under about 0.7 mm across
    // (their beads are 0.4 to 0.45 mm wide).
    static constexpr float kPrintableInset = 0.35f;

    Engine();
    explicit Engine(int type);
    virtual ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Runs one request; returns a SliceResult of Slicer.
    virtual int slice(const QString& outPath, const std::vector<graph::MeshId*>& models,
                      const SliceParam* param, const QImage* thumbnail0,
                      const QImage* thumbnail1) = 0;
    // Sets the abort flag; safe from any thread. Returns 0.
    virtual int abort();
    virtual int pause();
    virtual int resume();
    virtual int type() const { return type_; }
    virtual void setUserData(void* user) { user_ = user; }
    virtual void setProgressCallback(ProgressCallback callback) { callback_ = callback; }
    virtual void createModelManager();
    virtual void setType(int type) { type_ = type; }

    bool isAborted() const { return aborted_.load(); }
    // The cause of the latest request's failure in the user's words (the log has the message
    // with the back-end's details); empty when it did not fail.
    const std::string& failure() const { return failure_; }

protected:
    void report(int percent) const {
        if (callback_)
            callback_(percent, user_);
    }
    // Polls caller until its program has ended, reporting from + span x its progress after
    // every poll; true then. The abort flag is tested before every poll: when it is set the
    // program is killed and the result is false.
    bool waitForCaller(Caller& caller, int from, int span);

    // The steps of one request that differ between the back-ends, in calling order.
    struct Request {
        std::function<void()> prepare; // exports the meshes and starts the programs
        int started = -1;              // reported after prepare, unless -1
        std::function<bool()> wait;    // false: aborted
        int waited = 0;                // reported after the wait
        std::function<void()> convert;
        std::function<void()> kill; // ends the programs after a failure
        std::function<void()> removeTempFiles;
        // A failure prints "[file, line]: " before its message when file is given, and
        // unknown for an exception that is not an Exception.
        const char* file = nullptr;
        int line = 0;
        const char* unknown = "Unknown Exception!";
    };
    // Runs request inside one guard and reports 100 when it is done; returns 0 then, 1 when
    // the wait was aborted (temporary files removed), otherwise the code of the Exception that
    // escaped (-1 for any other, and for a missing param), printed, after the programs are
    // killed and the temporary files removed. The abort flag is not cleared: a back-end
    // serves one request, and an abort that arrived before its programs started stops them.
    int runRequest(const SliceParam* param, const Request& request);

    // Where sortMeshes lists the scene's supports.
    enum class SupportLists {
        WithModels, // each model's right after it, in the list of the extruder that prints them
        Apart,      // in a list of their own per extruder
    };
    // The meshes a request hands its programs, per extruder (0 right, 1 left).
    struct ToolMeshes {
        std::vector<MeshInstance> models[2];   // the models', and their supports WithModels
        std::vector<MeshInstance> supports[2]; // the supports listed Apart
        bool prints(int tool) const { return !models[tool].empty() || !supports[tool].empty(); }
    };
    // Sorts the request's models by their extruder, with the scene's supports of each when
    // withSupports: choice 2 prints those on the right, 3 on the left, any other with their
    // model's extruder or, Apart, all on the right unless only the left prints models. Sets
    // rightUsed_ and leftUsed_ to the extruders that print, and supportsOf_ to the supports each
    // prints; throws Exception 3 naming the cause when the model manager, every model, or a
    // model's mesh or supports are missing.
    ToolMeshes sortMeshes(const std::vector<graph::MeshId*>& models, const SliceParam* param,
                          bool withSupports, SupportLists lists);
    // Makes the request's work folder (the system's temporary folder when it names none) the
    // folder of TempFileMgr, creating it when missing.
    static void useWorkDir(const SliceParam* param);
    // Removes every file of paths that exists, so that nothing from an earlier run passes for
    // this run's output; throws Exception 3 naming a file that cannot be removed.
    static void removeStale(std::initializer_list<QString> paths);
    // Saves image as BMP to *path; without an image *path is cleared. Throws Exception 3 when
    // the file cannot be written.
    static void saveThumbnail(const QImage* image, QString* path);
    // What the models promise the print: their parts with the heights up to which a bead fits,
    // each marked with the model it comes from, the highest top above the plate (or above the
    // lowest bottom, when a model reaches below the plate), the raft and the build volume; and
    // where the scene's supports that sortMeshes handed over lie, as parts of their extruder
    // that nothing is required of.
    PrintShape printShape(const std::vector<graph::MeshId*>& models, const SliceParam* param) const;
    // How far the program's raft lifts the models at the least, mm: a model's last layer ends
    // that far above its top or higher, as the program rounds the lifted model to its layers;
    // 0 when it is not known.
    virtual float raftLift(const SliceParam* param) const;
    // Where the program's last layer over its raft ends on a model whose top lies at
    // modelTop, mm; modelTop + raftLift where the program's layers are not known.
    virtual float raftTop(const SliceParam* param, float modelTop) const;
    // The top of the program's raft, mm; 0 when it is not known.
    virtual float raftSurface(const SliceParam* param) const;
    // The width of the program's beads, mm: the print check takes each move for a band of it.
    virtual float beadWidth(const SliceParam* param) const;
    // Whether the program makes supports of its own when asked for them.
    virtual bool makesSupports() const;
    // How far the program's extrusion reaches beyond the models' outline on the plate, mm,
    // and what reaches there (its skirt, pre-extrusion wall or raft) in what.
    virtual float plateMargin(const SliceParam* param, std::string* what) const;
    // Where the program cuts the layers of a print on both extruders, counted from the lowest
    // point of what it is handed.
    virtual SlicePlanes cuts(const SliceParam* param) const;
    // Moves the parts of one tool, or of both (tool -1), dz mm up: the programs lower what
    // they are handed onto the plate, and the print is judged where it is printed.
    static void moveParts(PrintShape* shape, float dz, int tool = -1);
    // Throws Exception 2 naming the cause when the models, with the raft's height and the
    // margin of plateMargin, would be printed outside the build volume.
    void checkFit(const PrintShape& shape, const SliceParam* param) const;
    // A path or text as the messages carry it, in the local 8-bit encoding.
    static std::string text(const QString& s);

    std::string failure_;
    std::atomic<bool> aborted_{false};
    std::atomic<bool> paused_{false};
    int type_ = 0;
    ProgressCallback callback_ = nullptr;
    void* user_ = nullptr;
    bool rightUsed_ = true;
    bool leftUsed_ = false;
    // The scene's supports of the request per extruder that prints them, as sortMeshes hands
    // them over: the print check finds them among the models' parts.
    std::vector<MeshInstance> supportsOf_[2];
    graph::ModelManager* models_ = nullptr;
    PrintShape shape_; // of the request's models, from its preparation
};

} // namespace engine
