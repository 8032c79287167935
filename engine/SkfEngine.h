#pragma once

#include "engine/Engine.h"
#include "engine/SkfCaller.h"
#include "engine/SkfConverter.h"

#include <QString>
#include <vector>

namespace engine {

// The back-end of Skeinforge, which slices one mesh for one extruder per run: a plate on one
// extruder is one program; a plate on both is three running side by side (right, left, and
// the raft under all models), whose G-code the converter merges layer by layer. Each program
// lays its models onto the plate; the merge lifts them back to where they lie over the lowest
// of both, on the layers of the lower, and faces on the programs' cuts are moved just above
// them, so that a model resting on the other extruder's starts on the layer above. Every file a
// program is to write is removed before the run, so nothing stale passes for a result; the
// output replaces a file already there only when it is whole. A program that crashed,
// failed or wrote nothing fails the request.
// Temporary files are removed however the request ends.
class SkfEngine : public Engine {
public:
    SkfEngine();
    ~SkfEngine() override;

    int slice(const QString& outPath, const std::vector<graph::MeshId*>& models,
              const SliceParam* param, const QImage* thumbnail0, const QImage* thumbnail1) override;

    // The files of the latest request (for tests).
    const QString& rightStl() const { return rightStl_; }
    const QString& leftStl() const { return leftStl_; }
    const QString& raftStl() const { return raftStl_; }
    bool raftUsed() const { return raftUsed_; }
    bool rightUsed() const { return rightUsed_; }
    bool leftUsed() const { return leftUsed_; }

    // The raft's height depends on the latest request's programs: a plate on both extruders
    // takes it from the raft program.
    float raftLift(const SliceParam* param) const override;
    float raftSurface(const SliceParam* param) const override;
    float raftTop(const SliceParam* param, float modelTop) const override;
    float plateMargin(const SliceParam* param, std::string* what) const override;
    SlicePlanes cuts(const SliceParam* param) const override;

private:
    void prepare(const QString& outPath, const std::vector<graph::MeshId*>& models,
                 const SliceParam* param, const QImage* thumbnail0, const QImage* thumbnail1);
    void makeTempNames();
    void saveMeshes(const std::vector<graph::MeshId*>& models,
                    const std::vector<MeshInstance>& right, const std::vector<MeshInstance>& left,
                    const SliceParam* param);
    bool waitCallers(int from, int span);
    void convert(const QString& outPath, const SliceParam* param);
    void killAll();
    void removeTempFiles();

    bool raftUsed_ = false;
    SkfCaller rightCaller_;
    SkfCaller leftCaller_;
    SkfCaller raftCaller_;
    SkfConverter converter_;
    QString rightStl_, leftStl_, raftStl_;
    QString rightGcode_, leftGcode_, raftGcode_;
    QString thumb0Path_, thumb1Path_;
    QString bodyPath_;
};

} // namespace engine
