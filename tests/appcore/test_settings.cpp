/*
 * Exercises AppSettings against real files: what a first start writes, what survives a save and a
 * reload, and how damaged or foreign content is handled. The fixture gives each test its own
 * folder and a path inside it; a test plants bytes there or lets AppSettings create the file, then
 * checks the loaded values, the raw bytes or a second object reading the same path. Default
 * folders come from AppPaths, so the environment is pointed at a temporary home before the tests
 * run. Built-in tables supply the expected material profiles.
 */
#include "appcore/AppPaths.h"
#include "appcore/AppSettings.h"
#include "appcore/BuiltinTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The default folders come from AppPaths, which must never touch the real home folder.
const QTemporaryDir& fakeHome() {
    // The pointer is never deleted, so the folder stays in place during the whole run, even while
    // other static objects are being destroyed.
    static QTemporaryDir* home = [] {
        auto* dir = new QTemporaryDir;
        ::setenv("HOME", QFile::encodeName(dir->path()).constData(), 1);
        ::setenv("TMPDIR", QFile::encodeName(dir->path()).constData(), 1);
        return dir;
    }();
    return *home;
}
// Exists only for its side effect: initialising it calls fakeHome() before the tests start, so no
// AppPaths lookup in them sees the real environment.
const bool kHomeSet = (fakeHome(), true);

// A missing or unreadable file gives an empty array, the same as an empty file.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening for writing alone empties an existing file first, and the QFile destructor flushes and
// closes it, so the bytes are readable once this returns. A failed assertion leaves only this
// helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A fresh fixture is made for each test, so no settings file carries over. The path is initialised
// from the folder and must stay declared after it. Nothing exists at that path until a test or
// AppSettings creates it.
class Settings : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file = dir.filePath("config");
};

// The defaults live in memory only: right after the first start the file holds nothing but the
// version, and the other values appear there once their group is saved.
TEST_F(Settings, FirstStartHoldsDefaultsAndOnlyTheVersion) {
    AppSettings s(file);
    EXPECT_EQ(readAll(file), "[General]\nversion=1.06\n");
    EXPECT_EQ(s.version, "1.06");
    EXPECT_TRUE(s.general.autoCheckUpdate);
    EXPECT_FALSE(s.general.language.isEmpty());
    EXPECT_EQ(s.history.windowRect, AppSettings::defaultWindowRect());
    EXPECT_EQ(s.history.loadFileDir, AppPaths::path(DocumentsDir));
    EXPECT_TRUE(s.history.recentFile.isEmpty());
    EXPECT_EQ(s.history.connectUsb, "Lumbrit 3D Printer");
    EXPECT_EQ(s.history.connectIpPort, "10.10.100.254:8899");
    EXPECT_EQ(s.history.machineId, 0);
    const SliceSettings d;
    EXPECT_EQ(s.slice.solution, 1);
    EXPECT_EQ(s.slice.support, 1);
    EXPECT_EQ(s.slice.overhangAngle, 45);
    EXPECT_TRUE(s.slice.skirt);
    EXPECT_TRUE(s.slice.previewAfterSlice);
    ASSERT_EQ(s.material.single.size(), 3u);
    ASSERT_EQ(s.material.mixed.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(s.material.single[i].size(), BuiltinTables::materials()[i].profiles.size());
        ASSERT_EQ(s.material.mixed[i].size(), 3u);
        for (size_t q = 0; q < s.material.single[i].size(); ++q)
            EXPECT_TRUE(s.material.single[i][q] == BuiltinTables::materials()[i].profiles[q]);
    }
}

