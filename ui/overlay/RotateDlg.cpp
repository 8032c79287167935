/*
 * Turns the picked models about one axis at a time and keeps the angle boxes in step with the
 * scene. The two buttons and the box of an axis share one slot, which ends in rotateAbout, where
 * the signal's sender tells what was asked. While updating_ is set, signals caused by the panel's
 * own box changes and rotations are ignored; onModelUpdated answers changes made elsewhere by
 * starting the angles at 0 again.
 */
#include "ui/overlay/RotateDlg.h"

#include "appcore/GraphMgr.h"
#include "appcore/MessageCatalog.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

RotateDlg::RotateDlg() : EditDlg(MessageCatalog::text(15)), plusBtn_(), minusBtn_(), spin_() {
    const QString degree = MessageCatalog::text(2);
    const char* const names[3] = {"X:", "Y:", "Z:"};
    auto* layout = new QVBoxLayout;
    for (int axis = 0; axis < 3; ++axis) {
        plusBtn_[axis] = textButton("+90" + degree);
        minusBtn_[axis] = textButton("-90" + degree);
        spin_[axis] = valueBox(1, -360, 360, degree);
        // The row has no room for the arrows beside the two buttons; the 90-degree buttons,
        // the arrow keys and the wheel step the angle.
        spin_[axis]->setButtonSymbols(QAbstractSpinBox::NoButtons);
        layout->addLayout(
            axisRow(axisLabel(names[axis]), {plusBtn_[axis], minusBtn_[axis], spin_[axis]}));
    }
    layout->addStretch(1);
    setContentLayout(layout);

    void (RotateDlg::*const handlers[3])() = {&RotateDlg::onRotateX, &RotateDlg::onRotateY,
                                              &RotateDlg::onRotateZ};
    for (int axis = 0; axis < 3; ++axis) {
        connect(plusBtn_[axis], &QPushButton::clicked, this, handlers[axis]);
        connect(minusBtn_[axis], &QPushButton::clicked, this, handlers[axis]);
        connect(spin_[axis], qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                handlers[axis]);
    }
    GraphMgr* graph = GraphMgr::instance();
    connect(this, &EditDlg::reseted, graph, &GraphMgr::resetPickedModelRotation);
    connect(graph, &GraphMgr::pickedModelChanged, this, &RotateDlg::onModelUpdated);
    connect(graph, &GraphMgr::pickedModelRotated, this, &RotateDlg::onModelUpdated);
    // The signals report later changes only, so the state at the start is read here.
    onModelUpdated();
}

RotateDlg::~RotateDlg() = default;

void RotateDlg::onModelUpdated() {
    if (updating_)
        return;
    if (GraphMgr::instance()->pickedModelCount() == 0) {
        showContent(false);
        return;
    }
    // setValue emits valueChanged at once; without the flag, each box set back to 0 would turn the
    // models back by its old angle.
    updating_ = true;
    for (int axis = 0; axis < 3; ++axis) {
        spin_[axis]->setValue(0);
        angles_[axis] = 0;
    }
    updating_ = false;
    showContent(true);
}

void RotateDlg::onRotateX() {
    rotateAbout(0);
}

void RotateDlg::onRotateY() {
    rotateAbout(1);
}

void RotateDlg::onRotateZ() {
    rotateAbout(2);
}

void RotateDlg::rotateAbout(int axis) {
    if (updating_)
        return;
    GraphMgr* graph = GraphMgr::instance();
    float about[3] = {0, 0, 0};
    about[axis] = 1;
    // sender() is valid only inside a slot called by a signal; after a direct call it is null and
    // nothing turns.
    const QObject* from = sender();
    updating_ = true;
    if (from == plusBtn_[axis]) {
        graph->rotatePickedModel(about[0], about[1], about[2], 90);
    } else if (from == minusBtn_[axis]) {
        graph->rotatePickedModel(about[0], about[1], about[2], -90);
    } else if (from == spin_[axis]) {
        const float value = static_cast<float>(spin_[axis]->value());
        // Typing 30 and then 45 turns by 30 and then by 15. The 90-degree buttons leave angles_ as
        // it is, so typed angles are measured from each other alone.
        const float d = value - angles_[axis];
        if (std::fabs(d) >= 0.01f) {
            // A refused rotation keeps the angle typed before, in the record and the box, so
            // that the next typed angle turns the models by the right difference.
            if (graph->rotatePickedModel(about[0], about[1], about[2], d))
                angles_[axis] = value;
            else
                spin_[axis]->setValue(angles_[axis]);
        }
    }
    updating_ = false;
}
