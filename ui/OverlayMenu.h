#pragma once

#include <QWidget>

class QVBoxLayout;
class StatusBar;

// The layer of controls over the 3D view, as large as the view, added to the view's scene as
// a proxy widget. Its own area is transparent; only its controls cover the 3D picture, and a
// press that no control accepts reaches the view. For now it holds the status bar alone, at
// its bottom.
class OverlayMenu : public QWidget {
    Q_OBJECT

public:
    OverlayMenu();
    ~OverlayMenu() override;

    StatusBar* statusBar() const { return statusBar_; }

signals:
    void printClicked();

private:
    QVBoxLayout* mainLayout_;
    StatusBar* statusBar_;
};
