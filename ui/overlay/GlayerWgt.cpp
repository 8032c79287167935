#include "ui/overlay/GlayerWgt.h"

#include "appcore/GraphMgr.h"
#include "appcore/MessageCatalog.h"
#include "appcore/UiStateMgr.h"
#include "ui/kit/ElideLabel.h"
#include "ui/kit/IntValidator.h"
#include "ui/kit/LayoutUtil.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

namespace {

constexpr MsgId kLayers = 157;

} // namespace

GlayerWgt::GlayerWgt()
    : label_(new ElideLabel(MessageCatalog::text(kLayers))), slider_(new QSlider),
      edit_(new QLineEdit), validator_(new IntValidator(1, 1)) {
    validator_->setParent(this);
    edit_->setValidator(validator_);

    label_->setWordWrap(true);
    label_->setMaximumWidth(50);
    label_->setAlignment(Qt::AlignCenter);
    edit_->setFixedWidth(30);
    edit_->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(createCenterLayout(label_));
    layout->addLayout(createCenterLayout(slider_));
    layout->addLayout(createCenterLayout(edit_));

    connect(slider_, &QSlider::valueChanged, this, &GlayerWgt::onLayerChanged);
    connect(edit_, &QLineEdit::editingFinished, this, &GlayerWgt::onLayerChanged);
    connect(UiStateMgr::instance(), &UiStateMgr::uiModeChanged, this, &GlayerWgt::onUiModeChanged);
}

GlayerWgt::~GlayerWgt() = default;

void GlayerWgt::onLayerChanged() {
    if (sender() == edit_)
        slider_->setValue(edit_->text().toInt());
    // Also after an entry from the field: the slider may have clamped it, and a value the
    // slider already had sends no signal that would rewrite the field.
    edit_->setText(QString::number(slider_->value()));
    GraphMgr::instance()->setGcodeLayer(slider_->value());
}

void GlayerWgt::onUiModeChanged(int mode) {
    if (mode != UiStateMgr::GcodePreview)
        return;
    const int n = GraphMgr::instance()->gcodeLayerCount();
    label_->setText(QString("%1 %2").arg(n).arg(MessageCatalog::text(kLayers)));
    // A preview without layers has no layer 1 to choose: the controls stand at 0, disabled.
    const int first = n > 0 ? 1 : 0;
    slider_->setEnabled(n > 0);
    edit_->setEnabled(n > 0);
    slider_->setRange(first, n);
    slider_->setValue(n);
    validator_->setRange(first, n);
    // The field may still hold an unconfirmed entry of the last preview.
    edit_->setText(QString::number(slider_->value()));
    GraphMgr::instance()->setGcodeLayer(n);
}
