// The file controller through its real dialogs: which files each mode may load, the open and
// save dialogs with their filters and suffix rule, the busy refusal (also for a job that slips
// in while a dialog is open), the question before a modified project is replaced, and the two
// questions after every loaded model.

#include "../../appcore/SceneTestUtil.h"
#include "FileDialogAnswerer.h"
#include "GlTestContext.h"
#include "QtPrinters.h"
#include "appcore/AppSettings.h"
#include "appcore/MessageCatalog.h"
#include "ui/main/LoadDlgMgr.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace {

using scenetest::processUntil;

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The widget application (with Qt's own file dialogs), the scene and the controller.
GraphMgr* scene() {
    // The choice of Qt's own dialogs comes before the application is created, and both steps are
    // skipped once an application exists. The controller is created here so that its connections
    // to the job signals precede those of any log a test makes later. Tests call this again to
    // empty the scene and go on using the pointer from the first call.
    if (!QApplication::instance()) {
        useWidgetFileDialogs();
        ensureTestApplication();
    }
    GraphMgr* g = scenetest::freshScene();
    LoadDlgMgr::instance();
    return g;
}

LoadDlgMgr* mgr() {
    return LoadDlgMgr::instance();
}

// A reference to the live settings, so a test can set the folder that the next dialog starts in
// and read back what the controller stored.
HistorySettings& history() {
    return AppSettings::historySettings();
}

QString folderOf(const std::string& file) {
    return QFileInfo(qs(file)).absolutePath();
}

// The jobs that started, as the job thread reported them.
std::vector<QString> texts(const std::vector<DialogSeen>& seen) {
    // A message box is known by its text and a file dialog by its title, so one list can state the
    // whole sequence a user sees.
    std::vector<QString> out;
    for (const DialogSeen& d : seen)
        out.push_back(d.kind == DialogSeen::Box ? d.text : d.title);
    return out;
}

// The first argument of fileLoaded is the file's name, and the list keeps the order of the
// signals.
QStringList loadedNames(const QSignalSpy& spy) {
    QStringList names;
    for (const QList<QVariant>& args : spy)
        names << args.at(0).toString();
    return names;
}

// A box whose bottom face is missing: its mesh has open edges.
std::string openBoxStl(const std::vector<float>& box) {
    // Cuts the first facet out of the ASCII text, from its opening words through the line break
    // after its endfacet. The text must contain both markers: erase throws if the first is not
    // found.
    std::string text = scenetest::boxesStl({box});
    const size_t begin = text.find(" facet normal");
    const std::string end = "endfacet\n";
    text.erase(begin, text.find(end, begin) + end.size() - begin);
    return text;
}

// Loads the model through the load job and waits until its questions are over; the file is
// the project's own from then on (saved as a new project when save is given).
void loadModelNow(GraphMgr* g, const std::string& file) {
    // The log is created before the load is posted, or the stop could be missed. An ASSERT here
    // leaves only this helper, so the calling test carries on even when the load failed.
    TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);
    mgr()->loadFile(qs(file));
    ASSERT_TRUE(log.waitForStops(1));
    ASSERT_GE(g->modelCount(), 1);
}

