/*
 * Keeps two flags beside the radio button's checked state, ready_ and expanded_, and paints the
 * picture that look_ points to. On a click Qt emits toggled before clicked, so onToggle() sets the
 * checked look first and onClick() then decides whether to make the button ready, expand it or
 * collapse it. In an exclusive group, checking one button unchecks the previous one, whose
 * onToggle() closes its panel before the new one opens.
 */
#include "ui/kit/ImgExpandBtn.h"

#include "ui/kit/LayoutUtil.h"
#include <QMouseEvent>
#include <QPainter>

ImgExpandBtn::ImgExpandBtn(const QString& normal, const QString& press, const QString& hover,
                           const QString& expand, const QString& disable)
    : look_(&normal_), normal_(normal), press_(press), hover_(hover), expand_(expand),
      disabled_(disable) {
    setFixedSize(56, 48);
    connect(this, &QAbstractButton::clicked, this, &ImgExpandBtn::onClick);
    connect(this, &QAbstractButton::toggled, this, &ImgExpandBtn::onToggle);
}

void ImgExpandBtn::setEnabled(bool enable) {
    setLook(enable || disabled_.isNull() ? &normal_ : &disabled_);
    QWidget::setEnabled(enable);
}

void ImgExpandBtn::setDisabled(bool disable) {
    setEnabled(!disable);
}

void ImgExpandBtn::setReady(bool ready) {
    ready_ = ready;
}

void ImgExpandBtn::checkAndReady() {
    // Set directly, since setChecked() emits nothing when the button is already checked; when it
    // does emit, onToggle(true) leaves ready_ alone.
    ready_ = true;
    setLook(&press_);
    setChecked(true);
}

void ImgExpandBtn::clearReady() {
    if (!expanded_)
        return;
    // ready_ is not touched, so a button that was ready expands again at the next click.
    expanded_ = false;
    setLook(&press_);
    emit readyed(false);
}

void ImgExpandBtn::onClick() {
    if (expanded_) {
        // ready_ stays true, so the next click expands this button again, while readyed(false)
        // takes readiness from the others in its group. The look stays expand_, which a checked
        // button also shows under the mouse.
        expanded_ = false;
        emit expanded(false);
        emit readyed(false);
    } else if (ready_) {
        expanded_ = true;
        setLook(&expand_);
        emit expanded(true);
        emit readyed(true);
    } else if (isChecked()) {
        ready_ = true;
    }
}

void ImgExpandBtn::onToggle(bool checked) {
    if (checked)
        setLook(&press_);
    else
        collapse();
}

void ImgExpandBtn::collapse() {
    if (expanded_) {
        expanded_ = false;
        // No readyed(false) here: in a group it would reach the button just clicked before its
        // onClick() runs, and that button would become ready instead of expanding.
        emit expanded(false);
    }
    ready_ = false;
    setLook(&normal_);
}

const QPixmap* ImgExpandBtn::restingLook() const {
    if (expanded_)
        return &expand_;
    return isChecked() ? &press_ : &normal_;
}

bool ImgExpandBtn::event(QEvent* e) {
    // A disabled button is skipped, so that its disabled picture is not replaced by a resting one.
    if (losesMouse(e) && isEnabled() && look_ != restingLook())
        setLook(restingLook());
    return QRadioButton::event(e);
}

void ImgExpandBtn::mouseMoveEvent(QMouseEvent* e) {
    if (!expanded_) {
        // The button is wider than its hit area: at x = 50 the mouse is over the widget but gets
        // the look without hover.
        const bool inside = hitArea_.contains(e->pos());
        const QPixmap* look =
            isChecked() ? (inside ? &expand_ : &press_) : (inside ? &hover_ : &normal_);
        if (look != look_)
            setLook(look);
    }
    QRadioButton::mouseMoveEvent(e);
}

void ImgExpandBtn::leaveEvent(QEvent* e) {
    if (isEnabled() && !expanded_)
        setLook(restingLook());
    QRadioButton::leaveEvent(e);
}

void ImgExpandBtn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(rect(), *look_);
}

bool ImgExpandBtn::hitButton(const QPoint& pos) const {
    // QAbstractButton asks this before it takes a press as a click, so clicks and the hover look
    // share one area.
    return hitArea_.contains(pos);
}

void ImgExpandBtn::setLook(const QPixmap* look) {
    look_ = look;
    update();
}
