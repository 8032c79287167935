#pragma once

#include "engine/Caller.h"

#include <QString>

namespace engine {

// Runs the Slic3r console program: writes the per-run INI file, a copy of the shipped one in
// which the keys that the request decides carry its values and gcode_comments is on (the
// conversion reads which moves lay the supports from the comments), starts the program with it
// and the model file, and turns the program's stage lines into progress by a table of weights.
class S3rCaller : public Caller {
public:
    S3rCaller();
    ~S3rCaller() override;

    // Writes the INI file and starts the program on modelPath; 0 when it runs, -1 when it
    // does not start. Throws Exception 5 when the shipped INI file cannot be read or the
    // per-run file cannot be written.
    int start(const QString& modelPath, const SliceParam* param, bool rightUsed, bool leftUsed);
    // Writes the per-run INI file from the shipped one of param and returns the program's
    // arguments; throws Exception 5 as start does.
    QStringList writeIni(const QString& modelPath, const SliceParam* param, bool rightUsed,
                         bool leftUsed);
    // The value of key for the run, or false when the key keeps its shipped value.
    static bool fillConfig(const QString& key, const SliceParam* param, bool rightUsed,
                           bool leftUsed, QString* value);

    void reset() override;
    void parseLine(const QByteArray& line) override;

    const QString& configPath() const { return m_configPath; }
    float progress() const { return progress_; }
    float totalWeight() const { return m_totalWeight; }

private:
    void makeConfigName();

    float m_totalWeight = 0.0f;
    float m_lastWeight = 0.0f;
    QString m_configPath;
};

} // namespace engine
