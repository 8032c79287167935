#include "ui/main/LoadDlgMgr.h"

#include "appcore/AppSettings.h"
#include "appcore/GraphMgr.h"
#include "appcore/MessageCatalog.h"
#include "appcore/PathUtil.h"
#include "appcore/TaskLoadFile.h"
#include "appcore/TaskMgr.h"
#include "appcore/TaskSaveFile.h"
#include "appcore/UiStateMgr.h"
#include "ui/kit/LayoutUtil.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <algorithm>

namespace {

// The controller's long-lived jobs, made at program start and refilled for every request;
// nothing is posted while a job runs, so overwriting the previous request is safe.
TaskLoadFile loadJob;
TaskSaveFile saveJob;

constexpr MsgId kInformation = 10;
constexpr MsgId kSelectLoadFile = 17;
constexpr MsgId kSelectSavePath = 18;
constexpr MsgId kWarning = 22;
constexpr MsgId kModelErrors = 239;
constexpr MsgId kOffPlatform = 240;
constexpr MsgId kSaveChanges = 247;
constexpr MsgId kTaskInProgress = 257;

// True, after telling the user, while a job is posted or running.
bool refuseWhileBusy() {
    if (!TaskMgr::instance()->isBusy())
        return false;
    showInformation(kTaskInProgress);
    return true;
}

// Posts job. A job posted by someone else since the busy check makes TaskMgr refuse; the user
// is told as by the busy check and the caller must not wait for this job.
bool post(TaskBase* job) {
    if (TaskMgr::instance()->addTask(job))
        return true;
    showInformation(kTaskInProgress);
    return false;
}

QString lowerSuffix(const QString& file) {
    return QFileInfo(file).suffix().toLower();
}

bool isProject(const QString& file) {
    return GraphMgr::instance()->projSuffixes().contains(lowerSuffix(file));
}

} // namespace

TaskLoadFile* LoadDlgMgr::loadTask() {
    return &loadJob;
}

LoadDlgMgr::LoadDlgMgr() : QObject(nullptr) {
    connect(GraphMgr::instance(), &GraphMgr::modelLoaded, this, &LoadDlgMgr::onModelLoaded);
    connect(TaskMgr::instance(), &TaskMgr::taskErrored, this, &LoadDlgMgr::onSaveProjErrored);
    connect(TaskMgr::instance(), &TaskMgr::taskStoped, this, [this] { askPending(); });
    // A project loaded by the same job replaces the scene, and with it the models still
    // waiting for their questions.
    connect(GraphMgr::instance(), &GraphMgr::_projectLoaded, this, [this] { unasked_.clear(); });
}

QStringList LoadDlgMgr::loadableFiles(const QStringList& files) {
    GraphMgr* graph = GraphMgr::instance();
    QStringList many;
    QStringList single;
    switch (UiStateMgr::instance()->uiMode()) {
    case UiStateMgr::ModelEdit:
        many = graph->modelSuffixes();
        single = graph->projSuffixes() + graph->gcodeSuffixes() + graph->gxSuffixes();
        break;
    case UiStateMgr::GcodePreview:
        single = graph->gcodeSuffixes() + graph->gxSuffixes();
        break;
    default:
        return {};
    }
    QStringList loadable;
    for (const QString& file : files) {
        const QString suffix = lowerSuffix(file);
        if (single.contains(suffix)) {
            if (files.size() > 1)
                return {};
            loadable << file;
        } else if (many.contains(suffix)) {
            loadable << file;
        }
    }
    return loadable;
}

bool LoadDlgMgr::askSaveChanges() {
    if (!GraphMgr::instance()->isProjModified())
        return true;
    const QMessageBox::StandardButton answer = QMessageBox::question(
        nullptr, MessageCatalog::text(kInformation), MessageCatalog::text(kSaveChanges),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::No)
        return true;
    if (answer != QMessageBox::Yes)
        return false;

    // Only the save's own end counts: a stop signal of an earlier job may still be queued.
    QEventLoop loop;
    bool stopped = false;
    connect(TaskMgr::instance(), &TaskMgr::taskStoped, &loop, [&](TaskBase* task) {
        if (task != &saveJob)
            return;
        stopped = true;
        loop.quit();
    });
    saveResult_ = true;
    if (!saveProj())
        return false;
    if (!stopped)
        loop.exec();
    return saveResult_;
}

QString LoadDlgMgr::getSavePath(const QStringList& suffixes, const QString& filter) {
    HistorySettings& history = AppSettings::historySettings();
    const QString proposed = joinPath(
        history.loadFileDir, QFileInfo(GraphMgr::instance()->defaultSaveName()).completeBaseName());
    QString selectedFilter;
    QString file = QFileDialog::getSaveFileName(nullptr, MessageCatalog::text(kSelectSavePath),
                                                proposed, filter, &selectedFilter);
    if (file.isEmpty())
        return file;
    if (!suffixes.contains(lowerSuffix(file))) {
        // The filter's first pattern, "*.dvx" of "*.dvx *.stl", gives the suffix ".dvx".
        const QString firstPattern = selectedFilter.section(QLatin1Char(' '), 0, 0);
        const int star = firstPattern.indexOf(QLatin1Char('*'));
        if (star >= 0)
            file += firstPattern.mid(star + 1);
    }
    history.loadFileDir = QFileInfo(file).absolutePath();
    AppSettings::instance().saveHistory();
    return file;
}

