/*
 * Paints a dialog's whole rectangle in the colour given at construction, each time Qt asks for a
 * repaint.
 */
#include "ui/overlay/OverlayDlg.h"

#include <QPainter>

OverlayDlg::OverlayDlg(const QColor& background)
    : QDialog(nullptr, Qt::WindowFlags()), background_(background) {}

OverlayDlg::~OverlayDlg() = default;

void OverlayDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    painter.end();
}
