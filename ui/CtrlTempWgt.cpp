/*
 * Builds an empty widget: the heater number and the colour are dropped, and the slots ignore their
 * signals.
 */
#include "ui/CtrlTempWgt.h"

CtrlTempWgt::CtrlTempWgt(int, const QColor&, QWidget* parent) : QWidget(parent) {}
CtrlTempWgt::~CtrlTempWgt() = default;
void CtrlTempWgt::onComInfoUpdated() {}
void CtrlTempWgt::onComTempUpdated() {}
void CtrlTempWgt::onConnectChanged(bool) {}
void CtrlTempWgt::onSetTemp() {}
