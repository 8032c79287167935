#pragma once

#include "ui/kit/ImgPushBtn.h"

#include <QPixmap>

// The machine-status button at the right end of the status bar. While no printer is connected
// it is disabled and shows the disconnected picture; a connection enables and checks it, a
// disconnection unchecks and disables it, and its checked state is the visibility of the print
// status panel.
class MStatusBtn : public ImgPushBtn {
public:
    // panel: shown while the button is checked (none when null); kept, not owned.
    explicit MStatusBtn(QWidget* panel);
    ~MStatusBtn() override;

protected:
    // The disconnected picture while no printer is connected, else the pressed picture while
    // checked, else the button's current look.
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap disconnectedLook_;
    // ImgPushBtn keeps its pictures to itself; the checked look needs the pressed one.
    QPixmap checkedLook_;
};
