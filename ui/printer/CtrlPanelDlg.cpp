/*
 * Drives the printer by hand: widget signals become commands queued to ComMgr, and ComDatMgr
 * signals bring position, switches and tool count back into the widgets. The delicate part is the
 * continuous jog. onPressJog starts a long move and marks it in heldJog_; a release, loss of the
 * mouse or of activation, hiding, a print job or a disconnection ends it through stopHeldJog. That
 * can run on the job thread, so heldJog_, lastStop_ and the queueing of a hold and its stop share
 * stopMutex_, while the pressed buttons are reset on the interface thread by dropJogPresses.
 */
#include "ui/printer/CtrlPanelDlg.h"

#include "appcore/ComCmd.h"
#include "appcore/ComDatMgr.h"
#include "appcore/ComMgr.h"
#include "appcore/MessageCatalog.h"
#include "appcore/TaskMgr.h"
#include "appcore/TaskStartPrint.h"
#include "ui/kit/DblValidator.h"
#include "ui/kit/ElidePushBtn.h"
#include "ui/kit/ImgPushBtn.h"
#include "ui/kit/IntValidator.h"
#include "ui/kit/LayoutUtil.h"
#include "ui/printer/ConnectMgr.h"
#include "ui/printer/CtrlExtruderWgt.h"
#include "ui/printer/CtrlTempPlot.h"
#include "ui/printer/CtrlTempWgt.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>
#include <chrono>

namespace {

// Marks the continuous entry of the mode list and is also the length of its move, so a hold that
// gets no stop runs out after 1000 mm. It must differ from every listed step, because
// continuousMode recognises the mode by this value.
constexpr float kContinuousStep = 1000.0f;
constexpr int kPosEditWidth = 76;
constexpr int kSpeedEditWidth = 48;
constexpr int kStopSize = 45;

// The jog buttons: image stem, size, place on the pad, axis (0 x, 1 y, 2 z), direction.
struct JogButton {
    const char* name;
    const char* stem;
    int w, h, x, y;
    int axis;
    float sign;
};
// Row i belongs to jogBtns_[i], and jogIndex turns a button back into i, so both arrays must keep
// the same order and length.
const JogButton kJogButtons[6] = {
    {"jogXInc", ":/ctrl-xInc", 39, 39, 96, 105, 0, 1.0f},
    {"jogXDec", ":/ctrl-xDec", 39, 39, 50, 105, 0, -1.0f},
    {"jogYInc", ":/ctrl-yInc", 24, 56, 33, 35, 1, 1.0f},
    {"jogYDec", ":/ctrl-yDec", 29, 55, 0, 49, 1, -1.0f},
    {"jogZInc", ":/ctrl-zInc", 35, 49, 175, 68, 2, 1.0f},
    {"jogZDec", ":/ctrl-zDec", 35, 51, 175, 20, 2, -1.0f},
};

// A relative move of distance along the button's axis, the other axes left alone.
ComJog* jogAlong(const JogButton& button, float distance, float feed) {
    // The fourth value, the filament length, stays unset too. Z down by 5 mm at feed 800 becomes
    // (unset, unset, -5, unset, 800).
    const float unset = COM_VALUE_UNSET;
    return new ComJog(button.axis == 0 ? distance : unset, button.axis == 1 ? distance : unset,
                      button.axis == 2 ? distance : unset, unset, feed);
}

// A stop that tells when the command thread has run it; a stop destroyed without running
// (dropped with the queue) breaks the promise, which ends a wait just the same.
class ReportingStopJog : public ComStopJog {
public:
    // A shared future can be copied, so the dialog keeps one after the command itself has gone to
    // the queue.
    ReportingStopJog() : ran_(promise_.get_future().share()) {}

