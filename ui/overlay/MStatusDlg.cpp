/*
 * Keeps the printer panel in step with ComDatMgr: each of its four signals has a slot that reads
 * the matching part of the cache and rewrites only the labels concerned. The printer state is
 * looked up in a table that gives its text and decides which print rows and buttons are visible.
 * In the other direction, a click on a control button becomes a command object queued in ComMgr;
 * the panel's look changes only when a new status arrives, not on the click.
 */
#include "ui/overlay/MStatusDlg.h"

#include "appcore/ComCmd.h"
#include "appcore/ComDatMgr.h"
#include "appcore/ComMgr.h"
#include "appcore/MessageCatalog.h"
#include "ui/kit/ImgPushBtn.h"
#include "ui/kit/LayoutUtil.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>
#include <initializer_list>
#include <iterator>

namespace {

// Ids of the catalog texts this panel uses; 0 is an ordinary id here, the temperature unit, and
// does not mean that a text is absent.
constexpr MsgId kCelsius = 0;
constexpr MsgId kInformation = 10;
constexpr MsgId kMachineStatus = 111;
constexpr MsgId kReady = 112;
constexpr MsgId kBusy = 113;
constexpr MsgId kError = 114;
constexpr MsgId kPreheat = 115;
constexpr MsgId kPrinting = 116;
constexpr MsgId kPaused = 117;
constexpr MsgId kExtruder = 118;
constexpr MsgId kRightExtruder = 119;
constexpr MsgId kLeftExtruder = 120;
constexpr MsgId kPlatform = 121;
constexpr MsgId kPrintProgress = 122;
constexpr MsgId kPrintControls = 123;
constexpr MsgId kPause = 124;
constexpr MsgId kContinue = 125;
constexpr MsgId kAbort = 126;
constexpr MsgId kAbortQuestion = 225;

// What each printer state shows: its text, whether the progress and controls rows with Abort
// are shown, and whether Pause and Continue are.
struct StateLook {
    MsgId text;
    // In the table below, pause and resume are never both set, and either one comes only together
    // with printing.
    bool printing;
    bool pause;
    bool resume;
};

// Indexed by ComStatus::State.
constexpr StateLook kStateLooks[] = {
    {kReady, false, false, false},  // Ready
    {kBusy, false, false, false},   // Busy
    {kError, false, false, false},  // Error
    {kBusy, false, false, false},   // Homing
    {kPaused, true, false, true},   // Paused
    {kPreheat, true, true, false},  // Preheat
    {kPrinting, true, true, false}, // Printing
};
// Stands in for a state number outside the table: the panel then reads busy and offers no print
// controls.
constexpr StateLook kUnknownState = {kBusy, false, false, false};

// The pressed and hover pictures are found by suffix, so the stem ":/status-pause" also needs
// ":/status-pausePress" and ":/status-pauseHover" among the resources.
ImgPushBtn* controlButton(const QString& stem, MsgId tip) {
    auto* button = new ImgPushBtn(16, 16, stem, stem + "Press", stem + "Hover", QString());
    button->setToolTip(MessageCatalog::text(tip));
    return button;
}

// The current temperature, with the target after a slash when one is set, and the unit.
QString temperature(int current, int target) {
    const QString unit = MessageCatalog::text(kCelsius);
    // A target of 0 counts as not set: temperature(200, 220) gives "200/220" and the unit,
    // temperature(25, 0) gives "25" and the unit.
    if (target != 0)
        return QString("%1/%2").arg(current).arg(target) + unit;
    return QString("%1").arg(current) + unit;
}

} // namespace