// Model editing takes any number of models, or a single project or G-code file. Unknown names are
// dropped next to models but spoil a project. The preview takes one G-code file and nothing else,
// and the other two modes tried here take nothing. Suffixes count in either case, and "x.gcod"
// shows that a partial suffix is unknown.
TEST(LoadDlgMgr, LoadableFilesByMode) {
    scene();
    const struct {
        const char* what;
        int mode;
        QStringList files;
        QStringList loadable;
    } cases[] = {
        {"models together", UiStateMgr::ModelEdit, {"a.stl", "b.STL", "c.obj"}, {}},
        {"one project", UiStateMgr::ModelEdit, {"/p/x.dvx"}, {}},
        {"project in capitals", UiStateMgr::ModelEdit, {"X.DVX"}, {}},
        {"one printer file", UiStateMgr::ModelEdit, {"x.gx"}, {}},
        {"one G-code file", UiStateMgr::ModelEdit, {"x.g"}, {}},
        {"one .gcode file", UiStateMgr::ModelEdit, {"/p/x.gcode"}, {}},
        {"model with .gcode", UiStateMgr::ModelEdit, {"a.stl", "x.gcode"}, {"-"}},
        {"project with a model", UiStateMgr::ModelEdit, {"x.dvx", "a.stl"}, {"-"}},
        {"model with G-code", UiStateMgr::ModelEdit, {"a.stl", "x.g"}, {"-"}},
        {"project with unknown", UiStateMgr::ModelEdit, {"x.dvx", "n.txt"}, {"-"}},
        {"unknown dropped", UiStateMgr::ModelEdit, {"n.txt", "a.stl", "x.gcod", "b"}, {"a.stl"}},
        {"only unknown", UiStateMgr::ModelEdit, {"n.txt"}, {"-"}},
        {"preview G-code", UiStateMgr::GcodePreview, {"x.G"}, {}},
        {"preview printer file", UiStateMgr::GcodePreview, {"x.gx"}, {}},
        {"preview .gcode in capitals", UiStateMgr::GcodePreview, {"X.GCODE"}, {}},
        {"preview two files", UiStateMgr::GcodePreview, {"x.g", "y.gx"}, {"-"}},
        {"preview model", UiStateMgr::GcodePreview, {"a.stl"}, {"-"}},
        {"preview project", UiStateMgr::GcodePreview, {"x.dvx"}, {"-"}},
        {"support editing", UiStateMgr::SupportEdit, {"a.stl"}, {"-"}},
        {"support editing G-code", UiStateMgr::SupportEdit, {"x.g"}, {"-"}},
        {"surface picking", UiStateMgr::Snap, {"a.stl"}, {"-"}},
    };
    for (const auto& c : cases) {
        UiStateMgr::instance()->setUiMode(c.mode, nullptr);
        // {} means all of them, {"-"} none.
        const QStringList expected = c.loadable.isEmpty()             ? c.files
                                     : c.loadable == QStringList{"-"} ? QStringList()
                                                                      : c.loadable;
        // The comparison covers order and spelling as well: "b.STL" comes back as it was given.
        EXPECT_EQ(mgr()->loadableFiles(c.files), expected) << c.what;
        // The mode lives in a shared object, so it is put back for whatever runs next.
        UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, nullptr);
    }
}

TEST(LoadDlgMgr, OpenDialogLoadsTheChosenModel) {
    GraphMgr* g = scene();
    // Two folders, so that the one the dialog opens in can be told from the one it must remember
    // afterwards.
    TestDir dir, start;
    const std::string cube = dir.write("cube.stl", scenetest::cubeStl());
    history().loadFileDir = qs(start.path(""));
    QSignalSpy loaded(mgr(), &LoadDlgMgr::fileLoaded);
    TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);

    // answerDialogs runs the call, answers the dialogs in the order of the script and returns what
    // it saw of them.
    const std::vector<DialogSeen> seen =
        answerDialogs([] { mgr()->loadFile(); }, {DialogAnswer::open(qs(cube))});
    // An ASSERT rather than an EXPECT, because the lines below index the list.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, DialogSeen::Open);
    EXPECT_EQ(seen[0].title, MessageCatalog::text(17));
    EXPECT_EQ(seen[0].directory, QDir(qs(start.path(""))).absolutePath());
    // The first filter joins all loadable kinds and the others offer one kind each: projects,
    // models and G-code.
    EXPECT_EQ(seen[0].filters, QStringList({"*.dvx *.stl *.obj *.g *.gcode *.gx", "*.dvx",
                                            "*.stl *.obj", "*.g *.gcode *.gx"}));
    // Checked before the job's end is awaited: the file is announced by the time the call returns,
    // whether or not the model is in the scene yet.
    EXPECT_EQ(loadedNames(loaded), QStringList{qs(cube)});
    EXPECT_EQ(history().loadFileDir, folderOf(cube));
    ASSERT_TRUE(log.waitForStops(1));
    EXPECT_EQ(g->modelCount(), 1);
}