    ComRet* exec(com::Com* com) override {
        // The promise is kept after the base stop has returned, so a waiter wakes when the stop
        // has run and not when it is merely taken up. One object may run only once: a second
        // set_value throws.
        ComRet* ret = ComStopJog::exec(com);
        promise_.set_value();
        return ret;
    }
    const std::shared_future<void>& ran() const { return ran_; }

private:
    // Must stay declared before ran_: members are initialised in this order, and ran_ is made from
    // the promise.
    std::promise<void> promise_;
    std::shared_future<void> ran_;
};

QString text(MsgId id) {
    return MessageCatalog::text(id);
}

// A speed row's slider and field over the same range, both at value.
void initSpeed(QSlider* slider, QLineEdit* edit, int bottom, int top, int value) {
    slider->setOrientation(Qt::Horizontal);
    // The range comes before the value: a new slider spans 0 to 99 and would cut 2000 down to 99.
    slider->setRange(bottom, top);
    slider->setValue(value);
    edit->setFixedWidth(kSpeedEditWidth);
    // The field owns its validator: a line edit does not take ownership of one.
    auto* validator = new IntValidator(bottom, top);
    validator->setParent(edit);
    edit->setValidator(validator);
    edit->setText(QString::number(value));
}

QHBoxLayout* speedRow(MsgId label, QSlider* slider, QLineEdit* edit) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(text(label)));
    row->addWidget(slider);
    row->addWidget(edit);
    row->addWidget(new QLabel(QStringLiteral("mm/min")));
    return row;
}

QGroupBox* buttonGroup(MsgId title, QPushButton* a, QPushButton* b) {
    auto* group = new QGroupBox(text(title));
    auto* row = new QHBoxLayout(group);
    row->addWidget(a);
    row->addWidget(b);
    return group;
}

} // namespace

