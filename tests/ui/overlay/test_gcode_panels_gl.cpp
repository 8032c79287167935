// The two G-code preview panels with real files loaded into the real view: the time and
// material texts, the layer slider and its number field, Print (busy job, no printer, a
// printer that is not ready, and a real upload to the emulated printer) and Back.

#include "MessageBoxAnswerer.h"
#include "PrinterTestUtil.h"
#include "QtPrinters.h"
#include "ViewTestUtil.h"
#include "appcore/ComDatMgr.h"
#include "appcore/MessageCatalog.h"
#include "appcore/TaskStartPrint.h"
#include "geometry/GxHeader.h"
#include "scene/GcodeModel.h"
#include "scene/Scene.h"
#include "ui/main/LoadDlgMgr.h"
#include "ui/overlay/GinfoDlg.h"
#include "ui/overlay/GlayerWgt.h"

#include <QIntValidator>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using scenetest::processUntil;

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// G-code of the given number of layers, 0.2 mm apart, each a square of four extrusions.
std::string layeredGcode(int layers) {
    std::string text = "G92 E0\n";
    double e = 0;
    for (int layer = 1; layer <= layers; ++layer) {
        text += "G1 X0 Y0 Z" + std::to_string(0.2 * layer) + " F3000\n";
        const char* corners[] = {"X10 Y0", "X10 Y10", "X0 Y10", "X0 Y0"};
        for (const char* corner : corners) {
            e += 0.5;
            text += std::string("G1 ") + corner + " E" + std::to_string(e) + " F1200\n";
        }
    }
    return text;
}

// A printer file: the header with the given estimates (seconds, millimetres) before the
// G-code.
std::string gxFile(std::uint32_t seconds, std::uint32_t rightMm, std::uint32_t leftMm,
                   int layers = 3) {
    GxHeader header;
    header.printTime = seconds;
    header.rightMaterial = rightMm;
    header.leftMaterial = leftMm;
    const GxHeader::Bytes bytes = header.toBytes();
    return std::string(bytes.begin(), bytes.end()) + layeredGcode(layers);
}

// The view and the scene, empty and in model editing.
void freshScene() {
    viewtest::freshView();
    LoadDlgMgr::instance();
}

// Loads a G-code or printer file as the user would, and waits until the job has ended and
// what it sent the user interface (the preview, the mode change) has arrived.
void loadPreview(const std::string& path) {
    TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);
    LoadDlgMgr::instance()->loadFile(qs(path));
    ASSERT_TRUE(log.waitForStops(1)) << path;
    ASSERT_EQ(UiStateMgr::instance()->uiMode(), UiStateMgr::GcodePreview) << path;
}

int drawnLayer() {
    GcodeModel* preview = Scene::instance()->gcodeModel();
    return preview ? preview->currentLayer() : -1;
}

// The texts of the panel's labels that are not hidden, row by row as laid out.
QStringList shownTexts(QWidget* panel) {
    QStringList texts;
    QLayout* rows = panel->layout();
    for (int r = 0; r < rows->count(); ++r) {
        QLayout* row = rows->itemAt(r)->layout();
        for (int k = 0; row && k < row->count(); ++k) {
            auto* label = qobject_cast<QLabel*>(row->itemAt(k)->widget());
            if (label && !label->isHidden())
                texts << label->text();
        }
    }
    return texts;
}

QPushButton* button(QWidget* panel, MsgId text) {
    for (QPushButton* b : panel->findChildren<QPushButton*>())
        if (b->text() == MessageCatalog::text(text))
            return b;
    return nullptr;
}

// The layer widget's parts.
struct LayerParts {
    explicit LayerParts(GlayerWgt& w)
        : label(w.findChild<QLabel*>()), slider(w.findChild<QSlider*>()),
          edit(w.findChild<QLineEdit*>()) {}
    QLabel* label;
    QSlider* slider;
    QLineEdit* edit;
};