TEST(LoadDlgMgr, OpenDialogDropsCancelledAndUnloadableNames) {
    GraphMgr* g = scene();
    TestDir dir;
    const std::string cube = dir.write("cube.stl", scenetest::cubeStl());
    const std::string notes = dir.write("notes.txt", "not a model");
    const struct {
        const char* what;
        int mode;
        DialogAnswer answer;
        // Left empty where the filters are not what the case is about, which skips their check.
        QStringList filters;
    } cases[] = {
        {"cancelled", UiStateMgr::ModelEdit, DialogAnswer::cancel(DialogSeen::Open), {}},
        {"typed text file", UiStateMgr::ModelEdit, DialogAnswer::open(qs(notes)), {}},
        {"model in preview",
         UiStateMgr::GcodePreview,
         DialogAnswer::open(qs(cube)),
         {"*.g *.gcode *.gx"}},
    };
    for (const auto& c : cases) {
        UiStateMgr::instance()->setUiMode(c.mode, nullptr);
        // Set anew in each round, to a folder that the answers do not lie in, so that remembering
        // the folder of a refused file would show.
        history().loadFileDir = QDir::tempPath();
        QSignalSpy loaded(mgr(), &LoadDlgMgr::fileLoaded);
        TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);
        const std::vector<DialogSeen> seen = answerDialogs([] { mgr()->loadFile(); }, {c.answer});
        ASSERT_EQ(seen.size(), 1u) << c.what;
        if (!c.filters.isEmpty()) {
            EXPECT_EQ(seen[0].filters, c.filters) << c.what;
        }
        // Proving that nothing started needs both steps: a job posted by mistake gets to finish,
        // and then its queued signals reach the log.
        TaskMgr::instance()->waitIdle();
        QCoreApplication::processEvents();
        EXPECT_TRUE(loaded.isEmpty()) << c.what;
        EXPECT_TRUE(startedJobs(log).empty()) << c.what;
        EXPECT_EQ(history().loadFileDir, QDir::tempPath()) << c.what;
        EXPECT_EQ(g->modelCount(), 0) << c.what;
        UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, nullptr);
    }
}

TEST(LoadDlgMgr, AProjectAsksToSaveTheModifiedSceneFirst) {
    GraphMgr* g = scene();
    TestDir dir;
    const std::string cube = dir.write("cube.stl", scenetest::cubeStl());
    const std::string project = dir.path("p.dvx");
    const std::string table = dir.write("table.stl", scenetest::tableStl());
    // The project is made from the table and the modified scene from the cube, so the two start
    // from different models.
    loadModelNow(g, table);
    ASSERT_TRUE(g->saveProjAs(qs(project), nullptr));
    const QString askSave = MessageCatalog::text(247);

    const struct {
        const char* what;
        bool dialog;
        QMessageBox::StandardButton answer;
        // Whether the project replaces the scene: "no" discards the changes and goes on, "cancel"
        // keeps the scene as it is.
        bool loads;
    } cases[] = {
        {"dialog, cancel", true, QMessageBox::Cancel, false},
        {"list, cancel", false, QMessageBox::Cancel, false},
        {"dialog, no", true, QMessageBox::No, true},
        {"list, no", false, QMessageBox::No, true},
    };
    for (const auto& c : cases) {
        // A load from the round before may have left the project open. Starting afresh and loading
        // a model gives a new project with unsaved changes, which the next assertion confirms.
        scene();
        loadModelNow(g, cube);
        ASSERT_TRUE(g->isProjModified()) << c.what;
        QSignalSpy loaded(mgr(), &LoadDlgMgr::fileLoaded);
        TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);
        std::vector<DialogAnswer> script;
        // The file dialog comes before the question, because only the chosen name tells whether a
        // project is to replace the scene. Calls with a list have no dialog, so their script holds
        // just the question.
        if (c.dialog)
            script.push_back(DialogAnswer::open(qs(project)));
        script.push_back(DialogAnswer::box(c.answer));
        const std::vector<DialogSeen> seen = answerDialogs(
            [&] {
                if (c.dialog)
                    mgr()->loadFile();
                else
                    mgr()->loadFile(QStringList{qs(cube), qs(project)});
            },
            script);
        // Must hold before seen.back() is used. It also shows that no further dialog followed the
        // question.
        ASSERT_EQ(seen.size(), script.size()) << c.what;
        EXPECT_EQ(seen.back().text, askSave) << c.what;
        EXPECT_EQ(seen.back().title, MessageCatalog::text(10)) << c.what;
        EXPECT_EQ(seen.back().buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
            << c.what;
        if (!c.loads) {
            EXPECT_TRUE(loaded.isEmpty()) << c.what;
            // A scene that is still a new project has not been replaced by the one on disk.
            EXPECT_TRUE(g->isNewProj()) << c.what;
            continue;
        }
        ASSERT_TRUE(log.waitForStops(1)) << c.what;
        EXPECT_FALSE(loaded.isEmpty()) << c.what;
        // The list names the cube before the project, so the project has to be the last file
        // announced.
        EXPECT_EQ(loaded.back().at(0).toString(), qs(project)) << c.what;
        EXPECT_FALSE(g->isNewProj()) << c.what;
        EXPECT_EQ(QFileInfo(g->projFileName()).fileName(), "p.dvx") << c.what;
    }

    // Only a project suffix counts: names whose suffix merely occurs in the project pattern
    // ask nothing.
    for (const char* name : {"noSuffix", "x.v", "x.dv"}) {
        scene();
        loadModelNow(g, cube);
        TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);
        const QString file = qs(dir.write(name, "not a model"));
        EXPECT_TRUE(answerDialogs([&] { mgr()->loadFile(file); }, {}).empty()) << name;
        ASSERT_TRUE(log.waitForStops(1)) << name;
    }

    // An unchanged scene asks nothing.
    scene();
    // scene() has just emptied the scene, so there are no changes to ask about even though a
    // project is loaded.
    TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);
    EXPECT_TRUE(answerDialogs([&] { mgr()->loadFile(qs(project)); }, {}).empty());
    ASSERT_TRUE(log.waitForStops(1));
    EXPECT_FALSE(g->isNewProj());
}