// Creates the widgets, arranges them and connects the signals last. The order matters: adding the
// first tab and setting the sliders already change their values, and with the slots connected the
// tab change alone would queue a command to the printer.
CtrlPanelDlg::CtrlPanelDlg()
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      menuBar_(new QMenuBar(this)), stopBtn_(new ElidePushBtn(text(85))),
      jogModeCombo_(new QComboBox), makeZeroBtn_(new QPushButton(text(89))),
      xySpeedSlider_(new QSlider), xySpeedEdit_(new QLineEdit), zSpeedSlider_(new QSlider),
      zSpeedEdit_(new QLineEdit), fanOnBtn_(new QPushButton(text(91))),
      fanOffBtn_(new QPushButton(text(92))), motorOnBtn_(new QPushButton(text(93))),
      motorOffBtn_(new QPushButton(text(94))), ledBtn_(new QPushButton(text(90))),
      colorDlg_(new QColorDialog(this)), extruderGroup_(new QGroupBox(text(198))),
      extruderTabs_(new QTabWidget),
      tempPlot_(new CtrlTempPlot(Qt::red, QColor(0, 240, 0), Qt::blue)) {
    setWindowTitle(text(7));

    QMenu* homing = menuBar_->addMenu(text(58));
    homeAllAct_ = homing->addAction(text(59));
    homeXAct_ = homing->addAction(text(60));
    homeYAct_ = homing->addAction(text(61));
    homeZAct_ = homing->addAction(text(62));

    auto* pad = new QWidget;
    pad->setObjectName(QStringLiteral("CtrlJogXYZ"));
    pad->setStyleSheet(QStringLiteral("#CtrlJogXYZ{background-image:url(':/ctrl-machine')}"));
    pad->setFixedSize(216, 148);
    // The buttons lie on the background picture at fixed places, without a layout. Their parent
    // must be set before the move, since the position counts from the pad's corner; the Z buttons
    // span 175 to 210 of its 216 pixels.
    for (int i = 0; i < 6; ++i) {
        const JogButton& button = kJogButtons[i];
        const QString stem = QString::fromLatin1(button.stem);
        jogBtns_[i] = new ImgPushBtn(button.w, button.h, stem, stem + QStringLiteral("Press"),
                                     stem + QStringLiteral("Hover"), QString());
        jogBtns_[i]->setObjectName(QString::fromLatin1(button.name));
        jogBtns_[i]->setParent(pad);
        jogBtns_[i]->move(button.x, button.y);
    }
    stopBtn_->setObjectName(QStringLiteral("jogStop"));
    stopBtn_->setFixedSize(kStopSize, kStopSize);

    jogModeCombo_->setObjectName(QStringLiteral("jogMode"));
    const struct {
        const char* text;
        float step;
    } steps[] = {{"0.1mm", 0.1f}, {"0.5mm", 0.5f}, {"1mm", 1.0f},  {"5mm", 5.0f},
                 {"10mm", 10.0f}, {"20mm", 20.0f}, {"50mm", 50.0f}};
    for (const auto& s : steps)
        jogModeCombo_->addItem(QString::fromLatin1(s.text), s.step);
    jogModeCombo_->addItem(text(187), kContinuousStep);
    // Continuous is added last, so it is the default however many steps the table holds; with
    // seven steps this is index 7.
    jogModeCombo_->setCurrentIndex(jogModeCombo_->count() - 1);

    // One validator serves all three fields, so the dialog owns it and not one of them.
    auto* posValidator = new DblValidator(-1000, 1000);
    posValidator->setParent(this);
    const char* axisNames[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        posEdits_[i] = new QLineEdit;
        posEdits_[i]->setObjectName(QStringLiteral("pos") + QLatin1String(axisNames[i]));
        posEdits_[i]->setFixedWidth(kPosEditWidth);
        posEdits_[i]->setValidator(posValidator);
        // Relies on consecutive message ids: 86, 87 and 88 for X, Y and Z.
        centerBtns_[i] = new QPushButton(text(86 + i));
    }

    xySpeedSlider_->setObjectName(QStringLiteral("xySpeedSlider"));
    xySpeedEdit_->setObjectName(QStringLiteral("xySpeedEdit"));
    zSpeedSlider_->setObjectName(QStringLiteral("zSpeedSlider"));
    zSpeedEdit_->setObjectName(QStringLiteral("zSpeedEdit"));
    initSpeed(xySpeedSlider_, xySpeedEdit_, 500, 9000, 2000);
    initSpeed(zSpeedSlider_, zSpeedEdit_, 300, 1200, 800);

    const char* switchNames[3] = {"xMaxSwitch", "yMaxSwitch", "zMinSwitch"};
    for (int i = 0; i < 3; ++i) {
        switchLabels_[i] = new QLabel;
        switchLabels_[i]->setObjectName(QLatin1String(switchNames[i]));
    }

    // Jog Controls: the pad, Stop, and the mode, position and centring column; then speeds.
    auto* jogGroup = new QGroupBox(text(185));
    auto* jogLayout = new QVBoxLayout(jogGroup);
    auto* jogRow = new QHBoxLayout;
    jogRow->addWidget(pad);
    jogRow->addWidget(stopBtn_, 0, Qt::AlignCenter);
    auto* modeColumn = new QVBoxLayout;
    modeColumn->addWidget(new QLabel(text(186)));
    modeColumn->addWidget(jogModeCombo_);
    auto* posGrid = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        posGrid->addWidget(new QLabel(QLatin1String(axisNames[i])), i, 0);
        posGrid->addWidget(posEdits_[i], i, 1);
        posGrid->addWidget(centerBtns_[i], i, 2);
    }
    modeColumn->addLayout(posGrid);
    modeColumn->addWidget(makeZeroBtn_);
    jogRow->addLayout(modeColumn);
    jogLayout->addLayout(jogRow);
    jogLayout->addLayout(speedRow(188, xySpeedSlider_, xySpeedEdit_));
    jogLayout->addLayout(speedRow(189, zSpeedSlider_, zSpeedEdit_));

    auto* switchGroup = new QGroupBox(text(190));
    auto* switchGrid = new QGridLayout(switchGroup);
    for (int i = 0; i < 3; ++i) {
        switchGrid->addWidget(new QLabel(text(191 + i) + QLatin1Char(':')), i, 0);
        switchGrid->addWidget(switchLabels_[i], i, 1);
    }
    auto* fanMotorColumn = new QVBoxLayout;
    fanMotorColumn->addWidget(buttonGroup(196, fanOnBtn_, fanOffBtn_));
    fanMotorColumn->addWidget(buttonGroup(197, motorOnBtn_, motorOffBtn_));
    auto* switchRow = new QHBoxLayout;
    switchRow->addWidget(switchGroup);
    switchRow->addLayout(fanMotorColumn);

    auto* left = new QVBoxLayout;
    left->addWidget(jogGroup);
    left->addLayout(switchRow);
    left->addWidget(ledBtn_);
    left->addStretch();

    auto* groupLayout = new QVBoxLayout(extruderGroup_);
    groupLayout->addWidget(new CtrlExtruderWgt);
    // The order of the tabs carries meaning: show and onExtruderChanged send index == 0 as the
    // choice of extruder. The separate panel in extruderGroup_ takes the place of the tabs when
    // the printer does not have two tools.
    extruderTabs_->addTab(new CtrlExtruderWgt, text(146));
    extruderTabs_->addTab(new CtrlExtruderWgt, text(147));
    extruderGroup_->hide();

    auto* tempGroup = new QGroupBox(text(202));
    auto* tempLayout = new QVBoxLayout(tempGroup);
    tempLayout->addWidget(new CtrlTempWgt(0, Qt::red));
    tempLayout->addWidget(new CtrlTempWgt(1, QColor(0, 240, 0)));
    tempLayout->addWidget(new CtrlTempWgt(2, Qt::blue));
    tempLayout->addWidget(new QLabel(text(211)));
    tempLayout->addWidget(tempPlot_);
    auto* note = new QLabel(text(212));
    note->setWordWrap(true);
    tempLayout->addWidget(note);

    auto* right = new QVBoxLayout;
    right->addWidget(extruderGroup_);
    right->addWidget(extruderTabs_);
    right->addWidget(tempGroup);
    right->addStretch();

    auto* top = new QHBoxLayout(this);
    top->setMenuBar(menuBar_);
    top->addLayout(left);
    top->addLayout(right);

    // Enter confirms a field and must press nothing: a dialog's default button (the first
    // push button, otherwise) would stop, move or heat the printer from a speed field.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // The colour dialog is a child as well and keeps its own default button. The search has to
        // follow the layouts above, because only they make the buttons descendants of this dialog.
        if (!colorDlg_->isAncestorOf(button))
            button->setAutoDefault(false);
    }

    for (QAction* action : {homeAllAct_, homeXAct_, homeYAct_, homeZAct_})
        connect(action, &QAction::triggered, this, &CtrlPanelDlg::onHoming);
    // All three signals stay connected in both modes. onPressJog acts only in continuous mode and
    // onClickJog only in step mode, each asking the mode list at that moment.
    for (ImgPushBtn* button : jogBtns_) {
        connect(button, &QAbstractButton::clicked, this, &CtrlPanelDlg::onClickJog);
        connect(button, &QAbstractButton::pressed, this, &CtrlPanelDlg::onPressJog);
        connect(button, &QAbstractButton::released, this, &CtrlPanelDlg::onStopJog);
    }
    connect(stopBtn_, &QPushButton::clicked, this, &CtrlPanelDlg::onStopJog);
    for (QPushButton* button : centerBtns_)
        connect(button, &QPushButton::clicked, this, &CtrlPanelDlg::onJogTo);
    connect(makeZeroBtn_, &QPushButton::clicked, this, &CtrlPanelDlg::onMakeZero);
    connect(xySpeedSlider_, &QSlider::valueChanged, this, &CtrlPanelDlg::onSpeedChanged);
    connect(zSpeedSlider_, &QSlider::valueChanged, this, &CtrlPanelDlg::onSpeedChanged);
    connect(xySpeedEdit_, &QLineEdit::editingFinished, this, &CtrlPanelDlg::onSpeedChanged);
    connect(zSpeedEdit_, &QLineEdit::editingFinished, this, &CtrlPanelDlg::onSpeedChanged);
    connect(fanOnBtn_, &QPushButton::clicked, this, &CtrlPanelDlg::onTurnFan);
    connect(fanOffBtn_, &QPushButton::clicked, this, &CtrlPanelDlg::onTurnFan);
    connect(motorOnBtn_, &QPushButton::clicked, this, &CtrlPanelDlg::onEnableMotor);
    connect(motorOffBtn_, &QPushButton::clicked, this, &CtrlPanelDlg::onEnableMotor);
    connect(ledBtn_, &QPushButton::clicked, colorDlg_, &QColorDialog::exec);
    // colorSelected comes only when the colour dialog is accepted, so cancelling it sends nothing.
    connect(colorDlg_, &QColorDialog::colorSelected, this, &CtrlPanelDlg::onSetLedColor);
    connect(extruderTabs_, &QTabWidget::currentChanged, this, &CtrlPanelDlg::onExtruderChanged);

    ComDatMgr* cache = ComDatMgr::instance();
    connect(cache, &ComDatMgr::infoUpdated, this, &CtrlPanelDlg::onComInfoUpdated);
    connect(cache, &ComDatMgr::posUpdated, this, &CtrlPanelDlg::onComPosUpdated);
    connect(cache, &ComDatMgr::statusUpdated, this, &CtrlPanelDlg::onComStatusUpdated);
    connect(ComMgr::instance(), &ComMgr::connectChanged, this, &CtrlPanelDlg::onConnectChanged);
    TaskMgr* tasks = TaskMgr::instance();
    // Emitted on the job thread, this one is delivered through the event loop of the interface
    // thread, where closing a window is allowed.
    connect(tasks, &TaskMgr::taskStarted, this, &CtrlPanelDlg::onTaskStarted);
    // On the job thread, before the print job queues its upload: the stop goes ahead of it,
    // where the queued close of the panel would put it behind the whole upload.
    connect(
        tasks, &TaskMgr::taskStarted, this,
        [this](TaskBase* task) {
            if (qobject_cast<TaskStartPrint*>(task))
                stopHeldJog();
        },
        Qt::DirectConnection);
    connect(ConnectMgr::instance(), &ConnectMgr::disconnecting, this,
            &CtrlPanelDlg::onDisconnecting);
}

