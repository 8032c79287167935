/*
 * Nulls the three-element button and spin box arrays; the slots leave the angles at zero.
 */
#include "ui/RotateDlg.h"

RotateDlg::RotateDlg() : EditDlg(QString()), plusBtn_(), minusBtn_(), spin_() {}

RotateDlg::~RotateDlg() = default;

void RotateDlg::onModelUpdated() {}

void RotateDlg::onRotateX() {}

void RotateDlg::onRotateY() {}

void RotateDlg::onRotateZ() {}