TEST(LoadDlgMgr, WhileAJobRunsOnlyTheBusyTextIsShown) {
    GraphMgr* g = scene();
    TestDir dir;
    const std::string cube = dir.write("cube.stl", scenetest::cubeStl());
    loadModelNow(g, cube);
    const struct {
        const char* what;
        // The call that must be refused. The last one also checks its return value, as nothing was
        // saved.
        std::function<void()> call;
    } cases[] = {
        {"open dialog", [] { mgr()->loadFile(); }},
        {"list", [&] { mgr()->loadFile(QStringList{qs(cube)}); }},
        {"save as", [] { mgr()->saveFileAs(); }},
        {"save project", [] { EXPECT_FALSE(mgr()->saveProj()); }},
    };
    for (const auto& c : cases) {
        // Each round has its own job, so the pointer compared below cannot be that of an earlier
        // round.
        Blocker blocker;
        TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);
        QSignalSpy loaded(mgr(), &LoadDlgMgr::fileLoaded);
        // Posted after the log and the spy exist, so that its start is recorded, and before the
        // call, which must find the job thread taken.
        blocker.post();
        const std::vector<DialogSeen> seen =
            answerDialogs(c.call, {DialogAnswer::box(QMessageBox::Ok)});
        // The blocker holds its job until it is released, and waiting for the stop first would not
        // end.
        blocker.release();
        ASSERT_TRUE(log.waitForStops(1)) << c.what;
        ASSERT_EQ(seen.size(), 1u) << c.what;
        EXPECT_EQ(seen[0].title, MessageCatalog::text(10)) << c.what;
        EXPECT_EQ(seen[0].text, MessageCatalog::text(257)) << c.what;
        // The one job started is the blocker's, so the refused call posted none of its own.
        EXPECT_EQ(startedJobs(log), std::vector<TaskBase*>{blocker.job()}) << c.what;
        EXPECT_TRUE(loaded.isEmpty()) << c.what;
    }
    EXPECT_EQ(g->modelCount(), 1);
}