CtrlPanelDlg::~CtrlPanelDlg() = default;

void CtrlPanelDlg::addCmd(ComCmd* command) {
    ComMgr::instance()->addCmd(command, ComMgr::kUserPriority, false);
}

int CtrlPanelDlg::jogIndex(const QObject* object) const {
    for (int i = 0; i < 6; ++i) {
        if (object == jogBtns_[i])
            return i;
    }
    return -1;
}

bool CtrlPanelDlg::continuousMode() const {
    // An exact comparison is enough: the list hands back the very constant that was stored, and
    // 1000 has an exact float form.
    return jogModeCombo_->currentData().toFloat() == kContinuousStep;
}

float CtrlPanelDlg::xyFeed() const {
    // The slider decides, not the field: it stays within 500 to 9000 even while the field holds a
    // half-typed number.
    return float(xySpeedSlider_->value());
}

float CtrlPanelDlg::zFeed() const {
    return float(zSpeedSlider_->value());
}

// Shows the panel only with a connected printer in the Ready state. The commands that prepare the
// printer are queued before the window appears, ahead of anything the user can click in it.
void CtrlPanelDlg::show() {
    if (!ConnectMgr::instance()->doConnect())
        return;
    ComDatMgr* cache = ComDatMgr::instance();
    if (cache->status.state != ComStatus::Ready) {
        showInformation(238);
        return;
    }
    addCmd(new ComSetCoordMode(false));
    // currentChanged reports only a change of tab, so a printer with two extruders is told here
    // which one the current tab stands for.
    if (cache->info.toolCount == 2)
        addCmd(new ComSetExtruder(extruderTabs_->currentIndex() == 0));
    // onComInfoUpdated may have swapped the tabs and the single group since the last opening,
    // which changes the size needed.
    resize(sizeHint());
    QDialog::show();
}

