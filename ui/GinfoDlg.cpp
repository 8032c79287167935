/*
 * Gives OverlayDlg a blue with alpha 96 of 255 and leaves the label and button pointers null; the
 * slots do nothing.
 */
#include "ui/GinfoDlg.h"

GinfoDlg::GinfoDlg()
    : OverlayDlg(QColor(15, 100, 180, 96)), timeValue_(), rightCaption_(), rightValue_(),
      leftCaption_(), leftValue_(), printBtn_(), backBtn_() {}

GinfoDlg::~GinfoDlg() = default;

void GinfoDlg::onBack() {}

void GinfoDlg::onPrint() {}

void GinfoDlg::onUiModeChanged(int) {}
