// The overlay as a person meets it in the real window under Xvfb: the model edit menu's
// buttons clicked through the view, support editing through the Edit menu, and a G-code file
// opened into the preview. A screenshot of each mode goes to the build folder's screenshots,
// and the screenshots differ where the panels differ.

#include "AppDriver.h"
#include "MessageBoxAnswerer.h"
#include "WindowTestUtil.h"
#include "ui/kit/ImgExpandBtn.h"
#include "ui/kit/ImgPushBtn.h"
#include "ui/main/GraphicsView.h"
#include "ui/overlay/EditMenu.h"
#include "ui/overlay/GinfoDlg.h"
#include "ui/overlay/GlayerWgt.h"
#include "ui/overlay/OverlayMenu.h"
#include "ui/overlay/SupportMenu.h"

#include <QDir>
#include <QScreen>
#include <cmath>
#include <map>

namespace {

using namespace windowtest;

// A person's click on an overlay control: a press and release on the view at the control's
// centre, so that it travels through the view and the overlay's proxy.
void clickThroughView(MainWindow& w, QWidget* control, QPoint offset = {}) {
    QWidget* viewport = w.view()->viewport();
    const QPoint at = control->mapTo(w.overlay(), control->rect().center()) + offset;
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
}

// The window as the X server shows it, kept where a person can look at it.
QImage shot(MainWindow& w, const QString& name) {
    w.view()->viewport()->repaint();
    QTest::qWait(100);
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(w.winId()).toImage();
    const QString dir = QStringLiteral(ULM_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    image.save(dir + "/mode-" + name + ".png");
    return image;
}

// Twenty layers of a 30 mm square ring.
std::string ringsGcode() {
    std::string text = "G92 E0\n";
    double e = 0;
    for (int layer = 1; layer <= 20; ++layer) {
        text += "G1 X-15 Y-15 Z" + std::to_string(0.2 * layer) + " F3000\n";
        const int corners[4][2] = {{15, -15}, {15, 15}, {-15, 15}, {-15, -15}};
        for (const auto& c : corners) {
            e += 1.5;
            text += "G1 X" + std::to_string(c[0]) + " Y" + std::to_string(c[1]) + " E" +
                    std::to_string(e) + " F1200\n";
        }
    }
    return text;
}

TEST(OverlayModes, EachModeShowsItsPanelsOnScreen) {
    MainWindow& w = freshWindow();
    w.resize(1000, 720);
    QTest::qWait(100);
    OverlayMenu* o = w.overlay();
    EditMenu* menu = o->editMenu();
    TestDir dir;
    ASSERT_NE(load(dir.write("cube.stl", scenetest::cubeStl())), nullptr);
    GraphMgr::instance()->pickAll();

    std::map<QString, QImage> shots;
    clickThroughView(w, menu->viewButton());
    EXPECT_TRUE(menu->viewButton()->isExpanded()) << "one click on the checked View opens it";
    shots["view"] = shot(w, "view");
    const std::vector<std::pair<QString, ImgExpandBtn*>> tools = {{"move", menu->moveButton()},
                                                                  {"rotate", menu->rotateButton()},
                                                                  {"scale", menu->scaleButton()}};
    for (const auto& [name, button] : tools) {
        clickThroughView(w, button);
        EXPECT_TRUE(button->isChecked() && button->isExpanded()) << name.toStdString();
        shots[name] = shot(w, name);
    }
    // A click in the strip right of a button's 48 pixels does nothing.
    clickThroughView(w, menu->moveButton(), {26, 0});
    EXPECT_TRUE(menu->scaleButton()->isExpanded());

    answerBoxes([&] { action(w, 43)->trigger(); }, {QMessageBox::No});
    QCoreApplication::processEvents();
    ASSERT_EQ(UiStateMgr::instance()->uiMode(), UiStateMgr::SupportEdit);
    shots["support"] = shot(w, "support");

    clickThroughView(w, o->backButton());
    ASSERT_EQ(UiStateMgr::instance()->uiMode(), UiStateMgr::ModelEdit);
    const QString gcode = QString::fromStdString(dir.write("rings.g", ringsGcode()));
    const std::vector<BoxSeen> loadBoxes = answerBoxes(
        [&] {
            LoadDlgMgr::instance()->loadFile(gcode);
            ASSERT_TRUE(processUntil([] {
                return UiStateMgr::instance()->uiMode() == UiStateMgr::GcodePreview &&
                       !TaskMgr::instance()->isBusy();
            }));
        },
        {QMessageBox::No}, 20000);
    EXPECT_TRUE(loadBoxes.empty()) << loadBoxes.front().text.toStdString();
    QCoreApplication::processEvents();
    shots["preview"] = shot(w, "preview");

    // Where the panels differ, the screenshots differ: the panel column at the left for the
    // edit tools, the top row for support editing, the right side for the preview.
    const int width = shots["view"].width();
    const int height = shots["view"].height();
    const QRect left(0, height / 5, width / 4, height * 3 / 5);
    const QRect top(0, 0, width, height / 5);
    const QRect right(width * 3 / 4, 0, width / 4, height / 3);
    const std::vector<std::tuple<QString, QString, QRect>> differ = {
        {"view", "move", left},   {"move", "rotate", left},   {"rotate", "scale", left},
        {"view", "support", top}, {"view", "preview", right}, {"support", "preview", left}};
    for (const auto& [a, b, region] : differ)
        EXPECT_GT(AppDriver::difference(shots[a], shots[b], region), 0.01)
            << a.toStdString() << " and " << b.toStdString();

    answerBoxes([&] { o->gcodeInfo()->onBack(); }, {QMessageBox::No});
}

} // namespace