// Commas, semicolons, quotes and a leading "@" have a meaning of their own in the INI format, so
// the chosen names would come back split or altered if they were not escaped.
TEST_F(Settings, EveryGroupRoundTrips) {
    {
        AppSettings s(file);
        s.general.language = "de_DE";
        s.general.autoCheckUpdate = false;
        s.history.windowRect = QRect(-20, 35, 1001, 702);
        s.history.loadFileDir = "/home/u/models, old";
        s.history.recentFile =
            QStringList{"/home/u/a,b.stl", "/home/u/@at.obj", "/home/u/\"q\" x.gx"};
        s.history.connectMode = 1;
        s.history.connectUsb = "Printer; second";
        s.history.connectIpPort = "192.168.1.7:8899";
        // The values are assigned by position, so reordering the members of SliceSettings would
        // shift them; the tuple comparison below names the field in which each one should arrive.
        s.slice = {false, true, 2, 1, 2, 3, 0, 3, true, false, true, 2, 60, true};
        s.material.single[1][3].printSpeed = 33;
        s.material.mixed[1][2].leftTemp = 250;
        ASSERT_TRUE(s.saveGeneral());
        ASSERT_TRUE(s.saveHistory());
        ASSERT_TRUE(s.saveSlice());
        // The arguments are right material, left material and quality. Equal materials address a
        // single profile, here single[1][3]; the pair 2 and 0 on the next line addresses
        // mixed[1][2]. Only these two profiles are stored.
        ASSERT_TRUE(s.saveMaterial(1, 1, 3));
        ASSERT_TRUE(s.saveMaterial(2, 0, 2));
    }
    AppSettings back(file);
    EXPECT_EQ(back.general.language, "de_DE");
    EXPECT_FALSE(back.general.autoCheckUpdate);
    EXPECT_EQ(back.history.windowRect, QRect(-20, 35, 1001, 702));
    EXPECT_EQ(back.history.loadFileDir, "/home/u/models, old");
    EXPECT_EQ(back.history.recentFile,
              QStringList({"/home/u/a,b.stl", "/home/u/@at.obj", "/home/u/\"q\" x.gx"}));
    EXPECT_EQ(back.history.connectMode, 1);
    EXPECT_EQ(back.history.connectUsb, "Printer; second");
    EXPECT_EQ(back.history.connectIpPort, "192.168.1.7:8899");
    const SliceSettings& sl = back.slice;
    EXPECT_EQ(std::make_tuple(sl.previewAfterSlice, sl.printAfterSlice, sl.engine, sl.materialR,
                              sl.materialL, sl.support, sl.raft, sl.solution, sl.wall, sl.skirt,
                              sl.stlSupport, sl.fan, sl.overhangAngle, sl.exteriorSupport),
              std::make_tuple(false, true, 2, 1, 2, 3, 0, 3, true, false, true, 2, 60, true));
    EXPECT_EQ(back.material.single[1][3].printSpeed, 33);
    EXPECT_EQ(back.material.mixed[1][2].leftTemp, 250);
    // This neighbour was neither changed nor saved, so it has to come from the built-in table.
    EXPECT_TRUE(back.material.single[1][2] == BuiltinTables::materials()[1].profiles[2]);
}

// Qt saves the group "general" as "[%General]", which a new process reads back as
// "General": the stored language must survive a restart.
TEST_F(Settings, TheGeneralGroupIsReadAsAnotherProcessWroteIt) {
    {
        AppSettings s(file);
        s.general.language = "fr_FR";
        s.general.autoCheckUpdate = false;
        ASSERT_TRUE(s.saveGeneral());
    }
    const QByteArray written = readAll(file);
    EXPECT_TRUE(written.contains("[%General]\n")) << written.constData();
    // A copy under a new name is read from the disk, as by the next start.
    const QString copy = dir.filePath("config-copy");
    writeFile(copy, written);
    AppSettings next(copy);
    EXPECT_EQ(next.general.language, "fr_FR");
    EXPECT_FALSE(next.general.autoCheckUpdate);
}

// A list of one entry can be mistaken for a plain string when read back; then "/home/u/a,b.stl"
// could come back as two files. Each list is saved over the previous one, so the file must also
// lose its old entries.
TEST_F(Settings, RecentFileListsOfOneOrNoEntryRoundTrip) {
    const QStringList lists[] = {{}, {"/home/u/a,b.stl"}, {"/home/u/plain.stl"}, {""}};
    for (const QStringList& list : lists) {
        {
            AppSettings s(file);
            s.history.recentFile = list;
            ASSERT_TRUE(s.saveHistory());
        }
        AppSettings back(file);
        EXPECT_EQ(back.history.recentFile, list) << list.join('|').toStdString();
    }
}

// Any version other than the current one counts, newer as well as older: 1.07 empties the file
// just as 1.05 does. The planted profile is well-formed, so finding the layer height at 0.3 and
// not 0.5 shows that the old content was thrown away.
TEST_F(Settings, AnotherVersionEmptiesTheFile) {
    const char* heads[] = {"version=1.05\n", "version=1.07\n", "", "version=\n"};
    for (const char* head : heads) {
        writeFile(file, QByteArray("[General]\n") + head +
                            "\n[history]\nmachineId=0\nrecentFile=/a.stl, /b.stl\n"
                            "[material]\nsingle0_0=0.5 0.5 2 15 2 90 90 120 235 235 105\n");
        AppSettings s(file);
        EXPECT_TRUE(s.history.recentFile.isEmpty()) << head;
        EXPECT_EQ(s.material.single[0][0].layerHeight, 0.3f) << head;
        EXPECT_EQ(readAll(file), "[General]\nversion=1.06\n") << head;
    }
}

