#pragma once

#include "ui/overlay/EditDlg.h"

#include <array>

class QPushButton;

// The camera panel: six standard views; Reset shows the home view. Needs no picked model.
class ViewDlg : public EditDlg {
public:
    ViewDlg();
    ~ViewDlg() override;

    // Top, Bottom, Left, Right, Front and Back, in this order.
    const std::array<QPushButton*, 6>& viewButtons() const { return buttons_; }

private:
    std::array<QPushButton*, 6> buttons_{};
};
