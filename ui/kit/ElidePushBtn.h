#pragma once

#include <QPushButton>

// A push button for a room it cannot choose: a fixed size, a width the layout squeezes. A text
// wider than the room between the button's margins goes on as many lines as the button may
// take (words wrapped, when made so), and whatever still does not fit is painted shortened
// with an ellipsis, the whole text then being the tooltip; text() always holds the whole text.
// A layout may shrink it down to the ellipsis.
class ElidePushBtn : public QPushButton {
public:
    enum Lines { OneLine, WrapWords };

    explicit ElidePushBtn(const QString& text, Lines lines = OneLine);
    ~ElidePushBtn() override;

    bool wrapsWords() const { return lines_ == WrapWords; }
    // Hides QPushButton::setText, which does not keep the tooltip: call it through this class.
    void setText(const QString& text);

    // A button that wraps its words asks for the height of its lines at its present width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The margins the style draws around the text, without and with one line of text.
    QSize margins() const;
    // The width left to the text inside the margins (and beside the icon) at a button width.
    int room(int width) const;
    // The shown text's lines at a text width: one, or the words wrapped.
    QStringList lines(int width) const;
    // The lines as painted in the button's own rectangle: no more than its height holds, each
    // shortened to the room.
    QStringList paintedLines() const;
    bool fits() const;
    // The button's height with the text's lines at a button width.
    int textHeight(int width) const;
    void updateToolTip();

    Lines lines_;
};