// A job posted by someone else while a dialog is open makes the controller's own post fail:
// the user is told, nothing is announced, and nothing waits for the job that never ran.
TEST(LoadDlgMgr, APostRefusedAfterTheDialogIsReportedAndNotAwaited) {
    GraphMgr* g = scene();
    TestDir dir;
    const std::string cube = dir.write("cube.stl", scenetest::cubeStl());
    const QString busy = MessageCatalog::text(257);
    const QString loadTitle = MessageCatalog::text(17), saveTitle = MessageCatalog::text(18);
    const QString askSave = MessageCatalog::text(247);
    const std::string target = dir.path("target.dvx");

    const struct {
        const char* what;
        // The save cases need a model in the scene, while the open dialog case starts empty.
        bool modelFirst;
        std::function<bool()> call;
        std::vector<DialogAnswer> script; // the step that posts the other job is marked below
        // Index into script of the dialog during which the other job is posted. In the last case
        // it is 1: the question is answered at step 0, the job slips in at the save dialog, and
        // the busy box is step 2.
        size_t blockAt;
        // The two calls without a result return true by themselves, so only the last two cases say
        // something about the controller's own answer.
        bool result;
        std::vector<QString> seen;
    } cases[] = {
        {"open dialog",
         false,
         [] {
             mgr()->loadFile();
             return true;
         },
         {DialogAnswer::open(qs(cube)), DialogAnswer::box(QMessageBox::Ok)},
         0,
         true,
         {loadTitle, busy}},
        {"save as",
         true,
         [] {
             mgr()->saveFileAs();
             return true;
         },
         {DialogAnswer::save(qs(target), "*.dvx"), DialogAnswer::box(QMessageBox::Ok)},
         0,
         true,
         {saveTitle, busy}},
        {"save project",
         true,
         [] { return mgr()->saveProj(); },
         {DialogAnswer::save(qs(target), "*.dvx"), DialogAnswer::box(QMessageBox::Ok)},
         0,
         false,
         {saveTitle, busy}},
        {"save before replacing",
         true,
         [] { return mgr()->askSaveChanges(); },
         {DialogAnswer::box(QMessageBox::Yes), DialogAnswer::save(qs(target), "*.dvx"),
          DialogAnswer::box(QMessageBox::Ok)},
         1,
         false,
         {askSave, saveTitle, busy}},
    };
    for (const auto& c : cases) {
        scene();
        if (c.modelFirst)
            loadModelNow(g, cube);
        const int models = g->modelCount();
        Blocker blocker;
        // The table is constant and the hook refers to this round's blocker, so the hook is put on
        // a copy.
        std::vector<DialogAnswer> script = c.script;
        // The job has to be posted while the dialog is open. Any earlier and the call would be
        // refused before showing a dialog, as the test above checks.
        script[c.blockAt].first([&] { blocker.post(); });
        TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);
        QSignalSpy loaded(mgr(), &LoadDlgMgr::fileLoaded);

        // A wait for a save that was never posted would never end; the watchdog ends it.
        bool watchdogFired = false;
        // Declared after the flag and the blocker its handler refers to, so it is destroyed before
        // them.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // Releasing the blocker lets its job end, and exit() ends the running event loops,
        // including one nested inside the call. The test then fails with a message instead of
        // hanging.
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            watchdogFired = true;
            blocker.release();
            QCoreApplication::exit(1);
        });
        watchdog.start(8000);
        // Starts as the opposite of what is expected, so a call that never delivers its result
        // cannot pass.
        bool result = !c.result;
        const std::vector<DialogSeen> seen = answerDialogs([&] { result = c.call(); }, script);
        watchdog.stop();
        EXPECT_FALSE(watchdogFired) << c.what << ": waited for a job that was never posted";
        // On the normal path the blocker is still holding its job here, and the wait below needs
        // that job to end.
        blocker.release();
        EXPECT_TRUE(log.waitForStops(1)) << c.what;

        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(texts(seen), c.seen) << c.what;
        EXPECT_EQ(startedJobs(log), std::vector<TaskBase*>{blocker.job()}) << c.what;
        EXPECT_TRUE(loaded.isEmpty()) << c.what;
        EXPECT_FALSE(QFile::exists(qs(target))) << c.what;
        // Compared with the count taken before the call, since some cases begin with a model and
        // others without.
        EXPECT_EQ(g->modelCount(), models) << c.what;
    }
}

