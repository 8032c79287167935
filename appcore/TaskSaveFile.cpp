/*
 * Saves the scene through GraphMgr, either as the current project or to file_ by its suffix, and
 * turns a false result into an errored signal. setFile fixes the path and the choice before the
 * job is posted, and run only reads them. The static progress function gets the job back from its
 * user pointer to build the text.
 */
#include "appcore/TaskSaveFile.h"

#include "appcore/GraphMgr.h"
#include "appcore/MessageCatalog.h"

#include <QFileInfo>

void TaskSaveFile::setFile(const QString& file, bool saveAs) {
    file_ = file;
    saveAs_ = saveAs;
}

QString TaskSaveFile::title() const {
    return MessageCatalog::text(129);
}

void TaskSaveFile::reportProgress(int percent, void* user) {
    auto* job = static_cast<TaskSaveFile*>(user);
    if (!job)
        return;
    emit job->updated(TaskStatus{percent, job->title() + QLatin1Char(' ') + job->file_});
}

void TaskSaveFile::run() {
    reportProgress(0, this);
    GraphMgr* graph = GraphMgr::instance();
    const auto fail = [this](const QString& name) {
        emit errored(
            TaskError{TaskError::SaveFailed, MessageCatalog::text(249) + QLatin1Char(' ') + name});
    };
    if (!saveAs_) {
        if (!graph->saveProj(this))
            fail(graph->projFileName());
        return;
    }
    const QString suffix = QFileInfo(file_).suffix().toLower();
    bool saved = false;
    // Model suffixes are tested first, so a suffix held by both lists would write a model file.
    if (graph->modelSuffixes().contains(suffix))
        saved = graph->saveModel(file_, this);
    else if (graph->projSuffixes().contains(suffix))
        saved = graph->saveProjAs(file_, this);
    // Any other suffix writes nothing: that is a failed save, not a silent success.
    if (!saved)
        fail(file_);
}
