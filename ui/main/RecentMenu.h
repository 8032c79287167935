#pragma once

#include <QMenu>
#include <QStringList>

// The File menu's list of the last files sent to loading, newest first, at most fifteen,
// kept in the settings' history group; choosing one loads it again.
class RecentMenu : public QMenu {
    Q_OBJECT

public:
    RecentMenu();
    ~RecentMenu() override;

public slots:
    // Puts the name on top, once; the oldest of more than fifteen names is dropped. The name
    // is kept as given apart from turning "/" into the native separator where that is "\".
    void addFile(const QString& file);
    void clearFile();
    // Loads the file of the action that sent the signal.
    void loadFile();

private:
    // A new file action on top of the menu; it shows the name literally and keeps it as its
    // data, since its text has every "&" doubled.
    void insertFileAction(const QString& file);
    static QString fileOf(const QAction* action);
    // The file actions, newest first (the entries before the separator).
    QList<QAction*> fileActions() const;
    void dropAction(QAction* action);

    int maxCount_ = 15;
    // The settings' own list, oldest first; changed in place.
    QStringList* files_;
};
