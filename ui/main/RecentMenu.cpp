/*
 * Keeps a menu and the settings' list of file names in step: the constructor fills the menu from
 * the list, and later changes are made to both and then saved. The list runs oldest first and the
 * menu newest first, so a name appended to the one goes on top of the other. Choosing an entry
 * hands its name to LoadDlgMgr, whose fileLoaded signal leads back to addFile.
 */
#include "ui/main/RecentMenu.h"

#include "appcore/AppSettings.h"
#include "appcore/MessageCatalog.h"
#include "ui/kit/LayoutUtil.h"
#include "ui/main/LoadDlgMgr.h"

#include <QAction>
#include <QDir>

namespace {

constexpr MsgId kClearRecentFiles = 35;

} // namespace

RecentMenu::RecentMenu() : QMenu(nullptr), files_(&AppSettings::historySettings().recentFile) {
    // A longer stored list (an edited settings file) keeps its newest names.
    while (files_->size() > maxCount_)
        files_->removeFirst();
    // Each name goes above the one before, so the list's last and newest ends up on top.
    for (const QString& file : *files_)
        insertFileAction(file);
    setEnabled(!files_->isEmpty());
    addSeparator();
    QAction* clear = addAction(MessageCatalog::text(kClearRecentFiles));
    connect(clear, &QAction::triggered, this, &RecentMenu::clearFile);
    connect(LoadDlgMgr::instance(), &LoadDlgMgr::fileLoaded, this, &RecentMenu::addFile);
}

RecentMenu::~RecentMenu() = default;

void RecentMenu::addFile(const QString& file) {
    // Only "/" may become the native separator: on a system whose separator is "/", a "\" is
    // an ordinary character of a file name and must stay.
    const QString name = QDir::toNativeSeparators(file);
    if (!files_->isEmpty() && files_->last() == name)
        return;
    const int old = files_->indexOf(name);
    if (old >= 0) {
        files_->removeAt(old);
        for (QAction* action : fileActions()) {
            if (fileOf(action) == name) {
                dropAction(action);
                break;
            }
        }
    }
    files_->append(name);
    insertFileAction(name);
    // Fifteen names and a new one make sixteen: the oldest is first in the list, but at index 15
    // in the menu.
    if (files_->size() > maxCount_) {
        files_->removeFirst();
        const QList<QAction*> actions = fileActions();
        if (actions.size() > maxCount_)
            dropAction(actions.at(maxCount_));
    }
    AppSettings::instance().saveHistory();
    setEnabled(true);
}

void RecentMenu::clearFile() {
    files_->clear();
    for (QAction* action : fileActions())
        dropAction(action);
    AppSettings::instance().saveHistory();
    setEnabled(false);
}

void RecentMenu::loadFile() {
    if (auto* action = qobject_cast<QAction*>(sender()))
        LoadDlgMgr::instance()->loadFile(QStringList{fileOf(action)});
}

QString RecentMenu::fileOf(const QAction* action) {
    return action->data().toString();
}

void RecentMenu::insertFileAction(const QString& file) {
    auto* action = new QAction(literalMenuText(file), this);
    action->setData(file);
    connect(action, &QAction::triggered, this, &RecentMenu::loadFile);
    // The first entry is the newest file or, after clearFile, the separator, so a new file lands
    // above the separator.
    const QList<QAction*> all = actions();
    if (all.isEmpty())
        addAction(action);
    else
        insertAction(all.first(), action);
}

// Stopping at the separator keeps the clear command out. The result is a separate list, so callers
// can drop actions while going through it.
QList<QAction*> RecentMenu::fileActions() const {
    QList<QAction*> files;
    for (QAction* action : actions()) {
        if (action->isSeparator())
            break;
        files << action;
    }
    return files;
}

void RecentMenu::dropAction(QAction* action) {
    removeAction(action);
    // The action may be the one whose triggered signal led here (a recent file loaded again).
    action->deleteLater();
}
