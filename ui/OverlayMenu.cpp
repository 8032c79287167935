/*
 * Stacks a stretch above the status bar, so that spare height keeps the bar at the bottom; Qt's
 * parenting frees layout and bar.
 */
#include "ui/OverlayMenu.h"

#include "ui/StatusBar.h"

#include <QVBoxLayout>

OverlayMenu::OverlayMenu() : mainLayout_(new QVBoxLayout), statusBar_(new StatusBar(nullptr)) {
    setStyleSheet("QWidget{font-size:12px}");
    setAttribute(Qt::WA_TranslucentBackground);
    setLayout(mainLayout_);
    mainLayout_->setContentsMargins(12, 16, 16, 7);
    mainLayout_->addStretch(1);
    mainLayout_->addWidget(statusBar_);
}

OverlayMenu::~OverlayMenu() = default;
