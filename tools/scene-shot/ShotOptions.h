#pragma once

#include "scene/EditTool.h"
#include "scene/ViewType.h"

#include <QSize>
#include <QString>
#include <QStringList>

// What scene-shot renders: the files to show, the image size, the camera preset, the PNG to
// write, whether the models get their generated supports, whether every model (or, with
// supports, every column) is picked, which edit tool's handles are shown and the project file
// the scene is saved as before it is drawn (none when empty).
struct ShotOptions {
    QSize size{800, 600};
    ViewType view = ViewType::Home;
    QString out = "scene.png";
    bool supports = false;
    bool pick = false;
    EditTool tool = EditTool::None;
    QString project;
    QStringList files;
};

// Reads the command line (the program name first); false with a message when it is malformed.
bool parseShotOptions(const QStringList& arguments, ShotOptions* options, QString* error);

QString shotUsage();
