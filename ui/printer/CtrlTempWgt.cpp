/*
 * Builds one heater's row and ties it to the printer cache and the command queue. Cache signals
 * refresh the labels, the visibility and the current temperature, while the target field is filled
 * only when the connection changes, so temperature updates leave a value being typed untouched.
 * Apply reads that field back, bounds it and queues a ComSetTemp.
 */
#include "ui/printer/CtrlTempWgt.h"

#include "appcore/ComCmd.h"
#include "appcore/ComDatMgr.h"
#include "appcore/ComMgr.h"
#include "appcore/MessageCatalog.h"
#include "ui/kit/ElideLabel.h"
#include "ui/kit/ElidePushBtn.h"
#include "ui/kit/IntValidator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kPlatform = 2;
constexpr int kExtruderMax = 300;
constexpr int kPlatformMax = 150;

// Catalog texts of the rows: target and current label per heater, and heater 0's labels on a
// one-extruder printer.
constexpr MsgId kTargetText[3] = {206, 208, 210};
constexpr MsgId kCurrentText[3] = {205, 207, 209};
constexpr MsgId kSingleTargetText = 204;
constexpr MsgId kSingleCurrentText = 203;

int cachedCurrent(int heater) {
    const ComTemp& t = ComDatMgr::instance()->temp;
    return heater == 0 ? t.t0 : heater == 1 ? t.t1 : t.platform;
}

int cachedTarget(int heater) {
    const ComTemp& t = ComDatMgr::instance()->temp;
    return heater == 0 ? t.t0Target : heater == 1 ? t.t1Target : t.platformTarget;
}

QWidget* swatch(const QString& styleSheet) {
    auto* w = new QWidget;
    w->setFixedSize(10, 10);
    w->setStyleSheet(styleSheet);
    return w;
}

} // namespace

CtrlTempWgt::CtrlTempWgt(int heater, const QColor& colour, QWidget* parent)
    : QWidget(parent), heater_(heater), colour_(colour) {
    // Keeps the label lookups within the three-entry tables; a heater of 5 would take the
    // platform's texts, just as the cache helpers fall back to the platform's values.
    const int index = heater_ < 0 ? 0 : heater_ > kPlatform ? kPlatform : heater_;
    const QString rgb =
        QString("%1,%2,%3").arg(colour_.red()).arg(colour_.green()).arg(colour_.blue());

    // An outline marks the target and a half-transparent fill the current value, the same
    // distinction CtrlTempPlot makes between its curves.
    targetSwatch_ =
        swatch(QString("border-style:solid;border-width:1px;border-color:rgb(%1)").arg(rgb));
    targetLabel_ = new ElideLabel(MessageCatalog::text(kTargetText[index]));
    targetLabel_->setFixedWidth(110);
    targetEdit_ = new QLineEdit;
    targetEdit_->setFixedWidth(40);
    applyBtn_ = new ElidePushBtn(MessageCatalog::text(97));
    applyBtn_->setFixedWidth(58);
    currentSwatch_ = swatch(QString("background-color:rgba(%1,50%)").arg(rgb));
    currentLabel_ = new ElideLabel(MessageCatalog::text(kCurrentText[index]));
    currentLabel_->setFixedWidth(110);
    currentEdit_ = new QLineEdit;
    currentEdit_->setFixedWidth(40);
    currentEdit_->setEnabled(false);
    validator_ = new IntValidator(0, heater_ == kPlatform ? kPlatformMax : kExtruderMax);
    // A line edit does not own its validator, so this widget becomes the parent that deletes it.
    validator_->setParent(this);
    targetEdit_->setValidator(validator_);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The casts give the braced list a single element type. Adding a widget to the layout also
    // makes it a child of this row, which then deletes it.
    for (QWidget* w :
         {targetSwatch_, static_cast<QWidget*>(targetLabel_), static_cast<QWidget*>(targetEdit_),
          static_cast<QWidget*>(applyBtn_), currentSwatch_, static_cast<QWidget*>(currentLabel_),
          static_cast<QWidget*>(currentEdit_)})
        layout->addWidget(w);

    connect(applyBtn_, &QPushButton::clicked, this, &CtrlTempWgt::onSetTemp);
    connect(ComMgr::instance(), &ComMgr::connectChanged, this, &CtrlTempWgt::onConnectChanged);
    ComDatMgr* cache = ComDatMgr::instance();
    // The platform's row looks the same whatever the tool count, so it has no need of this signal.
    if (heater_ == 0 || heater_ == 1)
        connect(cache, &ComDatMgr::infoUpdated, this, &CtrlTempWgt::onComInfoUpdated);
    connect(cache, &ComDatMgr::tempUpdated, this, &CtrlTempWgt::onComTempUpdated);
}

CtrlTempWgt::~CtrlTempWgt() = default;

void CtrlTempWgt::onComInfoUpdated() {
    // Any count other than 2, 0 included, is treated as one extruder.
    const bool twoExtruders = ComDatMgr::instance()->info.toolCount == 2;
    if (heater_ == 0) {
        targetLabel_->setText(
            MessageCatalog::text(twoExtruders ? kTargetText[0] : kSingleTargetText));
        currentLabel_->setText(
            MessageCatalog::text(twoExtruders ? kCurrentText[0] : kSingleCurrentText));
    } else if (heater_ == 1) {
        setVisible(twoExtruders);
    }
}

void CtrlTempWgt::onComTempUpdated() {
    currentEdit_->setText(QString::number(cachedCurrent(heater_)));
}

void CtrlTempWgt::onConnectChanged(bool) {
    targetEdit_->setText(QString::number(cachedTarget(heater_)));
}

void CtrlTempWgt::onSetTemp() {
    // The text is read whether or not the validator accepts it: an empty platform field sends 0,
    // and a reported target of 200 is sent as 150.
    bool ok = false;
    int degrees = targetEdit_->text().toInt(&ok, 10);
    if (!ok)
        degrees = 0;
    // The field may hold a target the printer reported, which no typing limited.
    degrees = qBound(validator_->bottom(), degrees, validator_->top());
    ComMgr::instance()->addCmd(new ComSetTemp(heater_, degrees), ComMgr::kUserPriority, false);
}
