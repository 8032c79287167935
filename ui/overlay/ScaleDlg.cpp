/*
 * Scales the picked models by a typed size, a typed percentage, an inch conversion or the maximum
 * fit. A typed value becomes a factor in scaleAlong, measured against the scene's size or against
 * percents_, the record of what was typed since the models were last reported changed. GraphMgr's
 * signals lead to onModelUpdated, which makes the present size the new 100 percent; updating_
 * holds back that slot and the box slots while the panel itself is writing.
 */
#include "ui/overlay/ScaleDlg.h"

#include "appcore/GraphMgr.h"
#include "appcore/MessageCatalog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

ScaleDlg::ScaleDlg()
    : EditDlg(MessageCatalog::text(16)), sizeSpin_(), percentSpin_(),
      uniformBox_(new QCheckBox(MessageCatalog::text(221))),
      unitBtn_(new QPushButton(MessageCatalog::text(72))),
      maxBtn_(new QPushButton(MessageCatalog::text(74))) {
    const char* const names[3] = {"X:", "Y:", "Z:"};
    auto* layout = new QVBoxLayout;
    for (int axis = 0; axis < 3; ++axis) {
        sizeSpin_[axis] = valueBox(2, 0.01, 9999, "mm");
        percentSpin_[axis] = valueBox(2, 0.01, 99999, "%");
        // Two boxes of their widest values leave a row no room for arrows; the arrow keys and
        // the wheel still step the values.
        for (QDoubleSpinBox* box : {sizeSpin_[axis], percentSpin_[axis]})
            box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        layout->addLayout(axisRow(axisLabel(names[axis]), {sizeSpin_[axis], percentSpin_[axis]}));
    }
    // An invisible axis label puts the check box under the spin boxes.
    QLabel* spacer = axisLabel("X:");
    QPalette palette = spacer->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0, 0));
    spacer->setPalette(palette);
    // Read only when a box changes; ticking it scales nothing by itself.
    uniformBox_->setChecked(true);
    QHBoxLayout* checkRow = axisRow(spacer, {uniformBox_});
    checkRow->setContentsMargins(0, 2, 0, 0);
    layout->addLayout(checkRow);
    layout->addStretch(1);
    // With this button held at its own size, the unit button gets the rest of the row.
    maxBtn_->setFixedSize(maxBtn_->sizeHint());
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(unitBtn_);
    buttons->addWidget(maxBtn_);
    layout->addLayout(buttons);
    setContentLayout(layout);

    void (ScaleDlg::*const handlers[3])() = {&ScaleDlg::onScaleX, &ScaleDlg::onScaleY,
                                             &ScaleDlg::onScaleZ};
    const auto valueChanged = qOverload<double>(&QDoubleSpinBox::valueChanged);
    for (int axis = 0; axis < 3; ++axis) {
        connect(sizeSpin_[axis], valueChanged, this, handlers[axis]);
        connect(percentSpin_[axis], valueChanged, this, handlers[axis]);
    }
    connect(unitBtn_, &QPushButton::clicked, this, &ScaleDlg::onInchMM);
    GraphMgr* graph = GraphMgr::instance();
    connect(maxBtn_, &QPushButton::clicked, graph, &GraphMgr::maximizePickedModel);
    connect(this, &EditDlg::reseted, graph, &GraphMgr::resetPickedModelSize);
    connect(graph, &GraphMgr::pickedModelChanged, this, &ScaleDlg::onModelUpdated);
    connect(graph, &GraphMgr::pickedModelScaled, this, &ScaleDlg::onModelUpdated);
    onModelUpdated();
}

ScaleDlg::~ScaleDlg() = default;

void ScaleDlg::onInchMM() {
    const bool toMm = unitBtn_->text() == MessageCatalog::text(72);
    // While the button shows text 72, a press multiplies by 25.4, so a length of 2 becomes 50.8
    // and the label changes to text 73; the next press divides by 25.4 again.
    const float f = toMm ? 25.4f : 1.0f / 25.4f;
    // The label is the only record of the last conversion: it turns only when the models did.
    if (GraphMgr::instance()->scalePickedModel(f, f, f))
        unitBtn_->setText(MessageCatalog::text(toMm ? 73 : 72));
}

void ScaleDlg::onModelUpdated() {
    if (updating_)
        return;
    if (GraphMgr::instance()->pickedModelCount() == 0) {
        showContent(false);
        return;
    }
    updating_ = true;
    percents_ = QVector3D(100, 100, 100);
    refreshValues();
    updating_ = false;
    showContent(true);
}

void ScaleDlg::onScaleX() {
    scaleAlong(0);
}

void ScaleDlg::onScaleY() {
    scaleAlong(1);
}

void ScaleDlg::onScaleZ() {
    scaleAlong(2);
}

void ScaleDlg::scaleAlong(int axis) {
    if (updating_)
        return;
    GraphMgr* graph = GraphMgr::instance();
    float size[3] = {0, 0, 0};
    graph->pickedModelSize(&size[0], &size[1], &size[2]);
    const QObject* from = sender();
    // Equal defaults give a factor of 1, so a call from neither box ends at the small-change test
    // without an edit.
    float typed = 1;
    float base = 1;
    if (from == sizeSpin_[axis]) {
        typed = static_cast<float>(sizeSpin_[axis]->value());
        base = size[axis];
    } else if (from == percentSpin_[axis]) {
        typed = static_cast<float>(percentSpin_[axis]->value());
        base = percents_[axis];
    }
    updating_ = true;
    // A size of 20 typed over with 30 gives 1.5; a record of 150 percent typed over with 75 gives
    // 0.5. A base of 0 gives 0 and is caught below, as is a quotient too large for a float.
    const float f = base > 0 ? typed / base : 0;
    if (!std::isfinite(f) || f <= 0) {
        // No factor gives an axis without extent a size: the boxes show the scene again.
        refreshValues();
        updating_ = false;
        return;
    }
    // For example, 20 typed over with 20.01 gives about 1.0005 and is skipped.
    if (std::fabs(1 - f) < 0.001f) {
        updating_ = false;
        return;
    }
    const bool uniform = uniformBox_->isChecked();
    float factors[3] = {1, 1, 1};
    for (int k = 0; k < 3; ++k) {
        if (uniform || k == axis)
            factors[k] = f;
    }
    // The record follows only a scaling that was carried out: 100 percent times 1.5 becomes 150,
    // on all three axes when uniform. The refresh after it also puts the old values back if the
    // scaling was refused.
    if (graph->scalePickedModel(factors[0], factors[1], factors[2])) {
        for (int k = 0; k < 3; ++k)
            percents_[k] *= factors[k];
    }
    refreshValues();
    updating_ = false;
}

// Call with updating_ set: setValue emits valueChanged, which would otherwise run scaleAlong while
// the boxes are half written.
void ScaleDlg::refreshValues() {
    float size[3] = {0, 0, 0};
    GraphMgr::instance()->pickedModelSize(&size[0], &size[1], &size[2]);
    for (int axis = 0; axis < 3; ++axis) {
        sizeSpin_[axis]->setValue(size[axis]);
        percentSpin_[axis]->setValue(percents_[axis]);
    }
}
