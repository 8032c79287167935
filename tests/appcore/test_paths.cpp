/*
 * Checks where AppPaths puts the program's folders and with which access rights it makes them.
 * Most tests build a table from a program folder and the two temporary folders in Bases, so the
 * real home and temporary folders stay out of it; modeOf() then looks at the result on disk. The
 * work folder gets the closest attention because its name is predictable and lies in a shared
 * place, so an existing entry may belong to someone else. The last test goes through the
 * process-wide table instead, which takes its folders from the environment.
 */
#include "appcore/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString sep = QDir::separator();

// Mode bits of path, or -1 when it does not exist; a symbolic link itself is not followed.
int modeOf(const QString& path) {
    // lstat() describes the entry itself, so a planted link is seen as a link and not as the
    // folder it points to.
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // The mask drops the file type and keeps the permission bits with set-user-ID, set-group-ID
    // and sticky, so a folder with any of those set does not equal 0700.
    return static_cast<int>(st.st_mode & 07777);
}

struct Bases {
    QTemporaryDir home;
    QTemporaryDir temp;
    // The effective user id is part of the name, for example ".Ulmasquire-1000" for user 1000, so
    // users sharing one temporary folder do not collide.
    QString workName() const {
        return temp.path() + sep + QStringLiteral(".Ulmasquire-%1").arg(::geteuid());
    }
};

TEST(AppPaths, FreshUserGetsPrivateFolders) {
    Bases b;
    const AppPaths paths("/opt/ulm/bin", b.home.path(), b.temp.path());
    const QString config = b.home.path() + sep + ".Cindovane";
    const struct {
        int id;
        QString expected;
    } table[] = {
        {ConfigDir, config},
        {DataDir, "/opt/ulm/bin" + sep + "data"},
        {DocDir, "/opt/ulm/bin" + sep + "doc"},
        {EngineDir, "/opt/ulm/bin" + sep + "engine"},
        {ExampleDir, "/opt/ulm/bin" + sep + "example"},
        {FirmwareDir, "/opt/ulm/bin" + sep + "firmware"},
        {DownloadFirmwareDir, config + sep + "firmware2.00"},
        {HomeDir, b.home.path()},
        {WorkDir, b.workName()},
        {DocumentsDir, b.home.path() + sep + "Documents" + sep + "Ulmasquire"},
    };
    for (const auto& row : table)
        EXPECT_EQ(paths.folder(row.id), row.expected) << row.id;
    for (int id : {ConfigDir, DownloadFirmwareDir, WorkDir})
        EXPECT_EQ(modeOf(paths.folder(id)), 0700) << id;
    // Creation is one level only: without a Documents folder nothing is made.
    EXPECT_EQ(modeOf(paths.folder(DocumentsDir)), -1);
    EXPECT_EQ(modeOf(b.home.path() + sep + "Documents"), -1);
}

TEST(AppPaths, DocumentsFolderIsMadeInsideAnExistingDocuments) {
    Bases b;
    ASSERT_TRUE(QDir(b.home.path()).mkdir("Documents"));
    const AppPaths paths("/p", b.home.path(), b.temp.path());
    EXPECT_TRUE(QDir(paths.folder(DocumentsDir)).exists());
}

// The home folder is handed back exactly as given, slash included, yet joining a name to it adds
// no second separator.
TEST(AppPaths, HomeEndingInSeparatorIsNotDoubled) {
    Bases b;
    const QString home = b.home.path() + "/";
    const AppPaths paths("/p/", home, b.temp.path() + "/");
    EXPECT_EQ(paths.folder(HomeDir), home);
    EXPECT_EQ(paths.folder(ConfigDir), home + ".Cindovane");
    EXPECT_EQ(paths.folder(DataDir), "/p/data");
    EXPECT_EQ(paths.folder(WorkDir), b.workName());
}

TEST(AppPaths, ExistingFoldersAreTightenedToTheUser) {
    Bases b;
    const QString config = b.home.path() + sep + ".Cindovane";
    ASSERT_EQ(::mkdir(QFile::encodeName(config).constData(), 0755), 0);
    ASSERT_EQ(::mkdir(QFile::encodeName(b.workName()).constData(), 0777), 0);
    // mkdir() applies the umask, so 0777 may become 0755; chmod() ignores it and makes the folder
    // really open to all before AppPaths sees it.
    ASSERT_EQ(::chmod(QFile::encodeName(b.workName()).constData(), 0777), 0);
    const AppPaths paths("/p", b.home.path(), b.temp.path());
    EXPECT_EQ(paths.folder(WorkDir), b.workName());
    EXPECT_EQ(modeOf(paths.folder(WorkDir)), 0700);
    EXPECT_EQ(modeOf(config), 0700);
}

// A work folder name in the shared temporary folder that someone else took (a folder of
// another user, a link to elsewhere, a plain file) is never used.
TEST(AppPaths, ForeignWorkFolderIsReplaced) {
    const struct {
        const char* what;
        void (*plant)(const QString& name, const QString& elsewhere);
    } cases[] = {
        {"folder of another user",
         [](const QString& name, const QString&) {
             ASSERT_EQ(::mkdir(QFile::encodeName(name).constData(), 0777), 0);
             // Giving a folder to another user needs root rights; without them this assertion
             // fails. It leaves only the lambda, and the loop body carries on.
             ASSERT_EQ(
                 ::chown(QFile::encodeName(name).constData(), ::geteuid() + 4321, ::getegid()), 0);
         }},
        {"link to a folder",
         [](const QString& name, const QString& elsewhere) {
             ASSERT_TRUE(QFile::link(elsewhere, name));
         }},
        {"plain file",
         [](const QString& name, const QString&) {
             QFile f(name);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }},
    };
    for (const auto& c : cases) {
        Bases b;
        QTemporaryDir elsewhere;
        c.plant(b.workName(), elsewhere.path());
        // Taken before AppPaths runs, so the last check of the loop can show that the rights of
        // the foreign entry were left alone.
        const int plantedMode = modeOf(b.workName());
        const AppPaths paths("/p", b.home.path(), b.temp.path());
        const QString work = paths.folder(WorkDir);
        EXPECT_NE(work, b.workName()) << c.what;
        EXPECT_TRUE(work.startsWith(b.workName() + "-")) << c.what;
        EXPECT_EQ(modeOf(work), 0700) << c.what;
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(work).constData(), &st), 0) << c.what;
        EXPECT_EQ(st.st_uid, ::geteuid()) << c.what;
        EXPECT_EQ(modeOf(b.workName()), plantedMode) << c.what << ": the planted entry changed";
    }
}

TEST(AppPaths, ProcessTableUsesTheGivenProgramFolder) {
    QTemporaryDir home;
    // Both variables must be set before the first use of the process-wide table in this test,
    // since the expected home folder comes from them.
    ASSERT_EQ(::setenv("HOME", QFile::encodeName(home.path()).constData(), 1), 0);
    ASSERT_EQ(::setenv("TMPDIR", QFile::encodeName(home.path()).constData(), 1), 0);
    AppPaths::setProgramDir("/opt/ulm/bin");
    EXPECT_EQ(AppPaths::path(DataDir), "/opt/ulm/bin" + sep + "data");
    EXPECT_EQ(AppPaths::path(HomeDir), home.path());
    EXPECT_EQ(&AppPaths::instance(), &AppPaths::instance());
}

} // namespace
