/*
 * Each button is laid out in a row with a colour square, and one shared slot turns a click into
 * extruder 1 (left) or 2 (right) for GraphMgr. GraphMgr's pickedModelChanged comes back to
 * onModelUpdated, which shows the content only while something is picked. The base class's reset
 * signal goes straight to GraphMgr and needs no slot here.
 */
#include "ui/overlay/ExtruderDlg.h"

#include "appcore/GraphMgr.h"
#include "appcore/MessageCatalog.h"
#include "ui/kit/ElidePushBtn.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A 20 x 20 square in the extruder's model colour, as the scene has it now.
QWidget* makeSwatch(int extruder) {
    auto* swatch = new QWidget;
    swatch->setFixedSize(20, 20);
    // A plain child widget does not paint its Window colour unless told to; without this the
    // square would show its parent's background.
    swatch->setAutoFillBackground(true);
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, GraphMgr::instance()->extruderColor(extruder));
    swatch->setPalette(palette);
    return swatch;
}

QHBoxLayout* makeRow(QWidget* swatch, QPushButton* button) {
    auto* row = new QHBoxLayout;
    row->addWidget(swatch);
    row->addWidget(button);
    return row;
}

} // namespace

ExtruderDlg::ExtruderDlg()
    : EditDlg(MessageCatalog::text(9)),
      rightBtn_(new ElidePushBtn(MessageCatalog::text(75), ElidePushBtn::WrapWords)),
      leftBtn_(new ElidePushBtn(MessageCatalog::text(76), ElidePushBtn::WrapWords)) {
    rightSwatch_ = makeSwatch(2);
    leftSwatch_ = makeSwatch(1);
    auto* layout = new QVBoxLayout;
    layout->addStretch(2);
    layout->addLayout(makeRow(rightSwatch_, rightBtn_));
    layout->addLayout(makeRow(leftSwatch_, leftBtn_));
    layout->addStretch(3);
    setContentLayout(layout);

    GraphMgr* graph = GraphMgr::instance();
    connect(rightBtn_, &QPushButton::clicked, this, &ExtruderDlg::onSetExtruder);
    connect(leftBtn_, &QPushButton::clicked, this, &ExtruderDlg::onSetExtruder);
    connect(this, &EditDlg::reseted, graph, &GraphMgr::resetPickedModelExtruder);
    connect(graph, &GraphMgr::pickedModelChanged, this, &ExtruderDlg::onModelUpdated);
}

ExtruderDlg::~ExtruderDlg() = default;

void ExtruderDlg::onModelUpdated() {
    showContent(GraphMgr::instance()->pickedModelCount() != 0);
}

void ExtruderDlg::onSetExtruder() {
    // sender() tells the two buttons apart; a call that comes from neither of them sets nothing.
    if (sender() == leftBtn_)
        GraphMgr::instance()->setPickedModelExtruder(1);
    else if (sender() == rightBtn_)
        GraphMgr::instance()->setPickedModelExtruder(2);
}
