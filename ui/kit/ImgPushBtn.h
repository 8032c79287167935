#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A push button drawn entirely from four pictures: normal, pressed, hovered and disabled.
class ImgPushBtn : public QAbstractButton {
    Q_OBJECT
public:
    // Loads the pictures from the given files or resources (an empty name gives no picture,
    // and a button without a disabled picture keeps its normal one when disabled); the
    // button is fixed at w x h.
    ImgPushBtn(int w, int h, const QString& normal, const QString& press, const QString& hover,
               const QString& disable);

    // The normal look when enabled, the disabled look (if any) when not, then the widget's
    // own state. These hide QWidget's functions of the same name, which a string connection
    // to the slot "setEnabled(bool)" still reaches, leaving the look alone.
    void setEnabled(bool enable);
    void setDisabled(bool disable);

protected:
    // The normal look again when the mouse is taken without a leave event: by a modal window,
    // by hiding the button or a parent, or by another window taking the focus.
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    const QPixmap* look_;
    QPixmap normal_;
    QPixmap press_;
    QPixmap hover_;
    QPixmap disabled_;
};