TEST(LoadDlgMgr, SaveDialogAddsTheSuffixOfTheChosenFilter) {
    GraphMgr* g = scene();
    TestDir dir;
    loadModelNow(g, dir.write("cube.stl", scenetest::cubeStl()));
    history().loadFileDir = qs(dir.path(""));
    const QStringList suffixes = {"dvx", "stl", "obj"};
    // Written as Qt expects it, with ";;" between the filters. The trailing blanks are part of the
    // input, while the filters in the answers are named without them.
    const QString filter = "*.dvx *.stl *.obj ;;*.dvx ;;*.stl *.obj ";
    // A name that already ends in one of the allowed suffixes stays as typed, in any case and
    // whatever filter is chosen. Otherwise the first suffix of the chosen filter is appended:
    // "part" under "*.stl *.obj" becomes "part.stl", and "part.txt" under "*.dvx" becomes
    // "part.txt.dvx". "gx" can be loaded but is not among the suffixes here, so "part.gx" gets one
    // too.
    const struct {
        const char* typed;
        const char* filter;
        const char* saved;
    } cases[] = {
        {"part", "*.dvx", "part.dvx"},
        {"part.STL", "*.dvx", "part.STL"},
        {"part.DVX", "*.stl *.obj", "part.DVX"},
        {"part", "*.stl *.obj", "part.stl"},
        {"part", "*.dvx *.stl *.obj", "part.dvx"},
        {"part.obj", "*.dvx", "part.obj"},
        {"part.txt", "*.dvx", "part.txt.dvx"},
        {"part.gx", "*.dvx", "part.gx.dvx"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Every answer goes to a folder of its own, which becomes the next proposal's.
        const QString before = history().loadFileDir;
        const QString folder = qs(dir.path("f" + std::to_string(n++)));
        // The folder must exist before the dialog is answered with a path inside it.
        ASSERT_TRUE(QDir().mkpath(folder));
        QString path;
        const std::vector<DialogSeen> seen =
            answerDialogs([&] { path = mgr()->getSavePath(suffixes, filter); },
                          {DialogAnswer::save(folder + "/" + c.typed, c.filter)});
        ASSERT_EQ(seen.size(), 1u) << c.typed;
        EXPECT_EQ(seen[0].title, MessageCatalog::text(18)) << c.typed;
        // The proposed name is that of the loaded model without its suffix.
        EXPECT_EQ(seen[0].text, "cube") << c.typed;
        EXPECT_EQ(seen[0].directory, QDir(before).absolutePath()) << c.typed;
        EXPECT_EQ(path, folder + "/" + c.saved) << c.typed;
        EXPECT_EQ(history().loadFileDir, folder) << c.typed;
        // A second settings object reads the file again, which shows that the folder was stored on
        // disk and not merely changed in memory.
        AppSettings reread(AppSettings::instance().fileName());
        EXPECT_EQ(reread.history.loadFileDir, folder) << c.typed;
    }

    // A cancelled dialog gives nothing and leaves the folder.
    const QString before = history().loadFileDir;
    // Starts non-empty, so that an empty path afterwards must come from the call.
    QString path = "x";
    answerDialogs([&] { path = mgr()->getSavePath(suffixes, filter); },
                  {DialogAnswer::cancel(DialogSeen::Save)});
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(history().loadFileDir, before);
}

TEST(LoadDlgMgr, SaveAsWritesByTheNameAndOffersFiltersByTheScene) {
    GraphMgr* g = scene();
    TestDir dir;
    history().loadFileDir = qs(dir.path(""));
    TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);

    // Without models only projects can be saved.
    std::vector<DialogSeen> seen =
        answerDialogs([] { mgr()->saveFileAs(); }, {DialogAnswer::cancel(DialogSeen::Save)});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].filters, QStringList{"*.dvx"});

    loadModelNow(g, dir.write("cube.stl", scenetest::cubeStl()));
    // This log was connected before the load and has seen that job stop as well. Without clearing
    // it, the wait for the save would be satisfied by the load.
    log.clear();
    // The typed name has no suffix, so the chosen filter decides both the ending and the format:
    // the result is "out.stl".
    seen = answerDialogs([] { mgr()->saveFileAs(); },
                         {DialogAnswer::save(qs(dir.path("out")), "*.stl *.obj")});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].filters, QStringList({"*.dvx *.stl *.obj", "*.dvx", "*.stl *.obj"}));
    ASSERT_TRUE(log.waitForStops(1));
    // The size of a binary STL file: an 80 byte header, a 4 byte count and 50 bytes for each of
    // the cube's 12 triangles, 684 bytes in all.
    EXPECT_EQ(readBytes(dir.path("out.stl")).size(), 84u + 12u * 50u);
}

TEST(LoadDlgMgr, SaveProjectAsksAPathOnlyForANewProject) {
    GraphMgr* g = scene();
    TestDir dir;
    loadModelNow(g, dir.write("cube.stl", scenetest::cubeStl()));
    const QString project = qs(dir.path("proj.dvx"));
    // Created after the load, so it holds nothing but the events of the saves below.
    TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);

    bool result = true;
    answerDialogs([&] { result = mgr()->saveProj(); }, {DialogAnswer::cancel(DialogSeen::Save)});
    EXPECT_FALSE(result);
    // Delivers signals still waiting in the queue, without which an empty log would prove little.
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.events().empty());

    answerDialogs([&] { result = mgr()->saveProj(); },
                  {DialogAnswer::save(qs(dir.path("proj")), "*.dvx")});
    EXPECT_TRUE(result);
    // saveProj() answers once the save is posted, so the file may be looked for only after the job
    // has ended.
    ASSERT_TRUE(log.waitForStops(1));
    EXPECT_TRUE(QFile::exists(project));
    EXPECT_FALSE(g->isNewProj());
    EXPECT_FALSE(g->isProjModified());

    // Saved once, the project is saved under its name without a dialog.
    g->pickAll();
    // Any change will do; the move makes the saved project count as modified again.
    ASSERT_TRUE(g->movePickedModel(3, 0, 0));
    // With the old file gone, finding one afterwards shows that the second save really wrote it.
    ASSERT_TRUE(QFile::remove(project));
    log.clear();
    // The empty script provides no answer and the empty result shows that no dialog appeared.
    EXPECT_TRUE(answerDialogs([&] { result = mgr()->saveProj(); }, {}).empty());
    EXPECT_TRUE(result);
    ASSERT_TRUE(log.waitForStops(1));
    EXPECT_TRUE(QFile::exists(project));
    EXPECT_FALSE(g->isProjModified());
}