void CtrlPanelDlg::onComInfoUpdated() {
    // Any count other than 2 gets the single group, so one of the two is shown and the other
    // hidden.
    const bool two = ComDatMgr::instance()->info.toolCount == 2;
    extruderGroup_->setVisible(!two);
    extruderTabs_->setVisible(two);
}

void CtrlPanelDlg::onComPosUpdated() {
    const ComPos& pos = ComDatMgr::instance()->pos;
    const float values[3] = {pos.x, pos.y, pos.z};
    for (int i = 0; i < 3; ++i)
        posEdits_[i]->setText(QString::number(double(values[i]), 'f', 1));
}

void CtrlPanelDlg::onComStatusUpdated() {
    const ComStatus& status = ComDatMgr::instance()->status;
    // In these three states a job has the printer, so manual control ends. Closing hides the
    // panel, and hideEvent then stops a held jog.
    if (status.state == ComStatus::Paused || status.state == ComStatus::Preheat ||
        status.state == ComStatus::Printing)
        close();
    const QString on =
        QStringLiteral("<font color='#800000'>") + text(194) + QStringLiteral("</font>");
    const QString off =
        QStringLiteral("<font color='#008000'>") + text(195) + QStringLiteral("</font>");
    const bool flags[3] = {status.xMax, status.yMax, status.zMin};
    for (int i = 0; i < 3; ++i)
        switchLabels_[i]->setText(flags[i] ? on : off);
}

