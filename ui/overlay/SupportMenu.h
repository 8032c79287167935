#pragma once

#include <QWidget>

class ImgRdoBtn;

// Two radio buttons at the left edge of the overlay in support editing: Add and Delete set
// what a click on a model does.
class SupportMenu : public QWidget {
    Q_OBJECT

public:
    SupportMenu();
    ~SupportMenu() override;

    ImgRdoBtn* addButton() const { return addBtn_; }
    ImgRdoBtn* deleteButton() const { return delBtn_; }

public slots:
    void onBtnToggled(bool checked);

private:
    ImgRdoBtn* addBtn_;
    ImgRdoBtn* delBtn_;
};