MStatusDlg::MStatusDlg()
    : OverlayDlg(QColor(15, 100, 180, 96)), stateValue_(new QLabel),
      rightCaption_(new QLabel(caption(kRightExtruder))), rightValue_(new QLabel),
      leftCaption_(new QLabel(caption(kLeftExtruder))), leftValue_(new QLabel),
      platformValue_(new QLabel), progressCaption_(new QLabel(caption(kPrintProgress))),
      progressValue_(new QLabel), controlsCaption_(new QLabel(caption(kPrintControls))),
      pauseBtn_(controlButton(":/status-pause", kPause)),
      continueBtn_(controlButton(":/status-continue", kContinue)),
      abortBtn_(controlButton(":/status-abort", kAbort)) {
    auto* stateCaption = new QLabel(caption(kMachineStatus));
    auto* platformCaption = new QLabel(caption(kPlatform));
    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(controlsCaption_);
    controls->addWidget(pauseBtn_);
    controls->addWidget(continueBtn_);
    controls->addWidget(abortBtn_);
    controls->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(createBoxLayout(stateCaption, stateValue_));
    layout->addLayout(createBoxLayout(rightCaption_, rightValue_));
    layout->addLayout(createBoxLayout(leftCaption_, leftValue_));
    layout->addLayout(createBoxLayout(platformCaption, platformValue_));
    layout->addLayout(createBoxLayout(progressCaption_, progressValue_));
    layout->addLayout(controls);
    setSameWidth({stateCaption, rightCaption_, leftCaption_, platformCaption, progressCaption_,
                  controlsCaption_});

    // An explicit hide also keeps the panel hidden when its parent is shown later; only a direct
    // show or setVisible(true) brings it up.
    hide();

    ComDatMgr* data = ComDatMgr::instance();
    connect(data, &ComDatMgr::infoUpdated, this, &MStatusDlg::onInfoUpdated);
    connect(data, &ComDatMgr::printInfoUpdated, this, &MStatusDlg::onPrintInfoUpdated);
    connect(data, &ComDatMgr::statusUpdated, this, &MStatusDlg::onStatusUpdated);
    connect(data, &ComDatMgr::tempUpdated, this, &MStatusDlg::onTempUpdated);
    for (ImgPushBtn* button : {pauseBtn_, continueBtn_, abortBtn_})
        connect(button, &QAbstractButton::clicked, this, &MStatusDlg::onCtrlPrint);
}

MStatusDlg::~MStatusDlg() = default;

void MStatusDlg::onCtrlPrint() {
    QObject* from = sender();
    // Stays null for a sender that is none of the three buttons, and then nothing is queued.
    ComCmd* command = nullptr;
    if (from == pauseBtn_) {
        command = new ComPausePrint;
    } else if (from == continueBtn_) {
        command = new ComContinuePrint;
    } else if (from == abortBtn_) {
        // The question runs its own event loop, so printer updates still reach this panel while it
        // is open. Any answer but OK, closing the box included, leaves without queuing.
        if (QMessageBox::question(nullptr, MessageCatalog::text(kInformation),
                                  MessageCatalog::text(kAbortQuestion),
                                  QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
            return;
        command = new ComAbortPrint;
    }
    // The panel keeps no pointer to the command after handing it over.
    if (command)
        ComMgr::instance()->addCmd(command, ComMgr::kUserPriority, false);
}

void MStatusDlg::onInfoUpdated() {
    // Only a count of exactly 2 gives two rows; any other count hides the left one and takes
    // "right" out of the remaining caption.
    const bool two = ComDatMgr::instance()->info.toolCount == 2;
    rightCaption_->setText(caption(two ? kRightExtruder : kExtruder));
    leftCaption_->setVisible(two);
    leftValue_->setVisible(two);
    // Refits the panel to the rows now visible, so that a hidden row leaves no gap and a returning
    // one has room.
    adjustSize();
}

void MStatusDlg::onPrintInfoUpdated() {
    // The second percent sign has no digit after it, so arg() leaves it as text: 42 becomes "42%".
    progressValue_->setText(QString("%1%").arg(ComDatMgr::instance()->printInfo.percent));
}

void MStatusDlg::onStatusUpdated() {
    const int state = ComDatMgr::instance()->status.state;
    // The number is checked at both ends before it indexes the table. With seven entries, 6 is the
    // last one accepted; 7 or -1 takes kUnknownState.
    const StateLook& look = state >= 0 && state < static_cast<int>(std::size(kStateLooks))
                                ? kStateLooks[state]
                                : kUnknownState;
    stateValue_->setText(MessageCatalog::text(look.text));
    // The element type is spelled out because the list mixes QLabel and ImgPushBtn pointers, from
    // which no common type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{progressCaption_, progressValue_,
                                                      controlsCaption_, abortBtn_})
        w->setVisible(look.printing);
    pauseBtn_->setVisible(look.pause);
    continueBtn_->setVisible(look.resume);
    adjustSize();
}

void MStatusDlg::onTempUpdated() {
    // t0 belongs to the right extruder and t1 to the left. The left label is written even while
    // its row is hidden.
    const ComTemp& t = ComDatMgr::instance()->temp;
    rightValue_->setText(temperature(t.t0, t.t0Target));
    leftValue_->setText(temperature(t.t1, t.t1Target));
    platformValue_->setText(temperature(t.platform, t.platformTarget));
}
