#pragma once

#include "ui/EditDlg.h"

// The camera panel: six standard views; Reset shows the home view. Needs no picked model.
class ViewDlg : public EditDlg {
public:
    ViewDlg();
    ~ViewDlg() override;
};
