// The box that a print refused by the print check leads to, as the user meets it: a real
// slicing job runs a stand-in for the Slic3r program whose G-code the check refuses, and the
// window's error box says the catalog's sentence, then the cause in the user's words, with no
// engine's prefix and no temporary file, whole and on the screen.

#include "MessageBoxAnswerer.h"
#include "Screenshots.h"
#include "SliceDlgTestUtil.h"
#include "appcore/AppPaths.h"
#include "appcore/TaskSlice.h"
#include "fit/FitCheck.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {

using namespace slicetest;

QString text(MsgId id) {
    return MessageCatalog::text(id);
}

// Names the Slic3r program that the engine folder's wrapper runs while it lives.
class Slic3rStandIn {
public:
    // A shell script that, as Slic3r does, writes gcode beside the model, its last argument.
    Slic3rStandIn(const TestDir& dir, const std::string& gcode)
        : path_(dir.write("slic3r.sh", "#!/bin/sh\nfor a in \"$@\"; do model=\"$a\"; done\n"
                                       "cat > \"${model%.*}.gcode\" <<'END'\n" +
                                           gcode + "END\n")) {
        QFile::setPermissions(QString::fromStdString(path_),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("ULM_SLIC3R", QByteArray::fromStdString(path_));
    }
    ~Slic3rStandIn() { qunsetenv("ULM_SLIC3R"); }

private:
    std::string path_;
};

// What the error box showed, and how it lay on the screen.
struct FailureBox {
    BoxSeen seen;
    std::vector<fit::Clipped> clipped;
    QRect frame;
    QRect screen;
};

// Waits until box is on the screen at its laid-out size, then takes its measures and keeps its
// picture as name.
FailureBox look(QMessageBox* box, const QString& name) {
    const bool laidOut = QTest::qWaitFor(
        [box] {
            const QWindow* handle = box->windowHandle();
            const QSize least = box->minimumSizeHint();
            return handle && handle->isExposed() && box->width() >= least.width() &&
                   box->height() >= least.height();
        },
        kStuckMs);
    EXPECT_TRUE(laidOut) << name.toStdString() << ": the box never reached its size on screen";
    FailureBox f;
    f.seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
    f.clipped = fit::clippedTexts(box);
    f.frame = box->frameGeometry();
    f.screen = box->screen()->availableGeometry();
    keepScreenshot(box->grab().toImage(), name);
    return f;
}

// A 10 mm box whose print the check refuses: each stand-in's G-code, after the printer's start
// code that heats the right extruder.
TEST(SliceDlgFailureBox, ARefusedPrintIsToldInTheUsersWords) {
    const struct {
        const char* what;
        const char* gcode;
        const char* cause; // a piece of the cause that names the part or the height
    } cases[] = {
        {"print-stops-after-two-layers",
         "G1 X-4 Y-4 Z0.3 F1800\nG1 X4 Y-4 E1\nG1 X4 Y4 E2\nG1 X-4 Y4 E3\nG1 X-4 Y-4 E4\n"
         "G1 Z0.5\nG1 X4 Y-4 E5\nG1 X4 Y4 E6\nG1 X-4 Y4 E7\nG1 X-4 Y-4 E8\n",
         "the print ends at Z 0.50 over the part at X -5.0 to 5.0, Y -5.0 to 5.0 of box.stl, "
         "which can be printed up to Z "},
        {"part-printed-in-the-air",
         "G1 X-4 Y0 Z0.3 F1800\nG1 X-1 Y0 E1\nG1 Z3.3\nG1 X1 Y0\nG1 X4 Y0 E2\n",
         "starts at Z 3.30 with nothing under it: it would be printed in the air (add supports)"},
    };
    const QString lead = text(253) + "\n\n";
    const QString inUsersWords = QStringLiteral("The print would fail on the printer: ");
    const QString workDir = QDir::toNativeSeparators(AppPaths::path(WorkDir));
    const QStringList internal = {"Fail!", "Convert", workDir, ".gcode", ".body", "Temp"};
    SliceSettingsGuard settings;
    storeChoices(false, false, 0);
    TestDir dir;
    const std::string model = dir.write("box.stl", scenetest::boxesStl({{-5, -5, 0, 5, 5, 10}}));
    for (const auto& c : cases) {
        ASSERT_NE(scenetest::loadNow(freshScene(), model), nullptr) << c.what;
        const Slic3rStandIn program(dir, c.gcode);
        const QString out = QDir(QString::fromStdString(dir.path(""))).filePath("part.gx");
        SliceDlg dlg;
        TaskSignalLog log(TaskMgr::instance());
        Opening opening;
        std::vector<FailureBox> shown;
        const std::vector<BoxSeen> boxes = answerBoxes(
            [&] {
                opening = openAndOk(dlg, {DialogAnswer::save(out)});
                EXPECT_TRUE(scenetest::processUntil([&] {
                    return !shown.empty() && !dlg.isPending() && !TaskMgr::instance()->isBusy();
                })) << c.what;
            },
            {QMessageBox::Ok}, kStuckMs,
            [&](QMessageBox* box, size_t n) {
                shown.push_back(
                    look(box, QStringLiteral("slice-failure-%1-%2").arg(c.what).arg(n)));
            });

        ASSERT_TRUE(opening.shown) << c.what;
        bool errored = false;
        for (const TaskEvent& e : log.events())
            errored = errored || (e.task == SliceDlg::sliceTask() && e.kind == TaskEvent::Errored);
        EXPECT_TRUE(errored) << c.what;
        EXPECT_FALSE(QFile::exists(out)) << c.what;
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        const FailureBox& box = shown[0];
        EXPECT_EQ(box.seen.title, text(8)) << c.what;
        EXPECT_EQ(box.seen.icon, QMessageBox::Critical) << c.what;
        EXPECT_TRUE(box.clipped.empty())
            << fit::describe(box.clipped, c.what, "en_US").toStdString();
        EXPECT_TRUE(box.screen.contains(box.frame))
            << c.what << ": the box at " << box.frame.x() << "," << box.frame.y() << " "
            << box.frame.width() << "x" << box.frame.height() << " leaves the screen";

        const QString shownText = box.seen.text;
        ASSERT_TRUE(shownText.startsWith(lead)) << c.what << ": " << shownText.toStdString();
        const QString cause = shownText.mid(lead.size());
        EXPECT_TRUE(cause.startsWith(inUsersWords)) << c.what << ": " << cause.toStdString();
        EXPECT_TRUE(cause.contains(c.cause)) << c.what << ": " << cause.toStdString();
        for (const QString& word : internal)
            EXPECT_FALSE(shownText.contains(word))
                << c.what << ": \"" << word.toStdString() << "\" in " << cause.toStdString();
    }
}

} // namespace
