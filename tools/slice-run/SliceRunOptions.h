#pragma once

#include <QString>
#include <QStringList>

// What slice-run does: the engine, the output, the models of each extruder and the choices.
struct SliceRunOptions {
    bool help = false; // print the usage and nothing else
    int engine = 2;
    QString out;
    QStringList right; // models of the right extruder (bare arguments too)
    QStringList left;
    bool supports = false;       // supports made in the scene, sliced as models
    bool slicerSupports = false; // supports made by the slicing program
    bool raft = false;
    bool wall = false;
    bool asPlaced = false; // keep every model where its file puts it
    QString appDir;        // the program's folder, holding engine/ (default: the build's bin/)
    QString workDir;       // the work folder (default: a private one in the temporary folder)
    int sizeX = 230;       // build volume, mm
    int sizeY = 150;
    int sizeZ = 140;
};

// Reads the arguments (the program name first); false with a message when they are malformed.
bool parseSliceRunOptions(const QStringList& args, SliceRunOptions* options, QString* error);

const char* sliceRunUsage();
