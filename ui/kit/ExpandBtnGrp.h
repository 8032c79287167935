#pragma once

#include <QButtonGroup>

class ImgExpandBtn;

// An exclusive group of expandable buttons: while one of them is expanded, every other one
// is ready, so that a single click on it checks it and expands it at once.
class ExpandBtnGrp : public QButtonGroup {
    Q_OBJECT
public:
    ExpandBtnGrp();

    // A checked button starts ready. These hide QButtonGroup's functions of the same name.
    void addButton(ImgExpandBtn* b);
    void removeButton(ImgExpandBtn* b);

public slots:
    // Gives every button of the group except the sender the readiness ready.
    void onReady(bool ready);
};
