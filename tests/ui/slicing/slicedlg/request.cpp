// What Ok hands the slicing job: the output file as the save dialog gave it, the thumbnail
// for a printer file only (80 x 60, captured from the scene), the build volume of the machine
// type and the chosen program's paths in the engine folder. Each request is aborted at once.

#include "SliceDlgTestUtil.h"
#include "appcore/AppPaths.h"
#include "appcore/TaskSlice.h"

#include <QDir>
#include <set>

namespace {

using namespace slicetest;

TEST(SliceDlgRequest, OkHandsTheJobItsFileThumbnailAndProgram) {
    GraphMgr* graph = GraphMgr::instance();
    const QString gxFilter = makeFilter(graph->gxSuffixes()).trimmed();
    const QString engineDir = AppPaths::path(EngineDir);
    const struct {
        const char* what;
        int engineItem; // the stored engine item: 0 Slic3r, 1 Skeinforge, 2 rududoze
        QString typed;
        QString filter;
        QString output; // the name the job gets
        bool thumbnail;
        int engine; // the request's engine number
        QString program;
        QString config;
        QString interpreter;
    } cases[] = {
        {"Slic3r into a printer file", 0, "part.gx", "", "part.gx", true, 1, "slic3r/bin/slic3r",
         "conf/slic3r.ini", ""},
        {"Skeinforge into G-code", 1, "part.g", "", "part.g", false, 0,
         "skeinforge/skeinforge_application/skeinforge.py", "conf/skeinforge", "pypy/bin/pypy"},
        {"rududoze, suffix from the printer-file filter", 2, "part", gxFilter, "part.gx", true, 2,
         "rududoze/rududoze", "conf/rududoze.conf", ""},
        {"upper-case printer-file suffix", 0, "PART.GX", "", "PART.GX", true, 1,
         "slic3r/bin/slic3r", "conf/slic3r.ini", ""},
    };
    SliceSettingsGuard settings;
    TestDir dir;
    ASSERT_NE(sceneWith(dir, {{-5, -5, 0, 5, 5, 10}}), nullptr);
    SliceDlg dlg;
    for (const auto& c : cases) {
        storeChoices(false, false, c.engineItem);
        const QString typed = QDir(QString::fromStdString(dir.path(""))).filePath(c.typed);
        const Opening o = openAndOk(dlg, {DialogAnswer::save(typed, c.filter)});
        TaskMgr::instance()->abortTask();
        ASSERT_TRUE(o.shown) << c.what;
        EXPECT_FALSE(o.openAfterOk) << c.what;
        ASSERT_EQ(o.dialogs.size(), 1u) << c.what;
        TaskMgr::instance()->waitIdle();
        EXPECT_TRUE(scenetest::processUntil([&] { return !dlg.isPending(); })) << c.what;

        const TaskSlice* job = SliceDlg::sliceTask();
        EXPECT_EQ(QFileInfo(job->outPath()).fileName(), c.output) << c.what;
        EXPECT_EQ(dlg.outputPath(), job->outPath()) << c.what;
        const QImage* thumbnail = job->preview();
        ASSERT_EQ(thumbnail != nullptr, c.thumbnail) << c.what;
        if (thumbnail) {
            EXPECT_EQ(thumbnail->size(), QSize(80, 60)) << c.what;
            std::set<QRgb> colours;
            for (int y = 0; y < thumbnail->height(); ++y)
                for (int x = 0; x < thumbnail->width(); ++x)
                    colours.insert(thumbnail->pixel(x, y));
            EXPECT_GT(colours.size(), 1u) << c.what << ": the model is drawn";
        }
        const SliceParam& p = job->param();
        EXPECT_EQ(p.engine.engine, c.engine) << c.what;
        EXPECT_EQ(p.engine.program, QDir(engineDir).filePath(c.program)) << c.what;
        EXPECT_EQ(p.engine.config, QDir(engineDir).filePath(c.config)) << c.what;
        EXPECT_EQ(p.engine.interpreter,
                  c.interpreter.isEmpty() ? QString() : QDir(engineDir).filePath(c.interpreter))
            << c.what;
        EXPECT_EQ(p.engine.workDir, AppPaths::path(WorkDir)) << c.what;
        EXPECT_EQ(p.sizeX, 230) << c.what;
        EXPECT_EQ(p.sizeY, 150) << c.what;
        EXPECT_EQ(p.sizeZ, 140) << c.what;
    }
}

// A typed output name keeps a suffix that the G-code reader or the printer-file writer knows,
// whichever filter is chosen; a name with none gets the chosen filter's first suffix.
TEST(SliceDlgRequest, TypedOutputNamesKeepTheSuffixesTheReadersKnow) {
    const QString gcodeFilter = "*.g *.gcode", gxFilter = "*.gx";
    const struct {
        const char* typed;
        QString filter;
        const char* written;
    } cases[] = {
        {"x.gcode", gcodeFilter, "x.gcode"}, {"x.gcode", gxFilter, "x.gcode"},
        {"X.GCODE", gxFilter, "X.GCODE"},    {"x.g", gxFilter, "x.g"},
        {"x.gx", gcodeFilter, "x.gx"},       {"x.Gx", gcodeFilter, "x.Gx"},
        {"x", gcodeFilter, "x.g"},           {"x", gxFilter, "x.gx"},
        {"x.txt", gcodeFilter, "x.txt.g"},   {"x.gcode.txt", gxFilter, "x.gcode.txt.gx"},
    };
    SliceSettingsGuard settings;
    storeChoices(false, false);
    TestDir dir;
    ASSERT_NE(sceneWith(dir, {{-5, -5, 0, 5, 5, 10}}), nullptr);
    SliceDlg dlg;
    for (const auto& c : cases) {
        const QString typed = QDir(QString::fromStdString(dir.path(""))).filePath(c.typed);
        const Opening o = openAndOk(dlg, {DialogAnswer::save(typed, c.filter)});
        TaskMgr::instance()->abortTask();
        ASSERT_EQ(o.dialogs.size(), 1u) << c.typed;
        EXPECT_EQ(o.dialogs[0].filters, QStringList({gcodeFilter, gxFilter})) << c.typed;
        TaskMgr::instance()->waitIdle();
        EXPECT_TRUE(scenetest::processUntil([&] { return !dlg.isPending(); })) << c.typed;
        EXPECT_EQ(QFileInfo(SliceDlg::sliceTask()->outPath()).fileName(), c.written) << c.typed;
    }
}

} // namespace
