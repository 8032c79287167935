#include "ui/slicing/SliceDlg.h"

#include "appcore/AppPaths.h"
#include "appcore/ComDatMgr.h"
#include "appcore/GraphMgr.h"
#include "appcore/MachineType.h"
#include "appcore/MessageCatalog.h"
#include "appcore/PathUtil.h"
#include "appcore/TaskLoadFile.h"
#include "appcore/TaskMgr.h"
#include "appcore/TaskSlice.h"
#include "appcore/TaskStartPrint.h"
#include "appcore/UiStateMgr.h"
#include "engine/EngineFolder.h"
#include "engine/SliceParam.h"
#include "ui/kit/LayoutUtil.h"
#include "ui/main/LoadDlgMgr.h"
#include "ui/printer/ConnectMgr.h"

#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The dialog's long-lived jobs, made at program start and refilled for every request; nothing
// is posted while a job runs, so overwriting the previous request is safe. They outlive the
// dialog, so a job still running when it goes keeps a valid object.
TaskSlice sliceJob;
TaskLoadFile previewJob;
TaskStartPrint printJob;

constexpr MsgId kInformation = 10;
constexpr MsgId kPrint = 19;
constexpr MsgId kWarning = 22;
constexpr MsgId kMachineBusy = 238;
constexpr MsgId kOffPlatform = 241;
constexpr MsgId kEmptyScene = 250;
constexpr MsgId kTaskInProgress = 257;
constexpr MsgId kNoLeftExtruder = 261;

} // namespace

SliceDlg::SliceDlg(QWidget* parent) : ConfigDlg(MessageCatalog::text(kPrint), parent) {
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(&cfgWgt);

    connect(&cfgWgt, &SliceCfgWgt::sizeChanged, this, &SliceDlg::onAdjustSize);
    connect(&cfgWgt, &SliceCfgWgt::configChanged, this, &SliceDlg::onConfigChanged);
    connect(okBtn, &QPushButton::clicked, this, &SliceDlg::onOk);
    connect(cancelBtn, &QPushButton::clicked, this, &SliceDlg::accept);
    connect(saveBtn, &QPushButton::clicked, this, &SliceDlg::onApply);
    TaskMgr* tasks = TaskMgr::instance();
    connect(tasks, &TaskMgr::taskAborted, this, &SliceDlg::onTaskAborted);
    connect(tasks, &TaskMgr::taskErrored, this, &SliceDlg::onTaskAborted);
    connect(tasks, &TaskMgr::taskFinished, this, &SliceDlg::onTaskFinished);
}

SliceDlg::~SliceDlg() = default;

TaskSlice* SliceDlg::sliceTask() {
    return &sliceJob;
}

TaskLoadFile* SliceDlg::previewTask() {
    return &previewJob;
}

TaskStartPrint* SliceDlg::printTask() {
    return &printJob;
}

int SliceDlg::exec() {
    if (GraphMgr::instance()->modelCount() == 0) {
        showInformation(kEmptyScene);
        return Rejected;
    }
    if (TaskMgr::instance()->isBusy()) {
        showInformation(kTaskInProgress);
        return Rejected;
    }
    saveBtn->setEnabled(cfgWgt.loadSettings());
    return ConfigDlg::exec();
}

void SliceDlg::onAdjustSize() {
    frame->adjustSize();
    adjustSize();
}

void SliceDlg::onApply() {
    cfgWgt.saveSettings();
    saveBtn->setEnabled(false);
}

void SliceDlg::onConfigChanged() {
    saveBtn->setEnabled(true);
}

void SliceDlg::onOk() {
    if (!cfgWgt.checkLeftExtruder()) {
        QMessageBox::warning(this, MessageCatalog::text(kInformation),
                             MessageCatalog::text(kNoLeftExtruder), QMessageBox::Ok);
        return;
    }
    if (!GraphMgr::instance()->isModelOnPlatform(nullptr) &&
        QMessageBox::question(this, MessageCatalog::text(kInformation),
                              MessageCatalog::text(kOffPlatform),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    if (!getOutputPath())
        return;

    SliceParam param;
    fillParam(param);
    pending = true;
    const QString suffix = QFileInfo(outPath).suffix().toLower();
    if (GraphMgr::instance()->gxSuffixes().contains(suffix)) {
        QImage thumbnail;
        GraphMgr::instance()->capturePreview(&thumbnail);
        sliceJob.setParam(param, outPath, &thumbnail);
    } else {
        sliceJob.setParam(param, outPath, nullptr);
    }
    // Refused only when another job was posted since exec checked; the dialog then stays open
    // for another try.
    if (!post(&sliceJob))
        return;
    accept();
}

void SliceDlg::onTaskAborted(TaskBase*) {
    pending = false;
}

void SliceDlg::onTaskFinished(TaskBase* task) {
    if (!pending)
        return;
    const bool preview = cfgWgt.previewChecked();
    const bool print = cfgWgt.printChecked();
    // Only this dialog's own jobs carry the request on; while it is pending the worker runs
    // nothing else.
    const bool sliced = task == &sliceJob;
    if (sliced && preview) {
        previewJob.setFiles({outPath});
        pending = print;
        post(&previewJob);
        return;
    }
    if (!sliced && task != &previewJob)
        return;
    pending = false;
    if (print)
        startPrint();
}

bool SliceDlg::getOutputPath() {
    // A typed name that the readers understand keeps its suffix; the writer makes a printer
    // file of a ".gx" name and plain G-code of any other.
    const QStringList gcode = GraphMgr::instance()->gcodeSuffixes();
    const QStringList gx = GraphMgr::instance()->gxSuffixes();
    outPath = LoadDlgMgr::instance()->getSavePath(
        gcode + gx, makeFilter(gcode) + QStringLiteral(";;") + makeFilter(gx));
    return !outPath.isEmpty();
}

void SliceDlg::fillParam(SliceParam& param) {
    cfgWgt.fillParam(param);
    const MachineType& type = UiStateMgr::instance()->machineTypeRow();
    param.sizeX = static_cast<int>(type.sizeX);
    param.sizeY = static_cast<int>(type.sizeY);
    param.sizeZ = static_cast<int>(type.sizeZ);
    param.engine = engine::engineFolderParam(param.engine.engine, AppPaths::path(EngineDir),
                                             AppPaths::path(WorkDir));
}

bool SliceDlg::post(TaskBase* job) {
    if (TaskMgr::instance()->addTask(job))
        return true;
    // A follow-up left pending here would start printing after some later, unrelated load.
    pending = false;
    showInformation(kTaskInProgress);
    return false;
}

void SliceDlg::startPrint() {
    if (!ConnectMgr::instance()->doConnect())
        return;
    if (ComDatMgr::instance()->status.state != ComStatus::Ready) {
        QMessageBox::warning(nullptr, MessageCatalog::text(kWarning),
                             MessageCatalog::text(kMachineBusy), QMessageBox::Ok);
        return;
    }
    printJob.setFile(outPath);
    post(&printJob);
}
