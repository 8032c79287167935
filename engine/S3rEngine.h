#pragma once

#include "engine/Engine.h"
#include "engine/S3rCaller.h"
#include "geometry/MeshInstance.h"

#include <QString>
#include <vector>

namespace engine {

// The back-end of the Slic3r console program: exports the models to one STL file when one
// extruder prints, or to an AMF document with a volume per extruder when both do, writes the
// per-run configuration, runs the program and turns its G-code into the output. Supports of
// the scene go with the extruder the support choice names (2 right, 3 left), otherwise with
// their model's. Before the run every file the program is to write is removed, so nothing
// stale can pass for a result; the output replaces a file already there only when it is
// whole. Where both extruders print, the faces that lie on the program's cuts are moved just
// above them, so that the two extruders' models never both print a layer where they meet. A
// program that crashed, failed or wrote no move fails the request. Temporary files are
// removed however the request ends.
class S3rEngine : public Engine {
public:
    S3rEngine();
    ~S3rEngine() override;

    int slice(const QString& outPath, const std::vector<graph::MeshId*>& models,
              const SliceParam* param, const QImage* thumb0, const QImage* thumb1) override;

    // The files and extruders of the latest request (for tests).
    const QString& modelPath() const { return m_modelPath; }
    const QString& gcodePath() const { return m_gcodePath; }
    bool rightUsed() const { return rightUsed_; }
    bool leftUsed() const { return leftUsed_; }

    float raftLift(const SliceParam* param) const override;
    float raftSurface(const SliceParam* param) const override;
    float beadWidth(const SliceParam* param) const override;
    float raftTop(const SliceParam* param, float modelTop) const override;
    float plateMargin(const SliceParam* param, std::string* what) const override;
    SlicePlanes cuts(const SliceParam* param) const override;

private:
    void prepare(const QString& outPath, const std::vector<graph::MeshId*>& models,
                 const SliceParam* param, const QImage* thumb0, const QImage* thumb1);
    void makeTempNames();
    // The STL file of one extruder's models, or the AMF document of both, whose faces are
    // moved off the program's cuts counted from ground.
    void saveStl(const std::vector<graph::MeshId*>& models, const std::vector<MeshInstance>& right,
                 const std::vector<MeshInstance>& left, float ground, const SliceParam* param);
    bool waitCaller(int from, int span);
    void convert(const QString& outPath, const SliceParam* param);
    void removeTempFiles();

    QString m_stlPath;
    QString m_amfPath;
    QString m_modelPath;
    QString m_gcodePath;
    QString m_smallThumbPath;
    QString m_bigThumbPath;
    S3rCaller m_caller;
};

} // namespace engine
