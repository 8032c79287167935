#pragma once

#include <QMenu>
#include <QString>
#include <QStringList>

// A menu mirroring a folder tree: one submenu per subfolder, one entry per file whose suffix
// is accepted (ignoring case). Read once, at construction.
class FileTreeMenu : public QMenu {
    Q_OBJECT

public:
    FileTreeMenu(const QString& dir, const QStringList& suffixes, QWidget* parent);
    ~FileTreeMenu() override;

signals:
    // The full path of the chosen file.
    void triggered(const QString& file);

private slots:
    void onActionTriggered();

private:
    QString dir_;
};
