#include "AppDriver.h"
#include "Screenshots.h"
#include "TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char* const kTitle = "^Ulmasquire - ";

QApplication& app() {
    static int argc = 1;
    static char name[] = "test_app_gl_e2e";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

// Chooses the File menu's last entry, Quit, by keyboard.
void quitThroughFileMenu(qulonglong window) {
    AppDriver::key(window, {"alt+f"});
    keepScreenshot(AppDriver::shot(0), "app-file-menu");
    AppDriver::key(window, {"Up", "Return"});
}

// The program as a person meets it: started empty, then with a model named on the command
// line; the model shows on the plate, the title carries the file's state, the File menu
// quits through the save question, the program ends with 0 and remembers its window and
// the loaded file.
TEST(App, StartsShowsTheModelAndQuitsThroughTheSaveQuestion) {
    app();
    const QString program = QStringLiteral(ULM_APP_EXE);
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    TestDir files;
    const QString model = QString::fromStdString(files.write("plate cube.stl", [] {
        // A 40 mm cube in the middle of the plate.
        std::string text = "solid cube\n";
        const float p[8][3] = {{-20, -20, 0},  {20, -20, 0},  {20, 20, 0},  {-20, 20, 0},
                               {-20, -20, 40}, {20, -20, 40}, {20, 20, 40}, {-20, 20, 40}};
        const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                  {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
        for (const auto& f : faces) {
            text += "facet normal 0 0 0\nouter loop\n";
            for (int k : f)
                text += "vertex " + std::to_string(p[k][0]) + " " + std::to_string(p[k][1]) + " " +
                        std::to_string(p[k][2]) + "\n";
            text += "endloop\nendfacet\n";
        }
        return text + "endsolid cube\n";
    }()));

    // Empty: an unchanged project closes without a question.
    QImage empty;
    {
        AppDriver driver(home.path());
        ASSERT_TRUE(driver.start(program, {}));
        const qulonglong window = AppDriver::findWindow(kTitle);
        ASSERT_NE(window, 0u) << "no window titled 'Ulmasquire - ...'";
        EXPECT_FALSE(AppDriver::windowTitle(window).endsWith("*"));
        empty = AppDriver::settledShot(window);
        keepScreenshot(empty, "app-empty");
        quitThroughFileMenu(window);
        ASSERT_TRUE(driver.waitForExit()) << "an unchanged project asked before closing";
        EXPECT_EQ(driver.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(driver.process().exitCode(), 0);
    }
    const QString config = home.filePath(".Cindovane/config");
    const QRect firstRect =
        QSettings(config, QSettings::IniFormat).value("history/windowRect").toRect();
    EXPECT_TRUE(firstRect.isValid()) << "the window rectangle was not stored";

    // With the model: it shows, the title marks the change, Quit asks to save.
    AppDriver driver(home.path());
    ASSERT_TRUE(driver.start(program, {model}));
    const qulonglong window = AppDriver::findWindow(QString(kTitle) + ".*\\*$");
    ASSERT_NE(window, 0u) << "no window with a changed project after loading the model";
    QImage withModel;
    QDeadlineTimer deadline(kStuckMs);
    do {
        QThread::msleep(250);
        withModel = AppDriver::shot(window);
    } while (!AppDriver::showsMore(empty, withModel) && !deadline.hasExpired());
    keepScreenshot(withModel, "app-model");
    EXPECT_TRUE(AppDriver::showsMore(empty, withModel)) << "the model does not show";

    quitThroughFileMenu(window);
    const qulonglong question = AppDriver::findWindow("^Information$");
    ASSERT_NE(question, 0u) << "no save question";
    keepScreenshot(AppDriver::shot(0), "app-save-question");
    AppDriver::key(question, {"alt+n"});
    ASSERT_TRUE(driver.waitForExit()) << "the program did not end after No";
    EXPECT_EQ(driver.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(driver.process().exitCode(), 0);

    QSettings stored(config, QSettings::IniFormat);
    EXPECT_EQ(stored.value("history/windowRect").toRect(), firstRect)
        << "the window did not open where it was left";
    const QStringList recent = stored.value("history/recentFile").toStringList();
    EXPECT_TRUE(recent.contains(model)) << "the loaded file is not among the recent files";
}

} // namespace
