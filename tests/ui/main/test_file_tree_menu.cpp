// The examples menu: a folder tree as submenus, files by suffix without regard to case, the
// chosen file's full path, and folder links that lead back up the tree followed only once.

#include "OffscreenApplication.h"
#include "QtPrinters.h"
#include "TestFiles.h"
#include "ui/main/FileTreeMenu.h"

#include <QAction>
#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Menus are widgets and need an application object, so both tests call this first.
void app() {
    ensureOffscreenApplication();
}

const QStringList kSuffixes = {"stl", "obj"};

// "name, folder/[entries], ..." in menu order.
QString outline(const QMenu* menu) {
    QStringList parts;
    for (QAction* a : menu->actions()) {
        // Only an action that opens a submenu has a menu; for a file this is null. The recursion
        // turns b holding c.STL into "b/[c.STL]".
        if (const QMenu* sub = a->menu())
            parts << sub->title() + "/[" + outline(sub) + "]";
        else
            parts << a->text();
    }
    return parts.join(", ");
}

// Makes the files, folders (ending in "/") and links ("name -> target", the target relative
// to the root) of a tree under root.
void makeTree(const QString& root, const QStringList& entries) {
    for (const QString& e : entries) {
        const int arrow = e.indexOf(" -> ");
        if (arrow >= 0) {
            const QString link = root + "/" + e.left(arrow);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(link).absolutePath()));
            // The target becomes an absolute, cleaned path: "loop/up -> ." points at root itself.
            // It need not exist yet, so "p/q -> r" may come before the entry that makes r.
            const QString target = QDir::cleanPath(root + "/" + e.mid(arrow + 4));
            ASSERT_EQ(::symlink(target.toLocal8Bit().constData(), link.toLocal8Bit().constData()),
                      0)
                << e.toStdString();
        } else if (e.endsWith("/")) {
            ASSERT_TRUE(QDir().mkpath(root + "/" + e));
        } else {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(root + "/" + e).absolutePath()));
            QFile f(root + "/" + e);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
}

TEST(FileTreeMenu, MirrorsTheTree) {
    app();
    const struct {
        const char* what;
        QStringList entries;
        // Files and folders are sorted together without regard to case. A link to b elsewhere in
        // the tree shows its files a second time, as b is no ancestor. With p/q -> r and r/s -> p,
        // the way p, q, s would come back to p, so s is left out and q stays as an empty submenu.
        QString outline;
    } cases[] = {
        {"files by suffix, folders as submenus",
         {"Part.STL", "part.obj", "notes.txt", "a.stl", "x.gcode", "b/c.STL", "b/d.txt", "empty/"},
         "a.stl, b/[c.STL], empty/[], part.obj, Part.STL"},
        {"nested folders", {"m/n/o/deep.obj", "m/top.stl"}, "m/[n/[o/[deep.obj]], top.stl]"},
        {"a linked folder elsewhere in the tree",
         {"b/c.stl", "link -> b"},
         "b/[c.stl], link/[c.stl]"},
        {"a link to an ancestor", {"loop/x.stl", "loop/up -> ."}, "loop/[x.stl]"},
        {"a link to itself", {"y.obj", "self -> ."}, "y.obj"},
        {"a link to its own folder", {"loop/x.stl", "loop/back -> loop"}, "loop/[x.stl]"},
        {"two folders linked to each other", {"p/q -> r", "r/s -> p"}, "p/[q/[]], r/[s/[]]"},
    };
    for (const auto& c : cases) {
        TestDir dir;
        const QString root = QString::fromStdString(dir.path("tree"));
        makeTree(root, c.entries);
        FileTreeMenu menu(root, kSuffixes, nullptr);
        EXPECT_EQ(outline(&menu), c.outline) << c.what;
    }

    // A folder that does not exist gives an empty menu, not a failure.
    FileTreeMenu missing("/nonexistent/examples", kSuffixes, nullptr);
    EXPECT_TRUE(missing.actions().isEmpty());
}

TEST(FileTreeMenu, ChoosingAFileEmitsItsPath) {
    app();
    TestDir dir;
    const QString root = QString::fromStdString(dir.path("tree"));
    makeTree(root, {"top.obj", "b/c.STL"});
    FileTreeMenu menu(root, kSuffixes, nullptr);
    QSignalSpy chosen(&menu, &FileTreeMenu::triggered);

    // Sorting puts folder b before top.obj although top.obj was made first, so index 0 is the
    // submenu and index 1 the file.
    ASSERT_EQ(menu.actions().size(), 2);
    QMenu* sub = menu.actions()[0]->menu();
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->actions().size(), 1);
    // The file sits in the submenu, but the spy listens to the top menu, so the choice has to be
    // passed up.
    sub->actions()[0]->trigger();
    menu.actions()[1]->trigger();

    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[0].at(0).toString(), root + "/b/c.STL");
    EXPECT_EQ(chosen[1].at(0).toString(), root + "/top.obj");
}

} // namespace
