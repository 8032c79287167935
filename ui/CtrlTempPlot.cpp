/*
 * Shows a bare QwtPlot: the three colours and setRunning() have no effect.
 */
#include "ui/CtrlTempPlot.h"

CtrlTempPlot::CtrlTempPlot(const QColor&, const QColor&, const QColor&, QWidget* parent)
    : QwtPlot(parent) {}
CtrlTempPlot::~CtrlTempPlot() = default;
void CtrlTempPlot::setRunning(bool) {}