// Each bad value is replaced on its own and does not reject the whole file. The two halves
// together fix some upper limits exactly: materialR accepts 2 but not 3, solution 3 but not 4, and
// fan 2 but not 3.
TEST_F(Settings, OutOfRangeIndexesFallBackToDefaults) {
    writeFile(file, "[General]\nversion=1.06\n"
                    "[history]\nmachineId=1\nconnectMode=-1\n"
                    "[slice]\nmaterialR=3\nmaterialL=-1\nsolution=4\nengine=7\nsupport=9\n"
                    "raft=-2\nfan=3\n");
    AppSettings s(file);
    EXPECT_EQ(s.history.machineId, 0);
    EXPECT_EQ(s.history.connectMode, 0);
    const SliceSettings d;
    EXPECT_EQ(s.slice.materialR, d.materialR);
    EXPECT_EQ(s.slice.materialL, d.materialL);
    EXPECT_EQ(s.slice.solution, d.solution);
    EXPECT_EQ(s.slice.engine, d.engine);
    EXPECT_EQ(s.slice.support, d.support);
    EXPECT_EQ(s.slice.raft, d.raft);
    EXPECT_EQ(s.slice.fan, d.fan);

    writeFile(file, "[General]\nversion=1.06\n[history]\nmachineId=0\n"
                    "[slice]\nmaterialR=2\nmaterialL=1\nsolution=3\nengine=2\nfan=2\n");
    AppSettings inRange(file);
    EXPECT_EQ(inRange.slice.materialR, 2);
    EXPECT_EQ(inRange.slice.materialL, 1);
    EXPECT_EQ(inRange.slice.solution, 3);
    EXPECT_EQ(inRange.slice.engine, 2);
    EXPECT_EQ(inRange.slice.fan, 2);
}

// A stored profile is taken whole or not at all. It needs eleven numbers, with the print speed in
// sixth place: single0_1 has nine and single0_2 has a letter there, so both keep the built-in
// profile. The fourth quality, index 3, is read for material 1 but not for material 0, which has
// three.
TEST_F(Settings, StoredProfilesAreReadOnlyWhenTheyParse) {
    writeFile(file, "[General]\nversion=1.06\n[material]\n"
                    "single0_0=0.5 0.5 2 15 2 90 90 120 235 235 105\n"
                    "single0_1=0.5 0.5 2 15 2 90 90 120 235\n"
                    "single0_2=0.5 0.5 2 15 2 x 90 120 235 235 105\n"
                    "single0_3=0.5 0.5 2 15 2 90 90 120 235 235 105\n"
                    "single1_3=0.1 0.2 3 30 2 70 80 100 215 220 0\n"
                    "mixed2_0=0.3 0.4 2 15 2 99 90 120 235 235 105\n"
                    "mixed2_1=garbage\n");
    AppSettings s(file);
    const auto& builtin = BuiltinTables::materials();
    EXPECT_EQ(s.material.single[0][0].layerHeight, 0.5f);
    EXPECT_TRUE(s.material.single[0][1] == builtin[0].profiles[1]);
    EXPECT_TRUE(s.material.single[0][2] == builtin[0].profiles[2]);
    EXPECT_EQ(s.material.single[0].size(), 3u); // single0_3 is never read
    EXPECT_EQ(s.material.single[1][3].printSpeed, 70);
    EXPECT_EQ(s.material.mixed[2][0].printSpeed, 99);
    EXPECT_TRUE(s.material.mixed[2][1] == BuiltinTables::mixedMaterials()[2].profiles[1]);
}

// Equal materials are stored under "single" with the material's index, different ones under
// "mixed" with the index of the pair. The order within a pair does not matter: 1 and 0 share the
// key mixed0_2 with 0 and 1.
TEST_F(Settings, SaveMaterialWritesOneKeyAtOnce) {
    const struct {
        int right, left, quality;
        const char* key;
    } cases[] = {{0, 0, 1, "single0_1"},
                 {1, 0, 2, "mixed0_2"},
                 {0, 1, 2, "mixed0_2"},
                 {2, 1, 0, "mixed2_0"},
                 {1, 1, 3, "single1_3"}};
    for (const auto& c : cases) {
        // Without the removal, keys saved by earlier cases would remain and the comparison of the
        // complete file would fail.
        QFile::remove(file);
        AppSettings s(file);
        const MaterialProfile& p =
            c.right == c.left
                ? s.material.single[c.right][c.quality]
                : s.material.mixed[BuiltinTables::mixedIndex(c.right, c.left)][c.quality];
        ASSERT_TRUE(s.saveMaterial(c.right, c.left, c.quality));
        // The bytes on disk, without an event loop to run a deferred write.
        EXPECT_EQ(readAll(file), "[General]\nversion=1.06\n\n[material]\n" + QByteArray(c.key) +
                                     "=" + p.toString().toLatin1() + "\n")
            << c.key;
    }
}

