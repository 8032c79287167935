/*
 * Shows a radio button as one whole picture: look_ points at one of the object's own four pixmaps,
 * the handlers move it, and paintEvent() stretches that picture over the button. Changes of the
 * checked state arrive through toggled, so a button that loses its check to a sibling returns to
 * the normal picture too.
 */
#include "ui/kit/ImgRdoBtn.h"

#include "ui/kit/LayoutUtil.h"
#include <QPainter>

ImgRdoBtn::ImgRdoBtn(const QString& normal, const QString& press, const QString& hover,
                     const QString& disable)
    : look_(&normal_), normal_(normal), press_(press), hover_(hover), disabled_(disable) {
    setFixedSize(48, 48);
    connect(this, &QAbstractButton::toggled, this, &ImgRdoBtn::onToggle);
}

void ImgRdoBtn::setEnabled(bool enable) {
    look_ = enable || disabled_.isNull() ? &normal_ : &disabled_;
    update();
    QWidget::setEnabled(enable);
}

void ImgRdoBtn::setDisabled(bool disable) {
    setEnabled(!disable);
}

// setChecked() emits toggled only on a change, so the look is set by hand for a button that is
// already checked.
void ImgRdoBtn::check() {
    look_ = &press_;
    update();
    setChecked(true);
}

void ImgRdoBtn::onToggle(bool checked) {
    look_ = checked ? &press_ : &normal_;
}

bool ImgRdoBtn::event(QEvent* e) {
    if (losesMouse(e) && isEnabled()) {
        const QPixmap* resting = isChecked() ? &press_ : &normal_;
        if (look_ != resting) {
            look_ = resting;
            update();
        }
    }
    return QRadioButton::event(e);
}

void ImgRdoBtn::enterEvent(QEvent* e) {
    // A checked button keeps its checked picture under the mouse.
    if (isEnabled() && !isChecked()) {
        look_ = &hover_;
        update();
    }
    QRadioButton::enterEvent(e);
}

void ImgRdoBtn::leaveEvent(QEvent* e) {
    if (isEnabled() && !isChecked()) {
        look_ = &normal_;
        update();
    }
    QRadioButton::leaveEvent(e);
}

void ImgRdoBtn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(rect(), *look_);
}

bool ImgRdoBtn::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}
