#pragma once

#include "engine/Caller.h"
#include "engine/ZkMeshFile.h"

#include <QElapsedTimer>
#include <QString>
#include <vector>

namespace engine {

// Runs zkslicer: writes the request's values into its configuration file, builds its command
// line and turns its stage lines into progress (each stage's weight counts when the line
// after it arrives).
class ZkCaller : public Caller {
public:
    ZkCaller();

    // Writes the configuration and starts the program; 0 when it runs, -1 when it does not
    // start. Throws Exception 5 when the configuration cannot be read or written.
    int start(const QString& gcodePath, const std::vector<ZkMeshFile>& meshFiles,
              const SliceParam& param);
    // Updates the configuration file of param_ and returns the program's arguments.
    QStringList writeConfig(const std::vector<ZkMeshFile>& meshFiles, const QString& gcodePath);

    void reset() override;
    void parseLine(const QByteArray& line) override;

    float progress() const { return progress_; }
    // The weight of a stage line's first four characters, 0 for none.
    static float stageWeight(const QByteArray& line);

private:
    static constexpr float kTotal = 100.0f;
    float lastWeight_ = 0.0f;
    QString stage_;
    QElapsedTimer timer_;
};

} // namespace engine
