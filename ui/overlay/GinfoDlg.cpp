#include "ui/overlay/GinfoDlg.h"

#include "appcore/ComDatMgr.h"
#include "appcore/GraphMgr.h"
#include "appcore/MessageCatalog.h"
#include "appcore/TaskMgr.h"
#include "appcore/TaskStartPrint.h"
#include "appcore/UiStateMgr.h"
#include "ui/kit/LayoutUtil.h"
#include "ui/printer/ConnectMgr.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The panel's long-lived print job, made at program start and refilled for every request;
// nothing is posted while a job runs, so overwriting the previous file name is safe. It
// outlives every panel, so a job still running when a panel goes keeps a valid object.
TaskStartPrint printJob;

constexpr MsgId kBack = 78;
constexpr MsgId kPrint = 79;
constexpr MsgId kPrintTime = 105;
constexpr MsgId kMaterialRight = 106;
constexpr MsgId kMaterialLeft = 107;
constexpr MsgId kHours = 108;
constexpr MsgId kMinutes = 109;
constexpr MsgId kMeters = 110;
constexpr MsgId kMachineBusy = 238;
constexpr MsgId kTaskInProgress = 257;

constexpr float kNoMaterial = 0.000001f;

// Shows caption and value with the material text when there is material, hides both else.
void showMaterial(QLabel* caption, QLabel* value, float meters) {
    const bool used = meters > kNoMaterial;
    if (used)
        value->setText(GinfoDlg::materialText(meters));
    caption->setVisible(used);
    value->setVisible(used);
}

} // namespace

GinfoDlg::GinfoDlg()
    : OverlayDlg(QColor(15, 100, 180, 96)), timeValue_(new QLabel),
      rightCaption_(new QLabel(caption(kMaterialRight))), rightValue_(new QLabel),
      leftCaption_(new QLabel(caption(kMaterialLeft))), leftValue_(new QLabel),
      printBtn_(new QPushButton(MessageCatalog::text(kPrint))),
      backBtn_(new QPushButton(MessageCatalog::text(kBack))) {
    connect(UiStateMgr::instance(), &UiStateMgr::uiModeChanged, this, &GinfoDlg::onUiModeChanged);
    connect(printBtn_, &QPushButton::clicked, this, &GinfoDlg::onPrint);
    connect(backBtn_, &QPushButton::clicked, this, &GinfoDlg::onBack);

    auto* timeCaption = new QLabel(caption(kPrintTime));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(createBoxLayout(timeCaption, timeValue_));
    layout->addLayout(createBoxLayout(rightCaption_, rightValue_));
    layout->addLayout(createBoxLayout(leftCaption_, leftValue_));
    layout->addLayout(createBoxLayout(printBtn_, backBtn_));
    setSameWidth({timeCaption, rightCaption_, leftCaption_});
}

GinfoDlg::~GinfoDlg() = default;

QString GinfoDlg::timeText(float minutes) {
    if (minutes > 60) {
        // Whole minutes, the half added before the truncation; in double, so that no
        // estimate, however large, overflows an integer.
        const double m = std::floor(double(minutes) + 0.5);
        const double h = std::floor(m / 60);
        const double s = m - h * 60;
        return QString("%1 %2 ").arg(h, 0, 'f', 0).arg(MessageCatalog::text(kHours)) +
               QString("%1 %2").arg(s, 0, 'f', 0).arg(MessageCatalog::text(kMinutes));
    }
    return QString("%1 %2").arg(double(minutes), 0, 'f', 0).arg(MessageCatalog::text(kMinutes));
}

QString GinfoDlg::materialText(float meters) {
    return QString("%1 %2").arg(double(meters), 0, 'f', 2).arg(MessageCatalog::text(kMeters));
}

TaskStartPrint* GinfoDlg::printTask() {
    return &printJob;
}

void GinfoDlg::onBack() {
    UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, this);
}

void GinfoDlg::onPrint() {
    if (TaskMgr::instance()->isBusy()) {
        showInformation(kTaskInProgress);
        return;
    }
    if (!ConnectMgr::instance()->doConnect())
        return;
    if (ComDatMgr::instance()->status.state != ComStatus::Ready) {
        showInformation(kMachineBusy);
        return;
    }
    printJob.setFile(GraphMgr::instance()->projFileName());
    // A job posted by someone else since the busy check makes TaskMgr refuse; say so as above.
    if (!TaskMgr::instance()->addTask(&printJob))
        showInformation(kTaskInProgress);
}

void GinfoDlg::onUiModeChanged(int mode) {
    if (mode != UiStateMgr::GcodePreview)
        return;
    float minutes = 0;
    float right = 0;
    float left = 0;
    GraphMgr::instance()->gcodeEstimates(&minutes, &right, &left);
    timeValue_->setText(timeText(minutes));
    showMaterial(rightCaption_, rightValue_, right);
    showMaterial(leftCaption_, leftValue_, left);
}
