/*
 * Builds the filament feed controls and turns a click into one printer command. The three buttons
 * share onRoll, which tells them apart by sender() and reads speed and duration at that moment, so
 * later edits leave a queued move alone. A feed is sent as a fixed length, worked out from time
 * and speed, and so ends by itself.
 */
#include "ui/printer/CtrlExtruderWgt.h"

#include "appcore/ComCmd.h"
#include "appcore/ComMgr.h"
#include "appcore/MessageCatalog.h"
#include "ui/kit/ElideLabel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kLabelWidth = 160;

QLabel* rowLabel(MsgId text) {
    auto* label = new ElideLabel(MessageCatalog::text(text));
    label->setFixedWidth(kLabelWidth);
    return label;
}

} // namespace

CtrlExtruderWgt::CtrlExtruderWgt(QWidget* parent)
    : QWidget(parent), speedSpin_(new QDoubleSpinBox), durationCombo_(new QComboBox),
      forwardBtn_(new QPushButton(MessageCatalog::text(95))),
      reverseBtn_(new QPushButton(MessageCatalog::text(96))),
      stopBtn_(new QPushButton(MessageCatalog::text(85))) {
    speedSpin_->setRange(2.0, 10.0);
    speedSpin_->setValue(5.0);
    // Item data: the duration in minutes.
    const struct {
        const char* text;
        double minutes;
    } durations[] = {
        {"1s", 1.0 / 60.0}, {"2s", 2.0 / 60.0}, {"5s", 5.0 / 60.0}, {"10s", 10.0 / 60.0},
        {"30s", 0.5},       {"60s", 1.0},       {"300s", 5.0},
    };
    for (const auto& d : durations)
        durationCombo_->addItem(QString::fromLatin1(d.text), d.minutes);
    // Index 2 is the 5s entry; a change in the table's order moves the default.
    durationCombo_->setCurrentIndex(2);

    auto* rows = new QGridLayout(this);
    rows->addWidget(rowLabel(199), 0, 0);
    rows->addWidget(speedSpin_, 0, 1);
    rows->addWidget(rowLabel(200), 1, 0);
    rows->addWidget(durationCombo_, 1, 1);
    rows->addWidget(rowLabel(201), 2, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(forwardBtn_);
    buttons->addWidget(reverseBtn_);
    buttons->addWidget(stopBtn_);
    rows->addLayout(buttons, 2, 1);

    connect(forwardBtn_, &QPushButton::clicked, this, &CtrlExtruderWgt::onRoll);
    connect(reverseBtn_, &QPushButton::clicked, this, &CtrlExtruderWgt::onRoll);
    connect(stopBtn_, &QPushButton::clicked, this, &CtrlExtruderWgt::onRoll);
}

CtrlExtruderWgt::~CtrlExtruderWgt() = default;

void CtrlExtruderWgt::onRoll() {
    QObject* from = sender();
    ComCmd* command = nullptr;
    if (from == stopBtn_) {
        command = new ComStopJog;
    } else if (from == forwardBtn_ || from == reverseBtn_) {
        // Revolutions per minute times millimetres per revolution gives mm/min, and minutes times
        // that gives millimetres. The defaults make 5 x 34.55749 = 172.79 mm/min and, for 5/60 of
        // a minute, about 14.4 mm. Reverse sends -14.4 with the same positive feed.
        const float feed = float(speedSpin_->value() * kMmPerRevolution);
        const float length = durationCombo_->currentData().toFloat() * feed;
        command = new ComJog(COM_VALUE_UNSET, COM_VALUE_UNSET, COM_VALUE_UNSET,
                             from == forwardBtn_ ? length : -length, feed);
    }
    if (command)
        ComMgr::instance()->addCmd(command, ComMgr::kUserPriority, false);
}
