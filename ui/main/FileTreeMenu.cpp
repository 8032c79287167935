#include "ui/main/FileTreeMenu.h"

#include "appcore/PathUtil.h"
#include "ui/kit/LayoutUtil.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

FileTreeMenu::FileTreeMenu(const QString& dir, const QStringList& suffixes, QWidget* parent)
    : QMenu(parent), dir_(dir) {
    // The real folders of this menu and of the folder menus above it. A subfolder that is one
    // of them (a link back up the tree, or to itself) would repeat the tree without end, so it
    // is left out; any other linked folder is shown like a plain one.
    QStringList chain;
    for (QWidget* w = this; w; w = w->parentWidget()) {
        auto* menu = qobject_cast<FileTreeMenu*>(w);
        if (!menu)
            break;
        const QString real = QFileInfo(menu->dir_).canonicalFilePath();
        if (!real.isEmpty())
            chain << real;
    }

    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (chain.contains(entry.canonicalFilePath()))
                continue;
            auto* sub = new FileTreeMenu(joinPath(dir_, entry.fileName()), suffixes, this);
            sub->setTitle(literalMenuText(entry.fileName()));
            connect(sub, &FileTreeMenu::triggered, this, &FileTreeMenu::triggered);
            addMenu(sub);
        } else if (suffixes.contains(entry.suffix(), Qt::CaseInsensitive)) {
            // The text doubles every "&"; the data keeps the name itself.
            QAction* action = addAction(literalMenuText(entry.fileName()));
            action->setData(entry.fileName());
            connect(action, &QAction::triggered, this, &FileTreeMenu::onActionTriggered);
        }
    }
}

FileTreeMenu::~FileTreeMenu() = default;

void FileTreeMenu::onActionTriggered() {
    if (auto* action = qobject_cast<QAction*>(sender()))
        emit triggered(joinPath(dir_, action->data().toString()));
}
