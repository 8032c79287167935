#pragma once

// Runs the scene-shot program the way a person would, for the tests that judge its pictures.
#include <QProcess>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <gtest/gtest.h>

namespace sceneshot {

struct ShotRun {
    int exitCode; // -1 when the program did not end normally
    QString output;
};

inline ShotRun runSceneShot(const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(ULM_BINARY_DIR "/tools/scene-shot/scene-shot", arguments);
    EXPECT_TRUE(process.waitForFinished(120000)) << "scene-shot did not finish";
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

// A placed model in the default grey, lit: a neutral shade between the volume's dark lines
// and the light floor.
inline bool isModelPixel(QRgb c) {
    return std::abs(qRed(c) - qGreen(c)) <= 2 && std::abs(qGreen(c) - qBlue(c)) <= 2 &&
           qRed(c) > 130 && qRed(c) < 200;
}

} // namespace sceneshot
