/*
 * Adds no behaviour to EditDlg, only a type of its own.
 */
#include "ui/ViewDlg.h"

ViewDlg::ViewDlg() : EditDlg(QString()) {}

ViewDlg::~ViewDlg() = default;
