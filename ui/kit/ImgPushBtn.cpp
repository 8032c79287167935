/*
 * Shows one of four pictures according to the mouse and the enabled state: the handlers point
 * look_ at a picture, and paintEvent() draws it scaled to the button. The base handlers still run
 * after each change of look, as they do the actual press and click work.
 */
#include "ui/kit/ImgPushBtn.h"

#include "ui/kit/LayoutUtil.h"
#include <QMouseEvent>
#include <QPainter>

ImgPushBtn::ImgPushBtn(int w, int h, const QString& normal, const QString& press,
                       const QString& hover, const QString& disable)
    : look_(&normal_), normal_(normal), press_(press), hover_(hover), disabled_(disable) {
    setFixedSize(w, h);
}

void ImgPushBtn::setEnabled(bool enable) {
    // Without a disabled picture the normal one stays, so there is always one to point at.
    look_ = enable || disabled_.isNull() ? &normal_ : &disabled_;
    update();
    QWidget::setEnabled(enable);
}

void ImgPushBtn::setDisabled(bool disable) {
    setEnabled(!disable);
}

bool ImgPushBtn::event(QEvent* e) {
    if (losesMouse(e) && isEnabled() && look_ != &normal_) {
        look_ = &normal_;
        update();
    }
    return QAbstractButton::event(e);
}

void ImgPushBtn::mousePressEvent(QMouseEvent* e) {
    look_ = &press_;
    update();
    QAbstractButton::mousePressEvent(e);
}

void ImgPushBtn::mouseReleaseEvent(QMouseEvent* e) {
    // Chosen before the base call, which emits clicked(): a slot that disables the button sets the
    // disabled look, and a later choice here would overwrite it.
    look_ = hitButton(e->pos()) ? &hover_ : &normal_;
    update();
    QAbstractButton::mouseReleaseEvent(e);
}

void ImgPushBtn::mouseMoveEvent(QMouseEvent* e) {
    // While a mouse button is held the widget keeps the mouse, so dragging off it shows up as a
    // position outside the rectangle.
    if (!rect().contains(e->pos()))
        look_ = &normal_;
    QAbstractButton::mouseMoveEvent(e);
}

void ImgPushBtn::enterEvent(QEvent* e) {
    // Enter and leave events reach a disabled button too and must not replace its picture.
    if (isEnabled()) {
        look_ = &hover_;
        update();
    }
    QAbstractButton::enterEvent(e);
}

void ImgPushBtn::leaveEvent(QEvent* e) {
    if (isEnabled()) {
        look_ = &normal_;
        update();
    }
    QAbstractButton::leaveEvent(e);
}

void ImgPushBtn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(rect(), *look_);
}
