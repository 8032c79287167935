#pragma once

#include "appcore/TaskBase.h"

// Writes the scene: with save-as, to the file by its lower-case suffix (a model suffix writes
// every model into one binary STL or OBJ file, a project suffix a project file); without it,
// the project under its current name. A failed save, and a save-as to a suffix that no list
// holds, end in one SaveFailed failure ("Save file failed" and the path, or the project name
// for a plain save). Cannot be aborted.
class TaskSaveFile : public TaskBase {
    Q_OBJECT

public:
    void setFile(const QString& file, bool saveAs);
    QString title() const override;
    bool usesScene() const override { return true; }
    void run() override;

    // The saves' progress function; user is the job (null: nothing is reported). The text names the
    // target file.
    static void reportProgress(int percent, void* user);

private:
    QString file_;
    bool saveAs_ = false;
};
