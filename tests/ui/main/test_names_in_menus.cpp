// File names in the menus built from them, Recent Files and Examples: a name is shown as it
// is, "&" included, and its entry opens that very file.

#include "../../appcore/SceneTestUtil.h"
#include "OffscreenApplication.h"
#include "QtPrinters.h"
#include "appcore/AppSettings.h"
#include "ui/main/FileTreeMenu.h"
#include "ui/main/LoadDlgMgr.h"
#include "ui/main/RecentMenu.h"

#include <QAction>
#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The names of the table, each a model file of its own; a file with another suffix would be
// left out of Examples.
const char* const kNames[] = {
    "R&D part.stl",   // one "&", which Qt would take for the mark of the key D
    "a&&b.stl",       // two, which Qt would show as one
    "&lead.stl",      // at the start
    "part.stl&",      // at the end, which Qt would drop
    "plain part.stl", // none
};

// A folder whose name ends in "&", for the title of an Examples submenu.
const char kFolder[] = "R&D&";

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The text as Qt shows an entry: "&&" as "&", a single "&" not at all, as the mark of the key
// that follows it.
QString shown(const QAction* action) {
    return action->iconText();
}

TEST(NamesInMenus, RecentFilesShowAndOpenTheFileAsNamed) {
    ensureOffscreenApplication();
    scenetest::freshScene();
    TestDir dir;
    QStringList files;
    for (const char* name : kNames)
        files << qs(dir.write(name, scenetest::cubeStl()));
    AppSettings::historySettings().recentFile = files;
    RecentMenu menu;

    for (const QString& file : files) {
        QAction* entry = nullptr;
        for (QAction* action : menu.actions())
            if (shown(action) == file)
                entry = action;
        ASSERT_NE(entry, nullptr) << "no entry shows " << file.toStdString();
        scenetest::freshScene();
        QSignalSpy loaded(LoadDlgMgr::instance(), &LoadDlgMgr::fileLoaded);
        TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);
        entry->trigger();
        ASSERT_TRUE(log.waitForStops(1)) << file.toStdString();
        ASSERT_EQ(loaded.size(), 1) << file.toStdString();
        EXPECT_EQ(loaded[0].at(0).toString(), file);
        // The job reads files by their suffix: the name with "&" at its end is no model file.
        const bool model = file.endsWith(".stl");
        EXPECT_EQ(GraphMgr::instance()->modelCount(), model ? 1 : 0) << file.toStdString();
        // Loaded again, the file goes on top once, still shown as named.
        EXPECT_EQ(shown(menu.actions().first()), file);
        EXPECT_EQ(AppSettings::historySettings().recentFile.count(file), 1) << file.toStdString();
    }
}

TEST(NamesInMenus, ExamplesShowAndOpenTheFileAsNamed) {
    ensureOffscreenApplication();
    TestDir dir;
    const QString root = qs(dir.path("examples"));
    const QString folder = root + "/" + kFolder;
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList models;
    for (const char* name : kNames) {
        for (const QString& at :
             {QStringLiteral("examples/"), "examples/" + QString(kFolder) + "/"})
            dir.write((at + name).toStdString(), scenetest::cubeStl());
        // The name with "&" after its suffix is no model file, and not listed.
        if (QString(name).endsWith(".stl"))
            models << name;
    }

    FileTreeMenu menu(root, {"stl"}, nullptr);
    QSignalSpy chosen(&menu, &FileTreeMenu::triggered);
    QMenu* sub = nullptr;
    for (QAction* action : menu.actions()) {
        if (action->menu()) {
            EXPECT_EQ(shown(action), kFolder);
            sub = action->menu();
        }
    }
    ASSERT_NE(sub, nullptr);
    for (const QMenu* in : {static_cast<QMenu*>(&menu), sub}) {
        const QString at = in == sub ? folder : root;
        QStringList entries;
        for (QAction* action : in->actions())
            if (!action->menu())
                entries << shown(action);
        EXPECT_EQ(entries.size(), models.size()) << entries.join(", ").toStdString();
        for (const QString& name : models) {
            QAction* entry = nullptr;
            for (QAction* action : in->actions())
                if (!action->menu() && shown(action) == name)
                    entry = action;
            ASSERT_NE(entry, nullptr)
                << "no entry shows " << name.toStdString() << " in " << at.toStdString();
            chosen.clear();
            entry->trigger();
            ASSERT_EQ(chosen.size(), 1) << name.toStdString();
            EXPECT_EQ(chosen[0].at(0).toString(), at + "/" + name);
        }
    }
}

} // namespace
