#include "FitTestUtil.h"
#include "GlTestContext.h"
#include "TemporaryHome.h"
#include "WindowTestUtil.h"

#include "appcore/AppPaths.h"
#include "appcore/FirmwareMgr.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace {

// A user whose settings file chooses the process's language (ULM_TEST_LANGUAGE), with the
// program's folders of the build, and the main window made in that language before any test
// runs: the catalog is filled once, at the window's first text. The window asks no update
// service at start-up.
class FitTestApplication : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_FALSE(fittest::language().isEmpty())
            << "no language row for ULM_TEST_LANGUAGE=" << qgetenv("ULM_TEST_LANGUAGE").data();
        useTemporaryHome();
        const QString home = qEnvironmentVariable("HOME");
        useHomeWithLanguage(home, qPrintable(fittest::language()));
        QSettings(home + "/.Cindovane/config", QSettings::IniFormat)
            .setValue("general/autoCheckUpdate", false);
        qunsetenv(FirmwareMgr::kBaseUrlVariable);
        AppPaths::setProgramDir(QStringLiteral(ULM_BINARY_DIR "/bin"));
        ensureTestApplication();
        windowtest::window();
    }

    // No model outlives the program's end; its lists are deleted where they live.
    void TearDown() override {
        MainWindow& w = windowtest::window();
        w.view()->glWidget()->makeCurrent();
        UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, nullptr);
        GraphMgr::instance()->newProj();
    }
};
::testing::Environment* const fitTestApplication =
    ::testing::AddGlobalTestEnvironment(new FitTestApplication);

} // namespace