// The result tells the caller whether it may go on and replace the scene: true when there is
// nothing to save, when the save succeeded or when the user declines it, and false when the user
// cancels at either dialog or the save fails.
TEST(LoadDlgMgr, AskSaveChangesFollowsTheAnswer) {
    GraphMgr* g = scene();
    TestDir dir;
    const std::string cube = dir.write("cube.stl", scenetest::cubeStl());
    const QString target = qs(dir.path("saved.dvx"));
    // The folder is not created, so the save job starts but cannot write its file.
    const QString missingFolder = qs(dir.path("missing/saved.dvx"));
    const struct {
        const char* what;
        bool modified;
        std::vector<DialogAnswer> script;
        bool result;
        bool saved;
        bool failed; // the save job reported an error
    } cases[] = {
        {"unmodified", false, {}, true, false, false},
        {"yes",
         true,
         {DialogAnswer::box(QMessageBox::Yes), DialogAnswer::save(target, "*.dvx")},
         true,
         true,
         false},
        {"yes, path cancelled",
         true,
         {DialogAnswer::box(QMessageBox::Yes), DialogAnswer::cancel(DialogSeen::Save)},
         false,
         false,
         false},
        {"yes, save fails",
         true,
         {DialogAnswer::box(QMessageBox::Yes), DialogAnswer::save(missingFolder, "*.dvx")},
         false,
         false,
         true},
        {"no", true, {DialogAnswer::box(QMessageBox::No)}, true, false, false},
        {"cancel", true, {DialogAnswer::box(QMessageBox::Cancel)}, false, false, false},
    };
    for (const auto& c : cases) {
        scene();
        // A file left by an earlier round would make the check for a saved one meaningless.
        QFile::remove(target);
        if (c.modified)
            loadModelNow(g, cube);
        TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);
        bool result = !c.result;
        answerDialogs([&] { result = mgr()->askSaveChanges(); }, c.script);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(QFile::exists(target), c.saved) << c.what;
        const std::vector<TaskEvent> events = log.events();
        // Tells a save that ran and failed from one that was cancelled, as both make the call
        // return false.
        const bool failed = std::any_of(events.begin(), events.end(), [](const TaskEvent& e) {
            return e.kind == TaskEvent::Errored && e.value == TaskError::SaveFailed;
        });
        EXPECT_EQ(failed, c.failed) << c.what;
        // When it answers, the save has ended.
        EXPECT_FALSE(TaskMgr::instance()->isBusy()) << c.what;
    }

    // A project opened from a file is saved under its name, without a dialog.
    scene();
    loadModelNow(g, cube);
    // Gives the project a file name, so the later save has no reason to ask for a path. The move
    // then makes it modified.
    ASSERT_TRUE(g->saveProjAs(target, nullptr));
    g->pickAll();
    ASSERT_TRUE(g->movePickedModel(3, 0, 0));
    ASSERT_TRUE(g->isProjModified());
    bool result = false;
    // The script answers the question but holds no path, so a save dialog would go unanswered and
    // also show in the count below.
    const std::vector<DialogSeen> seen = answerDialogs([&] { result = mgr()->askSaveChanges(); },
                                                       {DialogAnswer::box(QMessageBox::Yes)});
    // One dialog, the question itself.
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(result);
    EXPECT_FALSE(g->isProjModified());
}

