/*
 * Leaves the spin box and button pointers null; model updates and move slots do nothing.
 */
#include "ui/MoveDlg.h"

MoveDlg::MoveDlg()
    : EditDlg(QString()), xSpin_(), ySpin_(), zSpin_(), platformBtn_(), centerBtn_() {}

MoveDlg::~MoveDlg() = default;

void MoveDlg::onModelUpdated() {}

void MoveDlg::onMoveX() {}

void MoveDlg::onMoveY() {}

void MoveDlg::onMoveZ() {}