void LoadDlgMgr::loadFile() {
    if (refuseWhileBusy())
        return;
    GraphMgr* graph = GraphMgr::instance();
    const QString projFilter = makeFilter(graph->projSuffixes());
    const QString modelFilter = makeFilter(graph->modelSuffixes());
    const QString gcodeFilter = makeFilter(graph->gcodeSuffixes() + graph->gxSuffixes());
    const QString filter = UiStateMgr::instance()->uiMode() == UiStateMgr::GcodePreview
                               ? gcodeFilter
                               : QStringLiteral("%1;;%2;;%3;;%4")
                                     .arg(projFilter + modelFilter + gcodeFilter, projFilter,
                                          modelFilter, gcodeFilter);
    HistorySettings& history = AppSettings::historySettings();
    const QString file = QFileDialog::getOpenFileName(
        nullptr, MessageCatalog::text(kSelectLoadFile), history.loadFileDir, filter);
    if (file.isEmpty())
        return;
    // The dialog takes any typed name; only what the current mode can load goes on.
    if (loadableFiles({file}).isEmpty())
        return;
    if (isProject(file) && !askSaveChanges())
        return;
    history.loadFileDir = QFileInfo(file).absolutePath();
    loadJob.setFiles({file});
    if (!post(&loadJob))
        return;
    emit fileLoaded(file);
}

void LoadDlgMgr::loadFile(const QString& file) {
    loadFile(QStringList{file});
}

void LoadDlgMgr::loadFile(const QStringList& files) {
    if (refuseWhileBusy())
        return;
    const auto project = std::find_if(files.begin(), files.end(), isProject);
    if (project != files.end() && !askSaveChanges())
        return;
    loadJob.setFiles(files);
    if (!post(&loadJob))
        return;
    for (const QString& file : files)
        emit fileLoaded(file);
}

void LoadDlgMgr::saveFileAs() {
    if (refuseWhileBusy())
        return;
    GraphMgr* graph = GraphMgr::instance();
    const QString projFilter = makeFilter(graph->projSuffixes());
    QStringList suffixes = graph->projSuffixes();
    QString filter = projFilter;
    if (graph->modelCount() != 0) {
        const QString modelFilter = makeFilter(graph->modelSuffixes());
        suffixes += graph->modelSuffixes();
        filter =
            QStringLiteral("%1;;%2;;%3").arg(projFilter + modelFilter, projFilter, modelFilter);
    }
    const QString file = getSavePath(suffixes, filter);
    if (file.isEmpty())
        return;
    saveJob.setFile(file, true);
    post(&saveJob);
}

bool LoadDlgMgr::saveProj() {
    if (refuseWhileBusy())
        return false;
    GraphMgr* graph = GraphMgr::instance();
    if (graph->isNewProj()) {
        const QString file = getSavePath(graph->projSuffixes(), makeFilter(graph->projSuffixes()));
        if (file.isEmpty())
            return false;
        saveJob.setFile(file, true);
    } else {
        saveJob.setFile(QString(), false);
    }
    return post(&saveJob);
}

void LoadDlgMgr::onModelLoaded(graph::MeshId* id) {
    unasked_.push_back(id);
    // Asked from the back of the event queue: when the job that loaded the model has ended,
    // whatever else it loaded (a project replacing the model) is queued before that point;
    // while it runs, its end asks again.
    QMetaObject::invokeMethod(
        this, [this] { askPending(); }, Qt::QueuedConnection);
}

void LoadDlgMgr::onSaveProjErrored() {
    saveResult_ = false;
}

void LoadDlgMgr::askPending() {
    // Called again by every job's end. A model that finds the scene still busy here is asked
    // about at that job's end, whose stop signal is emitted after the busy flag is cleared, so
    // no waiting model is forgotten.
    if (asking_ || TaskMgr::instance()->isSceneBusy())
        return;
    asking_ = true;
    while (!unasked_.empty()) {
        graph::MeshId* id = unasked_.front();
        unasked_.pop_front();
        askAboutModel(id);
    }
    asking_ = false;
}

void LoadDlgMgr::askAboutModel(graph::MeshId* id) {
    GraphMgr* graph = GraphMgr::instance();
    if (graph->hasModelErrors(id) &&
        QMessageBox::question(nullptr, MessageCatalog::text(kWarning),
                              MessageCatalog::text(kModelErrors),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        graph->deleteModel(id);
        return;
    }
    if (graph->isModelOnPlatform(id))
        return;
    if (QMessageBox::question(nullptr, MessageCatalog::text(kInformation),
                              MessageCatalog::text(kOffPlatform),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        graph->centerAndPlatformModel(id);
}