void CtrlPanelDlg::onConnectChanged(bool connected) {
    tempPlot_->setRunning(connected);
    if (!connected)
        close();
}

void CtrlPanelDlg::onClickJog() {
    const int i = jogIndex(sender());
    // In continuous mode the press has already started the move and the release has ended it; the
    // click that follows must not add another.
    if (i < 0 || continuousMode())
        return;
    const JogButton& button = kJogButtons[i];
    // The sign comes from the table and the size from the list: jogYDec at 5mm gives -5 along Y,
    // at the XY speed.
    const float step = button.sign * jogModeCombo_->currentData().toFloat();
    addCmd(jogAlong(button, step, button.axis == 2 ? zFeed() : xyFeed()));
    addCmd(new ComGetPos);
}

void CtrlPanelDlg::onEnableMotor() {
    if (sender() == motorOnBtn_ || sender() == motorOffBtn_)
        addCmd(new ComEnableMotor(sender() == motorOnBtn_));
}

void CtrlPanelDlg::onExtruderChanged(int index) {
    addCmd(new ComSetExtruder(index == 0));
}

void CtrlPanelDlg::onHoming() {
    QObject* from = sender();
    const bool all = from == homeAllAct_;
    if (!all && from != homeXAct_ && from != homeYAct_ && from != homeZAct_)
        return;
    // "All" sets the three flags together; a single entry sets just its own.
    addCmd(new ComHoming(all || from == homeXAct_, all || from == homeYAct_,
                         all || from == homeZAct_));
    addCmd(new ComGetStatus);
}

