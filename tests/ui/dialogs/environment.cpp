#include "GlTestContext.h"
#include "TemporaryHome.h"
#include "WindowTestUtil.h"

#include "appcore/FirmwareMgr.h"

#include <gtest/gtest.h>

namespace {

// The widgets' application, a temporary home and the process's main window, made before any
// test runs: a plain QCoreApplication made first by a helper would leave the widgets without
// one, and the job thread, which starts once, must start with the window's view. The window
// is made without an update address, so that its start-up check asks nobody.
class DialogsTestApplication : public ::testing::Environment {
public:
    void SetUp() override {
        useTemporaryHome();
        qunsetenv(FirmwareMgr::kBaseUrlVariable);
        ensureTestApplication();
        windowtest::window();
    }
};
::testing::Environment* const dialogsTestApplication =
    ::testing::AddGlobalTestEnvironment(new DialogsTestApplication);

} // namespace
