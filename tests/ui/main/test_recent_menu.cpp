// The recent-files menu: at most fifteen names, newest first, no duplicates, kept in the
// settings file, names stored as given, and an entry that loads its file again.

#include "../../appcore/SceneTestUtil.h"
#include "OffscreenApplication.h"
#include "QtPrinters.h"
#include "appcore/AppSettings.h"
#include "appcore/MessageCatalog.h"
#include "ui/main/LoadDlgMgr.h"
#include "ui/main/RecentMenu.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Widgets without a display, the scene and the controller.
void app() {
    // Qt aborts when a widget is built with no application object, so each test calls app() before
    // it builds its RecentMenu.
    ensureOffscreenApplication();
    scenetest::freshScene();
    LoadDlgMgr::instance();
}

// Starts from a stored list, as a new run would find it.
void storeList(const QStringList& files) {
    AppSettings::historySettings().recentFile = files;
    // ASSERT_TRUE returns from this helper only: a failed save marks the test as failed, but the
    // calling test still runs on.
    ASSERT_TRUE(AppSettings::instance().saveHistory());
}

// The list as the next run reads it from the settings file.
QStringList storedList() {
    // A second settings object on the same file shows what was written, not the list that the
    // shared instance holds in memory.
    AppSettings reread(AppSettings::instance().fileName());
    return reread.history.recentFile;
}

// File entries end at the first separator, so an empty list gives no texts. The raw text() equals
// the file name only for names without "&".
QStringList fileTexts(const QMenu& menu) {
    QStringList texts;
    for (QAction* a : menu.actions()) {
        if (a->isSeparator())
            break;
        texts << a->text();
    }
    return texts;
}

// Turns the stored order, oldest first, into the menu's order; the list is taken by value, so the
// caller's stays as it is.
QStringList reversed(QStringList list) {
    std::reverse(list.begin(), list.end());
    return list;
}

// Both ends count: names(4, 18) has fifteen names, and names(5, 5) just one.
QStringList names(int from, int to) {
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << QString("/models/file%1.stl").arg(i);
    return list;
}

