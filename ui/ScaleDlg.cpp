/*
 * Nulls the spin box arrays, the check box and the buttons; the slots change neither sizes nor
 * percentages.
 */
#include "ui/ScaleDlg.h"

ScaleDlg::ScaleDlg()
    : EditDlg(QString()), sizeSpin_(), percentSpin_(), uniformBox_(), unitBtn_(), maxBtn_() {}

ScaleDlg::~ScaleDlg() = default;

void ScaleDlg::onInchMM() {}

void ScaleDlg::onModelUpdated() {}

void ScaleDlg::onScaleX() {}

void ScaleDlg::onScaleY() {}

void ScaleDlg::onScaleZ() {}
