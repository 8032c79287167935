#pragma once

#include <QPixmap>
#include <QRadioButton>
#include <QRect>

// A 56 x 48 radio button, drawn entirely from five pictures, that opens a panel: the first
// click checks it and makes it ready, the next click expands it (the expand look), and a
// click on the expanded button collapses it again. Only its left 48 x 48 pixels take clicks.
// In an ExpandBtnGrp, expanding one button makes the others ready, so that one click on
// another button moves the open panel there.
class ImgExpandBtn : public QRadioButton {
    Q_OBJECT
public:
    // Loads the pictures from the given files or resources; an empty name gives no picture.
    ImgExpandBtn(const QString& normal, const QString& press, const QString& hover,
                 const QString& expand, const QString& disable);

    // As ImgPushBtn::setEnabled: the normal look when enabled, the disabled look (if any)
    // when not. These hide QWidget's functions, which string connections still reach.
    void setEnabled(bool enable);
    void setDisabled(bool disable);

    // Whether the next click expands the button.
    bool isReady() const { return ready_; }
    void setReady(bool ready);
    // Whether the button's panel is open.
    bool isExpanded() const { return expanded_; }

    // Ready, the checked look, then checked.
    void checkAndReady();
    // Only when expanded: collapses to the checked look and emits readyed(false) but not
    // expanded(false).
    void clearReady();

signals:
    void expanded(bool expanded);
    void readyed(bool ready);

public slots:
    // Runs on every click: collapses an expanded button, expands a ready one, and makes a
    // checked one ready.
    void onClick();
    // The checked look when checked; unchecked, the button collapses and loses readiness.
    void onToggle(bool checked);

protected:
    // The resting look again when the mouse is taken without a leave event: by a modal window,
    // by hiding the button or a parent, or by another window taking the focus.
    bool event(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void collapse();
    // The look without the mouse: expand while expanded, else press when checked, else normal.
    const QPixmap* restingLook() const;
    void setLook(const QPixmap* look);

    bool expanded_ = false;
    bool ready_ = false;
    QRect hitArea_{0, 0, 48, 48};
    const QPixmap* look_;
    QPixmap normal_;
    QPixmap press_;
    QPixmap hover_;
    QPixmap expand_;
    QPixmap disabled_;
};
