#pragma once

#include <QPixmap>
#include <QRadioButton>

// A 48 x 48 radio button drawn entirely from four pictures: normal, checked, hovered and
// disabled; the whole button, not just an indicator, takes clicks.
class ImgRdoBtn : public QRadioButton {
    Q_OBJECT
public:
    // Loads the pictures from the given files or resources; an empty name gives no picture.
    ImgRdoBtn(const QString& normal, const QString& press, const QString& hover,
              const QString& disable);

    // As ImgPushBtn::setEnabled: the normal look when enabled, the disabled look (if any)
    // when not. These hide QWidget's functions, which string connections still reach.
    void setEnabled(bool enable);
    void setDisabled(bool disable);
    // The checked look, then checked.
    void check();

public slots:
    // The checked look when checked, else the normal look.
    void onToggle(bool checked);

protected:
    // The look of the checked state again when the mouse is taken without a leave event: by a
    // modal window, by hiding the button or a parent, or by another window taking the focus.
    bool event(QEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool hitButton(const QPoint& pos) const override;

private:
    const QPixmap* look_;
    QPixmap normal_;
    QPixmap press_;
    QPixmap hover_;
    QPixmap disabled_;
};
