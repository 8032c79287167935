#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>

// Saves image as name.png in the build's screenshots folder, where a person can look at it,
// says where it went and returns the path.
inline QString keepScreenshot(const QImage& image, const QString& name) {
    const QString dir = QStringLiteral(ULM_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    const QString path = dir + "/" + name + ".png";
    image.save(path);
    std::printf("screenshot: %s\n", qPrintable(path));
    return path;
}