// Null when no entry has this text, so the result is checked before it is triggered.
QAction* fileAction(const QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

TEST(RecentMenu, IsBuiltNewestFirstFromTheStoredList) {
    app();
    const struct {
        const char* what;
        QStringList stored;
        QStringList shown;
    } cases[] = {
        {"empty", {}, {}},
        {"three", {"/a.stl", "/b.obj", "/c.dvx"}, {"/c.dvx", "/b.obj", "/a.stl"}},
        {"more than fifteen", names(1, 18), reversed(names(4, 18))},
    };
    for (const auto& c : cases) {
        storeList(c.stored);
        RecentMenu menu;
        EXPECT_EQ(fileTexts(menu), c.shown) << c.what;
        EXPECT_EQ(menu.isEnabled(), !c.shown.isEmpty()) << c.what;
        const QList<QAction*> all = menu.actions();
        // Two actions follow the files, the separator and the clearing entry, even when there are
        // no files. The size is asserted because the next check indexes by it.
        ASSERT_EQ(all.size(), c.shown.size() + 2) << c.what;
        EXPECT_TRUE(all[c.shown.size()]->isSeparator()) << c.what;
        EXPECT_EQ(all.back()->text(), MessageCatalog::text(35)) << c.what;
    }
}

TEST(RecentMenu, KeepsTheFifteenNewestOnceEachAcrossARestart) {
    app();
    storeList({});
    RecentMenu menu;
    for (const QString& name : names(1, 16))
        menu.addFile(name);
    // Sixteen names go in one by one, and the sixteenth pushes out file1, the oldest.
    QStringList expected = names(2, 16);
    EXPECT_EQ(AppSettings::historySettings().recentFile, expected);
    EXPECT_EQ(fileTexts(menu), reversed(expected));
    // The test saves nothing itself, so this holds only if addFile writes the list too.
    EXPECT_EQ(storedList(), expected);
    EXPECT_TRUE(menu.isEnabled());

    // The steps build on each other. From 2..16, adding 16 changes nothing, 5 and then 2 move to
    // the end, and 17 pushes out 3, by then the oldest.
    const struct {
        const char* what;
        QString added;
    } steps[] = {
        {"newest again", names(16, 16)[0]},
        {"older one", names(5, 5)[0]},
        {"oldest one", names(2, 2)[0]},
        {"new one", names(17, 17)[0]},
    };
    for (const auto& s : steps) {
        if (expected.last() != s.added) {
            // A repeated name is taken out before it is appended, so only a new name can bring the
            // list over fifteen.
            expected.removeAll(s.added);
            expected << s.added;
            if (expected.size() > 15)
                expected.removeFirst();
        }
        menu.addFile(s.added);
        EXPECT_EQ(AppSettings::historySettings().recentFile, expected) << s.what;
        EXPECT_EQ(fileTexts(menu), reversed(expected)) << s.what;
        EXPECT_EQ(storedList(), expected) << s.what;
    }
}

TEST(RecentMenu, NamesAreKeptAsGiven) {
    app();
    storeList({});
    RecentMenu menu;
    // On a system whose separator is "/", a backslash is part of the file's name.
    const QStringList added = {"/tmp/a\\b.stl", "C:\\models\\part.obj", "/tmp/dir/Part.STL",
                               "/tmp/dir/part.stl"};
    for (const QString& name : added)
        menu.addFile(name);
    // The last two names differ only in case, and both must stay: duplicates are matched by exact
    // spelling.
    EXPECT_EQ(AppSettings::historySettings().recentFile, added);
    EXPECT_EQ(fileTexts(menu), reversed(added));
    EXPECT_EQ(storedList(), added);
}

TEST(RecentMenu, ClearEmptiesTheListAndDisablesTheMenu) {
    app();
    storeList({"/a.stl", "/b.stl"});
    RecentMenu menu;
    // The clearing entry is the last action, below the separator.
    menu.actions().back()->trigger();
    EXPECT_TRUE(fileTexts(menu).isEmpty());
    EXPECT_EQ(menu.actions().size(), 2);
    EXPECT_FALSE(menu.isEnabled());
    EXPECT_TRUE(AppSettings::historySettings().recentFile.isEmpty());
    EXPECT_TRUE(storedList().isEmpty());

    menu.addFile("/c.stl");
    EXPECT_EQ(fileTexts(menu), QStringList{"/c.stl"});
    EXPECT_TRUE(menu.isEnabled());
}

TEST(RecentMenu, AnEntryLoadsItsFileAgain) {
    app();
    GraphMgr* g = GraphMgr::instance();
    TestDir dir;
    const QString cube = qs(dir.write("cube.stl", scenetest::cubeStl()));
    const QString missing = qs(dir.path("missing.stl"));
    // The menu starts as other, missing, cube. Loading cube gives cube, other, missing, so each
    // case's file starts at the bottom and has to move to reach the top.
    storeList({cube, missing, "/other.stl"});
    RecentMenu menu;
    // The scene is not emptied between the cases: the one model after the failed load is the cube
    // from the first.
    const struct {
        const char* what;
        QString file;
        int error; // of the load job
        int models;
    } cases[] = {
        {"existing file", cube, 0, 1},
        {"missing file", missing, TaskError::LoadFailed, 1},
    };
    for (const auto& c : cases) {
        // Connected before the trigger, so that no signal of the job is missed; a new log for each
        // case leaves out the events of the one before.
        TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);
        QAction* action = fileAction(menu, c.file);
        ASSERT_NE(action, nullptr) << c.what;
        action->trigger();
        ASSERT_TRUE(log.waitForStops(1)) << c.what;
        const std::vector<TaskEvent> events = log.events();
        // Stays 0 when the job reports no error, which is what the existing file expects.
        int error = 0;
        for (const TaskEvent& e : events) {
            if (e.kind == TaskEvent::Errored)
                error = e.value;
        }
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(g->modelCount(), c.models) << c.what;
        // The file moved to the top through the controller's announcement.
        EXPECT_EQ(fileTexts(menu).value(0), c.file) << c.what;
        // Still three entries: a reload moves the name and adds no second one, even when the load
        // fails.
        EXPECT_EQ(fileTexts(menu).size(), 3) << c.what;
    }
}

} // namespace