// Saving unchanged values has to be repeatable: a second save must not add keys, reorder them or
// escape the text again.
TEST_F(Settings, SavingHistoryTwiceWritesTheSameFile) {
    AppSettings s(file);
    s.history.recentFile = QStringList{"/x/a.stl"};
    ASSERT_TRUE(s.saveHistory());
    const QByteArray first = readAll(file);
    ASSERT_TRUE(s.saveHistory());
    EXPECT_EQ(readAll(file), first);
}

// A save writes a new file and renames it over the old one; the old file's bytes are never
// rewritten in place, so a save that fails half-way leaves them whole.
TEST_F(Settings, SaveReplacesTheFileInsteadOfRewritingIt) {
    AppSettings s(file);
    s.history.recentFile = QStringList{"/x/a.stl"};
    ASSERT_TRUE(s.saveHistory());
    const QByteArray before = readAll(file);
    const QString link = dir.filePath("old-config");
    // The hard link gives the old file a second name. A rename puts a new file behind the first
    // name and leaves the link on the old bytes, whereas writing in place would show through both.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
    s.history.recentFile.append("/x/b.stl");
    ASSERT_TRUE(s.saveHistory());
    EXPECT_EQ(readAll(link), before);
    EXPECT_NE(readAll(file), before);
    // Just the settings file and the link may remain; a temporary file left behind by the save
    // would raise the count, even a hidden one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(Settings, UnwritableFileIsReported) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("config")); // a folder where the file should be
    AppSettings s(file);
    EXPECT_FALSE(s.saveGeneral());
    EXPECT_FALSE(s.saveMaterial(0, 0, 0));
}

// Warnings the code under test gives while it runs.
struct WarningLog {
    // The handler must be a plain function pointer, so the lambda cannot capture this object and
    // collects into the static list instead. That list outlives each log and is therefore emptied
    // here. Messages of every type are recorded, since the type is ignored.
    WarningLog() {
        lines().clear();
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&,
                                             const QString& text) { lines().append(text); });
    }
    // Puts back the handler found at construction, so nested logs have to end in reverse order;
    // while they overlap they share one list.
    ~WarningLog() { qInstallMessageHandler(previous); }
    static QStringList& lines() {
        static QStringList seen;
        return seen;
    }
    QtMessageHandler previous;
};

// A file of garbage is read as no settings and written anew; the successful write is not
// reported as a failure.
TEST_F(Settings, AFileOfGarbageIsWrittenAnewWithoutAFailure) {
    // The bytes are the same on each run: 13 for i = 0, then (7919 + 13) % 256 = 252 for i = 1.
    // The factor is odd, so every stretch of 256 bytes holds each value once, including zeros and
    // line ends.
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919 + 13) % 256));
    writeFile(file, garbage);
    // Installed before AppSettings is made, so that messages from loading the garbage are caught
    // along with those from saving.
    WarningLog log;
    AppSettings s(file);
    EXPECT_EQ(s.general.autoCheckUpdate, true);
    s.general.autoCheckUpdate = false;
    EXPECT_TRUE(s.saveGeneral());
    EXPECT_TRUE(WarningLog::lines().filter("Cannot write").isEmpty())
        << WarningLog::lines().join("\n").toStdString();
    EXPECT_EQ(AppSettings(file).general.autoCheckUpdate, false);
}

// A FIFO where the file should be would block the read for ever: the defaults apply at once
// and nothing replaces it.
TEST_F(Settings, AFifoIsNeitherReadNorReplaced) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    AppSettings s(file);
    EXPECT_EQ(s.general.autoCheckUpdate, true);
    EXPECT_EQ(s.history.connectMode, 0);
    // The save has to give up and say so; the two checks after it show that the path still exists
    // and has not become a regular file.
    EXPECT_FALSE(s.saveGeneral());
    EXPECT_FALSE(QFileInfo(file).isFile());
    EXPECT_TRUE(QFileInfo(file).exists());
}

// The spare space is halved on each side: (1280 - 960) / 2 = 160 and (984 - 720) / 2 = 132. A
// smaller screen is filled completely, and one spare pixel, as in 961 by 721, rounds down to an
// offset of 0.
TEST(SettingsWindow, DefaultRectangleIsCentredAndAtMost960By720) {
    EXPECT_EQ(AppSettings::defaultWindowRect(QSize(1280, 984)), QRect(160, 132, 960, 720));
    EXPECT_EQ(AppSettings::defaultWindowRect(QSize(800, 600)), QRect(0, 0, 800, 600));
    EXPECT_EQ(AppSettings::defaultWindowRect(QSize(961, 721)), QRect(0, 0, 960, 720));
}

} // namespace
