#pragma once

#include <QDialog>

class QFrame;
class QPushButton;

// The base of the settings dialogs: a framed content area over a row of Ok, Cancel and
// Save Configuration buttons. The base connects no button; a subclass lays out the frame's
// content and connects the three buttons itself.
class ConfigDlg : public QDialog {
    Q_OBJECT
public:
    // A fixed-size dialog with only a close button in its title bar.
    ConfigDlg(const QString& title, QWidget* parent);
    ~ConfigDlg() override;

protected:
    QFrame* frame;
    QPushButton* okBtn;
    QPushButton* cancelBtn;
    QPushButton* saveBtn;
};
