#pragma once

#include <QDialog>
#include <QString>

// The program's version, "3.1.20150615"; the update check compares it with the service's.
QString appVersion();
// The years of the rights line, the first and the last joined by "-".
QString appYears();

// The product name, the version and the rights line beside the logo. Built once; the owner
// shows it with exec().
class AboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit AboutDlg(QWidget* parent = nullptr);
    ~AboutDlg() override;
};
