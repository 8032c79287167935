#pragma once

#include <QString>

// Which slicing program a request runs and where its files are.
struct SliceEngineParam {
    int engine = 0;      // 0 Skeinforge, 1 Slic3r, 2 zkslicer
    QString program;     // the program to start (for Skeinforge the script)
    QString config;      // its configuration file or profile folder
    QString interpreter; // the interpreter that runs the program (Skeinforge only)
    QString workDir;     // the folder for the back-end's temporary files
};
