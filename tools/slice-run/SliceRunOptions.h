#pragma once

#include <QString>
#include <QStringList>

// What slice-run does: the engine, the output, the models of each extruder and the choices.
struct SliceRunOptions {
    int engine = 2;
    QString out;
    QStringList right; // models of the right extruder (bare arguments too)
    QStringList left;
    bool supports = false;
    bool raft = false;
    bool wall = false;
    QString appDir;  // the program's folder, holding engine/ (default: the build's bin/)
    QString workDir; // the work folder (default: a private one in the temporary folder)
    int sizeX = 230; // build volume, mm
    int sizeY = 150;
    int sizeZ = 140;
};

// Reads the arguments (the program name first); false with a message when they are malformed.
bool parseSliceRunOptions(const QStringList& args, SliceRunOptions* options, QString* error);

const char* sliceRunUsage();