TEST(LoadDlgMgr, QuestionsFollowEveryLoadedModel) {
    GraphMgr* g = scene();
    TestDir dir;
    const QString errors = MessageCatalog::text(239), offPlatform = MessageCatalog::text(240);
    const std::string cube = dir.write("cube.stl", scenetest::cubeStl());
    // The box spans z = 5 to 15 and so floats 5 above the platform. The bigger one below floats at
    // the same height, whereas the open box starts at 0 and raises just the question about errors.
    const std::string lifted =
        dir.write("lifted.stl", scenetest::boxesStl({{-5, -5, 5, 5, 5, 15}}));
    const std::string big = dir.write("big.stl", scenetest::boxesStl({{-20, -20, 5, 20, 20, 15}}));
    const std::string open = dir.write("open.stl", openBoxStl({-5, -5, 0, 5, 5, 10}));
    const std::string openLifted = dir.write("open_lifted.stl", openBoxStl({-5, -5, 5, 5, 5, 15}));
    const std::string project = dir.path("cube.dvx");
    loadModelNow(g, cube);
    // Saved here for the last part of the test, which loads it after another model.
    ASSERT_TRUE(g->saveProjAs(qs(project), nullptr));
    using B = QMessageBox;
    const struct {
        const char* what;
        std::vector<std::string> files;
        std::vector<B::StandardButton> answers;
        // The questions in order. The one about errors comes before the one about the platform,
        // and deleting the model answers both: after "yes" no second question follows.
        std::vector<QString> asked;
        int models;
        // Yes to the platform question sets the model down, hence true; no leaves it floating,
        // hence false. A deleted model has no entry.
        std::vector<bool> onPlatform; // of the remaining models, in load order
    } cases[] = {
        {"on the platform", {cube}, {}, {}, 1, {true}},
        {"errors, yes deletes", {open}, {B::Yes}, {errors}, 0, {}},
        {"errors, no", {open}, {B::No}, {errors}, 1, {true}},
        {"errors, no, then off the platform",
         {openLifted},
         {B::No, B::Yes},
         {errors, offPlatform},
         1,
         {true}},
        {"off the platform, yes", {lifted}, {B::Yes}, {offPlatform}, 1, {true}},
        {"off the platform, no", {lifted}, {B::No}, {offPlatform}, 1, {false}},
        {"each model in turn",
         {lifted, big},
         {B::Yes, B::No},
         {offPlatform, offPlatform},
         2,
         {true, false}},
    };
    for (const auto& c : cases) {
        scene();
        // The handles in load order, as the job hands them over.
        std::vector<graph::MeshId*> ids;
        QMutex idsLock;
        // Declared after ids and idsLock, so it is destroyed first. That ends the connection
        // before the variables its handler writes to go away, and each round starts with a new
        // one.
        QObject receiver;
        QObject::connect(
            g, &GraphMgr::_modelLoaded, &receiver,
            [&](graph::MeshId* id) {
                QMutexLocker locker(&idsLock);
                ids.push_back(id);
            },
            Qt::DirectConnection);
        std::vector<DialogAnswer> script;
        for (B::StandardButton b : c.answers)
            script.push_back(DialogAnswer::box(b));
        QStringList files;
        for (const std::string& f : c.files)
            files << qs(f);
        TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);
        // The wait is inside the call because the questions come only after the job has ended, and
        // they must appear while the answers are still being given.
        const std::vector<DialogSeen> seen = answerDialogs(
            [&] {
                mgr()->loadFile(files);
                // Queued after the controller's own receiver of the job's end, which asks.
                EXPECT_TRUE(log.waitForStops(1));
            },
            script);
        EXPECT_EQ(texts(seen), c.asked) << c.what;
        if (!seen.empty()) {
            // The question about errors has its own title, text 22, while the one about the
            // platform shares text 10 with the busy and save questions.
            EXPECT_EQ(seen[0].title, MessageCatalog::text(c.asked[0] == errors ? 22 : 10))
                << c.what;
        }
        EXPECT_EQ(g->modelCount(), c.models) << c.what;
        const std::vector<graph::MeshId*> remaining = g->meshIds();
        std::vector<bool> onPlatform;
        // Goes through the handles in load order, since meshIds() is used just to tell which still
        // exist. A deleted model's handle is compared but not passed on to the scene.
        for (graph::MeshId* id : ids) {
            if (std::find(remaining.begin(), remaining.end(), id) != remaining.end())
                onPlatform.push_back(g->isModelOnPlatform(id));
        }
        EXPECT_EQ(onPlatform, c.onPlatform) << c.what;
    }

    // A project later in the same load replaces the model before it is asked about.
    scene();
    TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);
    const std::vector<DialogSeen> seen = answerDialogs(
        [&] {
            // The floating box would raise the platform question if it were still there when the
            // job ends. The scene is fresh, so there is no question about saving either.
            mgr()->loadFile(QStringList{qs(lifted), qs(project)});
            EXPECT_TRUE(log.waitForStops(1));
            // Gives a late question the chance to appear while dialogs are still being watched.
            QCoreApplication::processEvents();
        },
        {});
    EXPECT_TRUE(seen.empty());
    // The one model left comes from the project, which replaced the floating box.
    EXPECT_EQ(g->modelCount(), 1);
    EXPECT_FALSE(g->isNewProj());
}

} // namespace