void CtrlPanelDlg::onJogTo() {
    const float unset = COM_VALUE_UNSET;
    QObject* from = sender();
    // Zero is a real target here, while an unset axis is left out of the move. Z has its own,
    // slower speed range.
    if (from == centerBtns_[0])
        addCmd(new ComJogTo(0, unset, unset, xyFeed()));
    else if (from == centerBtns_[1])
        addCmd(new ComJogTo(unset, 0, unset, xyFeed()));
    else if (from == centerBtns_[2])
        addCmd(new ComJogTo(unset, unset, 0, zFeed()));
    else
        return;
    addCmd(new ComGetPos);
}

void CtrlPanelDlg::onMakeZero() {
    addCmd(new ComSetCoord(0, 0, 0));
    addCmd(new ComGetPos);
}

void CtrlPanelDlg::onPressJog() {
    const int i = jogIndex(sender());
    if (i < 0 || !continuousMode())
        return;
    const JogButton& button = kJogButtons[i];
    const float distance = button.sign * kContinuousStep;
    {
        // Held across both the queueing and the mark. Otherwise the job thread could look between
        // them, find no hold and queue no stop for a move that is already under way.
        std::lock_guard<std::mutex> lock(stopMutex_);
        // A second hold (another button, by keyboard) ends the first one before it starts.
        if (heldJog_ >= 0)
            queueStopLocked();
        addCmd(jogAlong(button, distance, button.axis == 2 ? zFeed() : xyFeed()));
        heldJog_ = i;
    }
    // Watches for windows that take the mouse away from the button before its release.
    if (!filtering_) {
        // Installed on the application, so eventFilter also sees the events of other windows. It
        // stays only while a hold lasts; dropJogPresses removes it, and the flag keeps it from
        // being installed twice.
        qApp->installEventFilter(this);
        filtering_ = true;
    }
}

void CtrlPanelDlg::onSetLedColor(QColor colour) {
    addCmd(new ComSetLedColor(colour));
}

// Serves both the Stop button and the release of a jog button. Without a hold, Stop still queues a
// stop, which can end a step move or a filament feed. A release in step mode queues one too, ahead
// of the step itself, because Qt emits released before clicked.
void CtrlPanelDlg::onStopJog() {
    if (stopHeldJog())
        return;
    // A jog button's release in continuous mode with no hold left: its hold was stopped
    // already, when the panel lost the mouse.
    if (jogIndex(sender()) >= 0 && continuousMode())
        return;
    // stopHeldJog has released the mutex by now. It is not recursive, so it is taken again here
    // for queueStopLocked.
    std::lock_guard<std::mutex> lock(stopMutex_);
    queueStopLocked();
}

// Keeps each slider and its field in step, whichever the user changes. Setting a field's text
// emits no editingFinished, so the way from slider to field cannot loop.
void CtrlPanelDlg::onSpeedChanged() {
    QObject* from = sender();
    if (from == xySpeedSlider_) {
        xySpeedEdit_->setText(QString::number(xySpeedSlider_->value()));
    } else if (from == zSpeedSlider_) {
        zSpeedEdit_->setText(QString::number(zSpeedSlider_->value()));
    } else if (from == xySpeedEdit_) {
        // Without the block the slider's valueChanged would enter this slot again and write to the
        // field being read. The slider itself clamps the number to its range.
        const QSignalBlocker block(xySpeedSlider_);
        xySpeedSlider_->setValue(xySpeedEdit_->text().toInt());
    } else if (from == zSpeedEdit_) {
        const QSignalBlocker block(zSpeedSlider_);
        zSpeedSlider_->setValue(zSpeedEdit_->text().toInt());
    }
}

void CtrlPanelDlg::onTaskStarted(TaskBase* task) {
    if (qobject_cast<TaskStartPrint*>(task))
        close();
}

void CtrlPanelDlg::onTurnFan() {
    if (sender() == fanOnBtn_ || sender() == fanOffBtn_)
        addCmd(new ComTurnFan(sender() == fanOnBtn_));
}

