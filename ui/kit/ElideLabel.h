#pragma once

#include <QLabel>

// A plain-text label for a room it cannot choose: a fixed width, a width the layout squeezes.
// A text wider than the room is painted shortened with an ellipsis (line by line when the
// label wraps words) and the whole text becomes the tooltip; text() always holds the whole
// text. A layout may shrink it down to the ellipsis.
class ElideLabel : public QLabel {
public:
    explicit ElideLabel(const QString& text = QString(), Qt::TextElideMode mode = Qt::ElideRight);
    ~ElideLabel() override;

    // Hides QLabel::setText, which does not keep the tooltip: call it through this class.
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The text's lines as the label lays them out in the given width.
    QStringList lines(int width) const;
    QRect room() const;
    bool fits() const;
    void updateToolTip();

    Qt::TextElideMode mode_;
};