TEST(GinfoDlg, TimeTextRoundsToTheMinuteAboveAnHour) {
    ensureTestApplication();
    const struct {
        float minutes;
        const char* text;
    } cases[] = {
        {0.0f, "0 Minutes"},
        {0.4f, "0 Minutes"},
        {59.6f, "60 Minutes"},
        {60.0f, "60 Minutes"},
        {60.4f, "1 Hours 0 Minutes"},
        {60.6f, "1 Hours 1 Minutes"},
        {61.0f, "1 Hours 1 Minutes"},
        {89.5f, "1 Hours 30 Minutes"},
        {119.5f, "2 Hours 0 Minutes"},
        {125.0f, "2 Hours 5 Minutes"},
        {600.0f, "10 Hours 0 Minutes"},
        {1439.7f, "24 Hours 0 Minutes"},
        // Beyond the largest int: no overflow, still hours and minutes.
        {3221225472.0f, "53687091 Hours 12 Minutes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GinfoDlg::timeText(c.minutes), QString(c.text)) << c.minutes;
    EXPECT_EQ(GinfoDlg::materialText(1.005f), "1.00 Meters");
    EXPECT_EQ(GinfoDlg::materialText(12.345f), "12.35 Meters");
}

// Each file's estimates as the panel shows them after the load; one panel for all files, so a
// row hidden by one file must come back for the next.
TEST(GinfoDlg, ShowsTheLoadedFilesEstimatesAndOnlyTheUsedExtruders) {
    freshScene();
    GinfoDlg info;
    const QString time = "Estimated Print Time:";
    const QString right = "Estimated Material Right:";
    const QString left = "Estimated Material Left:";
    const struct {
        const char* what;
        std::uint32_t seconds, rightMm, leftMm;
        QStringList shown;
    } cases[] = {
        {"both extruders",
         7500,
         1500,
         22340,
         {time, "2 Hours 5 Minutes", right, "1.50 Meters", left, "22.34 Meters"}},
        {"only the right extruder", 3600, 2000, 0, {time, "60 Minutes", right, "2.00 Meters"}},
        {"no material", 59, 0, 0, {time, "0 Minutes"}},
        {"only the left extruder", 5399, 0, 10, {time, "1 Hours 29 Minutes", left, "0.01 Meters"}},
        {"both again",
         36000,
         1,
         1,
         {time, "10 Hours 0 Minutes", right, "0.00 Meters", left, "0.00 Meters"}},
    };
    TestDir dir;
    for (const auto& c : cases) {
        loadPreview(dir.write(std::string(c.what) + ".gx", gxFile(c.seconds, c.rightMm, c.leftMm)));
        EXPECT_EQ(shownTexts(&info), c.shown) << c.what;
    }
    // Only the G-code preview refreshes the panel.
    UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, nullptr);
    EXPECT_EQ(shownTexts(&info), cases[4].shown);
}

TEST(GlayerWgt, EnteringThePreviewShowsTheWholeFile) {
    freshScene();
    GlayerWgt layers;
    LayerParts parts(layers);
    EXPECT_EQ(parts.label->text(), "Layers");
    TestDir dir;
    // The second file has fewer layers than the first's top layer; before the third, with as
    // many layers, a number is typed but not confirmed.
    const struct {
        int n;
        const char* typed;
    } loads[] = {{7, ""}, {4, ""}, {4, "2"}};
    for (const auto& load : loads) {
        const int n = load.n;
        parts.edit->selectAll();
        QTest::keyClicks(parts.edit, load.typed);
        loadPreview(dir.write("part" + std::to_string(n) + ".g", layeredGcode(n)));
        EXPECT_EQ(parts.label->text(), QString("%1 Layers").arg(n));
        EXPECT_EQ(parts.slider->minimum(), 1);
        EXPECT_EQ(parts.slider->maximum(), n);
        EXPECT_EQ(parts.slider->value(), n);
        EXPECT_EQ(parts.edit->text(), QString::number(n));
        EXPECT_TRUE(parts.slider->isEnabled());
        EXPECT_TRUE(parts.edit->isEnabled());
        auto* validator = qobject_cast<const QIntValidator*>(parts.edit->validator());
        ASSERT_NE(validator, nullptr);
        EXPECT_EQ(validator->bottom(), 1);
        EXPECT_EQ(validator->top(), n);
        EXPECT_EQ(drawnLayer(), n);
    }
}

// Every step of the slider, by the keyboard, reaches the number field and the drawn layer.
TEST(GlayerWgt, MovingTheSliderFollowsEveryStep) {
    freshScene();
    GlayerWgt layers;
    layers.show();
    LayerParts parts(layers);
    TestDir dir;
    loadPreview(dir.write("part.g", layeredGcode(6)));
    for (int expected = 5; expected >= 1; --expected) {
        QTest::keyClick(parts.slider, Qt::Key_Down);
        ASSERT_EQ(parts.slider->value(), expected);
        EXPECT_EQ(parts.edit->text(), QString::number(expected));
        EXPECT_EQ(drawnLayer(), expected);
    }
    QTest::keyClick(parts.slider, Qt::Key_Down);
    EXPECT_EQ(drawnLayer(), 1);
    QTest::keyClick(parts.slider, Qt::Key_End);
    EXPECT_EQ(parts.edit->text(), "6");
    EXPECT_EQ(drawnLayer(), 6);
}

// Scrubbing the real view, whose frames start from pictures of the lower layers kept in
// multisampled frame buffers like the window's, shows what drawing every layer shows.
TEST(GlayerWgt, ScrubbedFramesLookAsFramesDrawnWhole) {
    viewtest::ViewWindow& w = viewtest::freshView();
    TestDir dir;
    loadPreview(dir.write("tower.g", layeredGcode(40)));
    GcodeModel* preview = Scene::instance()->gcodeModel();
    ASSERT_NE(preview, nullptr);
    const int steps[] = {40, 33, 21, 2, 9, 38};
    std::vector<QImage> pictured;
    for (int layer : steps) {
        GraphMgr::instance()->setGcodeLayer(layer);
        pictured.push_back(w.frame());
    }
    EXPECT_GT(preview->imageCopies(), 0);
    preview->setImageBudget(0);
    for (std::size_t k = 0; k < std::size(steps); ++k) {
        SCOPED_TRACE(steps[k]);
        GraphMgr::instance()->setGcodeLayer(steps[k]);
        const QImage whole = w.frame();
        EXPECT_LE(GlTestContext::differingPixels(pictured[k], whole), 12);
        if (k > 0) {
            EXPECT_GT(GlTestContext::differingPixels(pictured[k - 1], whole), 0);
        }
    }
}

// What the number field makes of typed keys confirmed with Enter: the validator refuses keys
// that cannot lead to a number from 1 to 12, and repairs what is not one to 1.
TEST(GlayerWgt, TypedLayersMoveTheSlider) {
    freshScene();
    GlayerWgt layers;
    layers.show();
    LayerParts parts(layers);
    TestDir dir;
    loadPreview(dir.write("part.g", layeredGcode(12)));
    const struct {
        const char* keys;
        int layer;
    } cases[] = {
        {"7", 7},  {"12", 12},  {"0", 1},  {"", 1},    {"20", 2},
        {"13", 1}, {"123", 12}, {"-3", 3}, {"abc", 1}, {"2x", 2},
    };
    for (const auto& c : cases) {
        parts.slider->setValue(6);
        parts.edit->clear();
        QTest::keyClicks(parts.edit, c.keys);
        QTest::keyClick(parts.edit, Qt::Key_Return);
        EXPECT_EQ(parts.slider->value(), c.layer) << c.keys;
        EXPECT_EQ(parts.edit->text(), QString::number(c.layer)) << c.keys;
        EXPECT_EQ(drawnLayer(), c.layer) << c.keys;
    }
}

// A file without a single layer leaves nothing to choose: the slider and the field are
// disabled instead of offering layer 1 of 0, and the next file enables them again.
TEST(GlayerWgt, APreviewWithoutLayersDisablesTheControls) {
    freshScene();
    GlayerWgt layers;
    LayerParts parts(layers);
    TestDir dir;
    loadPreview(dir.write("travel.g", "G1 X0 Y0 Z0.2 F3000\nG1 X10 Y0\nG1 X10 Y10\n"));
    ASSERT_EQ(GraphMgr::instance()->gcodeLayerCount(), 0);
    EXPECT_EQ(parts.label->text(), "0 Layers");
    EXPECT_FALSE(parts.slider->isEnabled());
    EXPECT_FALSE(parts.edit->isEnabled());
    EXPECT_EQ(parts.slider->value(), 0);
    EXPECT_EQ(parts.edit->text(), "0");
    EXPECT_EQ(drawnLayer(), 0);

    loadPreview(dir.write("part.g", layeredGcode(3)));
    EXPECT_TRUE(parts.slider->isEnabled());
    EXPECT_TRUE(parts.edit->isEnabled());
    EXPECT_EQ(parts.slider->minimum(), 1);
    EXPECT_EQ(parts.slider->value(), 3);
    EXPECT_EQ(parts.edit->text(), "3");
}

TEST(GinfoDlg, BackReturnsToModelEditing) {
    freshScene();
    GinfoDlg info;
    TestDir dir;
    loadPreview(dir.write("part.g", layeredGcode(2)));
    ASSERT_NE(Scene::instance()->gcodeModel(), nullptr);
    button(&info, 78)->click();
    EXPECT_EQ(UiStateMgr::instance()->uiMode(), UiStateMgr::ModelEdit);
    EXPECT_EQ(Scene::instance()->gcodeModel(), nullptr);
}

TEST(GinfoDlg, PrintRefusesWhileAJobRuns) {
    freshScene();
    GinfoDlg info;
    TestDir dir;
    loadPreview(dir.write("part.g", layeredGcode(2)));
    TaskSignalLog log(TaskMgr::instance());
    Blocker blocker;
    blocker.post();
    const std::vector<BoxSeen> boxes = answerBoxes([&] { button(&info, 79)->click(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Information");
    EXPECT_EQ(boxes[0].text, "Last task is in progress, pending...");
    blocker.release();
    EXPECT_EQ(startedJobs(log).size(), 1u);
    EXPECT_NE(startedJobs(log)[0], GinfoDlg::printTask());
}

TEST(GinfoDlg, PrintDoesNothingWithoutAPrinter) {
    freshScene();
    ASSERT_FALSE(ComMgr::instance()->isConnected());
    GinfoDlg info;
    TestDir dir;
    loadPreview(dir.write("part.g", layeredGcode(2)));
    ComDatMgr::instance()->status.state = ComStatus::Ready;
    TaskSignalLog log(TaskMgr::instance());
    const std::vector<BoxSeen> boxes = answerBoxes([&] { button(&info, 79)->click(); });
    EXPECT_TRUE(boxes.empty());
    TaskMgr::instance()->waitIdle();
    EXPECT_TRUE(log.events().empty());
}

TEST(GinfoDlg, PrintSendsTheFileOnlyToAReadyPrinter) {
    freshScene();
    GinfoDlg info;
    TestDir dir;
    const std::string path = dir.write("part.gx", gxFile(600, 100, 0));
    loadPreview(path);
    EmulatedPrinter emulated;
    const struct {
        const char* what;
        emu::PrinterState state;
        int reported;
    } refused[] = {
        {"paused", emu::PrinterState::Paused, ComStatus::Paused},
        {"in error", emu::PrinterState::Error, ComStatus::Error},
    };
    TaskSignalLog log(TaskMgr::instance());
    for (const auto& c : refused) {
        ASSERT_TRUE(emulated.setState(c.state, c.reported)) << c.what;
        const std::vector<BoxSeen> boxes = answerBoxes([&] { button(&info, 79)->click(); });
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].title, "Information") << c.what;
        EXPECT_EQ(boxes[0].text, "Machine is busy, pending...") << c.what;
        TaskMgr::instance()->waitIdle();
        EXPECT_TRUE(log.events().empty()) << c.what;
    }

    ASSERT_TRUE(emulated.setState(emu::PrinterState::Ready, ComStatus::Ready));
    const std::vector<BoxSeen> boxes = answerBoxes([&] { button(&info, 79)->click(); });
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(log.waitForStops(1));
    EXPECT_EQ(startedJobs(log), std::vector<TaskBase*>{GinfoDlg::printTask()});
    const std::vector<TaskEvent> events = log.events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2].kind, TaskEvent::Finished) << events[events.size() - 2];
    std::string card;
    ASSERT_TRUE(emulated.printer.cardFile("0:/user/part.gx", &card));
    EXPECT_TRUE(card == readBytes(path));
    EXPECT_EQ(emulated.printer.model().printFile, "0:/user/part.gx");
}

} // namespace
