#pragma once

#include "appcore/TaskBase.h"

#include <QStringList>

// Reads model, G-code and project files into the scene, in the order given, choosing by the
// lower-case suffix: a project suffix, else a model suffix, else a G-code or printer-file
// suffix; any other file ("gcode" included) is skipped without a message. A file that cannot
// be read gives one failure (LoadFailed, "Load file failed" and its path) and the others are
// still read. After a G-code file the job switches the interface to G-code preview, with
// itself as the sender. What a load read reaches the scene on the user interface thread.
// Cannot be aborted.
class TaskLoadFile : public TaskBase {
    Q_OBJECT

public:
    void setFiles(const QStringList& files);
    QString title() const override;
    bool usesScene() const override { return true; }
    void run() override;

    // The loads' progress function; user is the job (null: nothing is reported). The text names the
    // file being read.
    static void reportProgress(int percent, void* user);

private:
    QStringList files_;
    QStringList::const_iterator cursor_;
};
