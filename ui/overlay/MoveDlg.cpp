/*
 * Shows an absolute position but edits by relative moves: a changed box is compared with the
 * position GraphMgr reports, and the difference is sent as an offset on one axis. GraphMgr's
 * placement signals lead back to onModelUpdated, which refills the boxes. The shared flag
 * updating_ breaks this circle in both directions, so a refill starts no move and a move starts no
 * refill.
 */
#include "ui/overlay/MoveDlg.h"

#include "appcore/GraphMgr.h"
#include "appcore/MessageCatalog.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

MoveDlg::MoveDlg()
    : EditDlg(MessageCatalog::text(12)), xSpin_(valueBox(2, -9999, 9999, "mm")),
      ySpin_(valueBox(2, -9999, 9999, "mm")), zSpin_(valueBox(2, -9999, 9999, "mm")),
      platformBtn_(textButton(MessageCatalog::text(70))),
      centerBtn_(textButton(MessageCatalog::text(71))) {
    auto* layout = new QVBoxLayout;
    layout->addLayout(axisRow(axisLabel("X:"), {xSpin_}));
    layout->addLayout(axisRow(axisLabel("Y:"), {ySpin_}));
    layout->addLayout(axisRow(axisLabel("Z:"), {zSpin_}));
    layout->addStretch(1);
    centerBtn_->setMaximumSize(centerBtn_->sizeHint());
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(platformBtn_);
    buttons->addWidget(centerBtn_);
    layout->addLayout(buttons);
    setContentLayout(layout);

    const auto valueChanged = qOverload<double>(&QDoubleSpinBox::valueChanged);
    connect(xSpin_, valueChanged, this, &MoveDlg::onMoveX);
    connect(ySpin_, valueChanged, this, &MoveDlg::onMoveY);
    connect(zSpin_, valueChanged, this, &MoveDlg::onMoveZ);
    GraphMgr* graph = GraphMgr::instance();
    connect(centerBtn_, &QPushButton::clicked, graph, &GraphMgr::centerPickedModel);
    connect(platformBtn_, &QPushButton::clicked, graph, &GraphMgr::onPlatformPickedModel);
    connect(this, &EditDlg::reseted, graph, &GraphMgr::resetPickedModelPos);
    // Any edit of the picked models' placement may move their centre and bottom (a turn about X
    // does), not only a move.
    for (void (GraphMgr::*placed)() : {&GraphMgr::pickedModelChanged, &GraphMgr::pickedModelMoved,
                                       &GraphMgr::pickedModelRotated, &GraphMgr::pickedModelScaled})
        connect(graph, placed, this, &MoveDlg::onModelUpdated);
    // Sets the boxes and the content's visibility for whatever is picked already, before any
    // signal arrives.
    onModelUpdated();
}

MoveDlg::~MoveDlg() = default;

void MoveDlg::onModelUpdated() {
    if (updating_)
        return;
    GraphMgr* graph = GraphMgr::instance();
    // With nothing picked the boxes keep their old numbers, out of sight, and no position is
    // requested.
    if (graph->pickedModelCount() == 0) {
        showContent(false);
        return;
    }
    float x = 0;
    float y = 0;
    float z = 0;
    graph->pickedModelPos(&x, &y, &z);
    // setValue emits valueChanged at once and rounds to the box's decimals; without the flag that
    // rounding could be sent back as a small move.
    updating_ = true;
    xSpin_->setValue(x);
    ySpin_->setValue(y);
    zSpin_->setValue(z);
    updating_ = false;
    showContent(true);
}

void MoveDlg::onMoveX() {
    moveAlong(0, xSpin_);
}

void MoveDlg::onMoveY() {
    moveAlong(1, ySpin_);
}

void MoveDlg::onMoveZ() {
    moveAlong(2, zSpin_);
}

void MoveDlg::moveAlong(int axis, QDoubleSpinBox* spin) {
    if (updating_)
        return;
    GraphMgr* graph = GraphMgr::instance();
    float pos[3] = {0, 0, 0};
    graph->pickedModelPos(&pos[0], &pos[1], &pos[2]);
    // With the set at 10 and 15 typed, d is 5 and only this axis of the offset is filled.
    const double d = spin->value() - pos[axis];
    if (std::fabs(d) < 0.001)
        return;
    float offset[3] = {0, 0, 0};
    offset[axis] = static_cast<float>(d);
    updating_ = true;
    const bool moved = graph->movePickedModel(offset[0], offset[1], offset[2]);
    // Must be cleared before the refill below, which would otherwise return at its first check.
    updating_ = false;
    // A refused move leaves the models where they were; so must the boxes.
    if (!moved)
        onModelUpdated();
}
