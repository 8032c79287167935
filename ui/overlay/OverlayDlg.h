#pragma once

#include <QColor>
#include <QDialog>

// The base of the panels laid over the 3D view: a dialog without parent or window flags that
// fills its whole rectangle with one colour (translucent for the panels).
class OverlayDlg : public QDialog {
public:
    explicit OverlayDlg(const QColor& background);
    ~OverlayDlg() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_;
};
