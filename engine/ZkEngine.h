#pragma once

#include "engine/Engine.h"
#include "engine/ZkCaller.h"
#include "engine/ZkMeshFile.h"

#include <QString>
#include <vector>

namespace engine {

// The back-end of zkslicer: exports the models per extruder and the scene's supports as STL
// files, writes the request's configuration, runs the program and turns its G-code into the
// output. Before the run every file the program is to write is removed, so nothing stale can
// pass for a result; the output replaces a file already there only when it is whole. A
// program that crashed, failed or wrote no G-code fails the request. Temporary files are removed
// however the request ends.
class ZkEngine : public Engine {
public:
    ZkEngine();
    ~ZkEngine() override;

    int slice(const QString& outPath, const std::vector<graph::MeshId*>& models,
              const SliceParam* param, const QImage* thumbnail0, const QImage* thumbnail1) override;

    // The files of the latest request (for tests).
    const std::vector<ZkMeshFile>& meshFiles() const { return meshFiles_; }
    const QString& gcodePath() const { return gcodePath_; }
    const QString& confPath() const { return confPath_; }

    float raftLift(const SliceParam* param) const override;
    float raftSurface(const SliceParam* param) const override;
    float raftTop(const SliceParam* param, float modelTop) const override;
    // rududoze prints only the scene's supports.
    bool makesSupports() const override { return false; }
    float plateMargin(const SliceParam* param, std::string* what) const override;
    SlicePlanes cuts(const SliceParam* param) const override;

private:
    void prepare(const QString& outPath, const std::vector<graph::MeshId*>& models,
                 const SliceParam* param, const QImage* thumbnail0, const QImage* thumbnail1);
    void makeTempNames();
    // Saves those of the four files of meshFiles_ (each extruder's models, then the supports of
    // each) that hold meshes and clears the others' paths. Where both extruders print, the
    // faces on the program's cuts, counted from ground, are moved just above them, so that the
    // two extruders' models never both print a layer where they meet.
    void saveMeshes(const ToolMeshes& meshes, float ground, const SliceParam* param);
    bool waitCaller(int from, int span);
    void convert(const QString& outPath, const SliceParam* param);
    void removeTempFiles();

    QString thumb0Path_;
    QString thumb1Path_;
    QString gcodePath_;
    QString confPath_;
    std::vector<ZkMeshFile> meshFiles_;
    ZkCaller caller_;
};

} // namespace engine
