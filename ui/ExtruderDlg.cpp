/*
 * Leaves both button pointers null; its two slots do nothing.
 */
#include "ui/ExtruderDlg.h"

ExtruderDlg::ExtruderDlg() : EditDlg(QString()), rightBtn_(), leftBtn_() {}

ExtruderDlg::~ExtruderDlg() = default;

void ExtruderDlg::onModelUpdated() {}

void ExtruderDlg::onSetExtruder() {}