// Ends the hold, if there is one, and tells whether it did. It may be called on the interface
// thread or the job thread: the mark is tested and cleared under one lock, so of two callers at
// once only one queues the stop.
bool CtrlPanelDlg::stopHeldJog() {
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        if (heldJog_ < 0)
            return false;
        heldJog_ = -1;
        queueStopLocked();
    }
    // The lock is already released, as dropJogPresses takes it again and would otherwise block on
    // itself. Widgets belong to the interface thread, so any other thread only posts the call.
    if (QThread::currentThread() == thread())
        dropJogPresses();
    else
        QMetaObject::invokeMethod(this, &CtrlPanelDlg::dropJogPresses, Qt::QueuedConnection);
    return true;
}

// The caller must hold stopMutex_, which guards lastStop_ and keeps the stop in order with the
// jogs queued by onPressJog.
void CtrlPanelDlg::queueStopLocked() {
    auto* stop = new ReportingStopJog;
    // Taken before addCmd: once queued, the command is in the hands of the command thread and must
    // not be touched here.
    lastStop_ = stop->ran();
    addCmd(stop);
    addCmd(new ComGetPos);
}

void CtrlPanelDlg::dropJogPresses() {
    {
        // A call posted by the job thread runs later, and the user may have pressed again by then.
        // The filter and the pressed button belong to that new hold and must stay.
        std::lock_guard<std::mutex> lock(stopMutex_);
        if (heldJog_ >= 0)
            return; // a new hold began meanwhile
    }
    if (filtering_) {
        qApp->removeEventFilter(this);
        filtering_ = false;
    }
    for (ImgPushBtn* button : jogBtns_) {
        // After an ordinary release the button is already up and needs nothing more.
        if (!button->isDown())
            continue;
        // Up without a signal, then a release away from the button, which ends the press
        // itself: the mouse moving back over the button while still held presses nothing.
        button->setDown(false);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1, -1), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        // sendEvent returns only after the button has handled the event, so the event can live on
        // the stack.
        QCoreApplication::sendEvent(button, &release);
    }
}

// ConnectMgr emits this signal before it asks for the disconnection, on the same thread, so
// waiting here holds the disconnection back. The wait is bounded by kStopWaitMs, and a dropped
// stop ends it early, since wait_for does not throw the broken promise.
void CtrlPanelDlg::onDisconnecting() {
    stopHeldJog();
    std::shared_future<void> last;
    {
        // Only the copy needs the lock. Waiting with it held would block a job thread that wants
        // to stop the jog. The copy is empty when no stop was ever queued; an earlier stop that is
        // still pending is waited for too.
        std::lock_guard<std::mutex> lock(stopMutex_);
        last = lastStop_;
    }
    // The connection's end drops what is still queued; the stop must not be among it.
    if (last.valid())
        last.wait_for(std::chrono::milliseconds(kStopWaitMs));
}

bool CtrlPanelDlg::event(QEvent* e) {
    // A modal window now takes the mouse: the held button gets no release.
    if (e->type() == QEvent::WindowBlocked)
        stopHeldJog();
    return QDialog::event(e);
}

void CtrlPanelDlg::changeEvent(QEvent* e) {
    // The event comes on gaining activation as well as on losing it; only the loss ends the hold.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow())
        stopHeldJog();
    QDialog::changeEvent(e);
}

void CtrlPanelDlg::hideEvent(QHideEvent* e) {
    // Each close() in this class comes through here when the panel was visible, so those callers
    // need no stop of their own.
    stopHeldJog();
    QDialog::hideEvent(e);
}

bool CtrlPanelDlg::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Only a popup or a modal window ends the hold; other widgets may appear freely, such as a
        // tooltip or a child of some window.
        if (widget->isWindow() && (widget->windowType() == Qt::Popup || widget->isModal()))
            stopHeldJog();
    }
    // The filter only watches: the answer is the base class's, so the shown window still gets its
    // event.
    return QDialog::eventFilter(watched, e);
}
