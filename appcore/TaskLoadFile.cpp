/*
 * Walks the list of paths on the job thread, picks a GraphMgr loader for each by suffix and turns
 * a false return into an errored signal. The position in the list is a member, because the static
 * progress function gets only the job pointer and must still name the current file. The list has
 * to be set before the run and stay unchanged during it.
 */
#include "appcore/TaskLoadFile.h"

#include "appcore/GraphMgr.h"
#include "appcore/MessageCatalog.h"
#include "appcore/UiStateMgr.h"

#include <QFileInfo>

void TaskLoadFile::setFiles(const QStringList& files) {
    files_ = files;
}

QString TaskLoadFile::title() const {
    return MessageCatalog::text(128);
}

void TaskLoadFile::reportProgress(int percent, void* user) {
    auto* job = static_cast<TaskLoadFile*>(user);
    if (!job)
        return;
    // Reads through cursor_, so a call is valid only while run is inside its loop.
    emit job->updated(TaskStatus{percent, job->title() + QLatin1Char(' ') + *job->cursor_});
}

void TaskLoadFile::run() {
    GraphMgr* graph = GraphMgr::instance();
    const QStringList projects = graph->projSuffixes();
    const QStringList models = graph->modelSuffixes();
    const QStringList gcodes = graph->gcodeSuffixes() + graph->gxSuffixes();
    for (cursor_ = files_.cbegin(); cursor_ != files_.cend(); ++cursor_) {
        const QString& path = *cursor_;
        reportProgress(0, this);
        // Only the part after the last dot counts: "Part.v2.STL" gives "stl".
        const QString suffix = QFileInfo(path).suffix().toLower();
        bool loaded = true;
        if (projects.contains(suffix)) {
            loaded = graph->loadProject(path, this);
        } else if (models.contains(suffix)) {
            loaded = graph->loadModel(path, this);
        } else if (gcodes.contains(suffix)) {
            loaded = graph->loadGcode(path, this);
            if (loaded)
                UiStateMgr::instance()->setUiMode(UiStateMgr::GcodePreview, this);
        } else {
            continue;
        }
        if (!loaded) {
            QString message = MessageCatalog::text(237) + QLatin1Char(' ') + path;
            // The readers refuse a FIFO or device at once; the user is told why.
            const QFileInfo info(path);
            // A missing path keeps the plain message; a folder gets the addition too.
            if (info.exists() && !info.isFile())
                message += QStringLiteral(" (not a regular file)");
            emit errored(TaskError{TaskError::LoadFailed, message});
        }
    }
}
