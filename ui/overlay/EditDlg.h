#pragma once

#include "ui/overlay/OverlayDlg.h"

#include <initializer_list>

class ImgPushBtn;
class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPushButton;
class QStackedLayout;

// The base of the model edit panels: a translucent overlay panel with a title, a close button,
// a Reset button and two pages, the panel's own controls and a hint shown while no model is
// picked. Presses on a panel never reach the 3D view under it.
class EditDlg : public OverlayDlg {
    Q_OBJECT

public:
    explicit EditDlg(const QString& title);
    ~EditDlg() override;

    // The subclass's controls, without margins, become the content page's layout. No button
    // of the panel is a default button: Enter in a value box only finishes the value.
    void setContentLayout(QLayout* layout);
    // The content page and the Reset button when picked; otherwise the hint page alone.
    void showContent(bool picked);

    bool isContentShown() const;
    QPushButton* resetButton() const { return resetBtn_; }
    ImgPushBtn* closeButton() const { return closeBtn_; }

    // A value box that reports a value when editing ends or an arrow is used, not at every key.
    static QDoubleSpinBox* valueBox(int decimals, double minimum, double maximum,
                                    const QString& suffix);
    // The axis name in the axis style ("X:", say).
    static QLabel* axisLabel(const QString& name);
    // A push button that needs only its text's width: in a short row it gives up the style's
    // least width of a labelled button first, and only then shows its text shortened, whole in
    // the tooltip.
    static QPushButton* textButton(const QString& text);
    // The label, the controls and a stretch, left to right.
    static QHBoxLayout* axisRow(QLabel* label, std::initializer_list<QWidget*> controls);

signals:
    void reseted();

public slots:
    // Escape: the value being typed is dropped, not committed as its box loses the focus to
    // the closing panel; then the panel closes as QDialog::reject closes it.
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* titleLabel_;
    ImgPushBtn* closeBtn_;
    QWidget* hintPage_;
    QWidget* contentPage_;
    QStackedLayout* pages_;
    QPushButton* resetBtn_;
};
