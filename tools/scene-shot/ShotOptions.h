#pragma once

#include "scene/ViewType.h"

#include <QSize>
#include <QString>
#include <QStringList>

// What scene-shot renders: the files to show, the image size, the camera preset and the
// PNG to write.
struct ShotOptions {
    QSize size{800, 600};
    ViewType view = ViewType::Home;
    QString out = "scene.png";
    QStringList files;
};

// Reads the command line (the program name first); false with a message when it is malformed.
bool parseShotOptions(const QStringList& arguments, ShotOptions* options, QString* error);

QString shotUsage();
