#pragma once

#include "engine/Caller.h"

#include <QString>

namespace engine {

// Runs one Skeinforge program: the interpreter with the script, the profile folder, one
// "--option" per setting that the request decides, and the STL file; turns the program's
// "progress[stage:step(:count)]" lines into a fraction by a table of stage weights.
class SkfCaller : public Caller {
public:
    SkfCaller();
    ~SkfCaller() override;

    // Starts the interpreter of param on the script for stlPath; 0 when it runs, else -1.
    int start(const QString& stlPath, const SliceParam& param) override;
    QStringList arguments(const QString& stlPath) override;
    void reset() override;
    // One output line; lines that do not begin with "progress[" are ignored.
    void parseLine(const QByteArray& line) override;

    // After the program ended, given what endReport told: whether it failed only because its
    // G-code held no layer, every model it was handed left out.
    bool laidNoLayer(const QString& report) const;

    float progress() const { return progress_; }
    float totalWeight() const { return totalWeight_; }
    // The weight of a stage, 0 for a stage the table lacks.
    static float stageWeight(const QString& stage);

private:
    float fullWeight_ = 0.0f; // the whole table's
    float totalWeight_ = 0.0f;
    float doneWeight_ = 0.0f;
    int stageCount_ = 1;
    QString lastStage_;
};

} // namespace engine
