#include "FileDialogAnswerer.h"
#include "GlTestContext.h"
#include "TemporaryHome.h"
#include "ViewTestUtil.h"
#include "ui/core/AppPaths.h"

#include <gtest/gtest.h>

namespace {

// The widgets' application (with Qt's own file dialogs), a temporary home, the built program's
// folder, whose engine folder holds the stand-in slicing programs, and the process's view,
// made before any test runs: a plain QCoreApplication made first by a helper would leave the
// widgets without one, and the job thread, which starts once, must start with the view's
// context.
class SliceDlgTestApplication : public ::testing::Environment {
public:
    void SetUp() override {
        AppPaths::setProgramDir(QStringLiteral(ULM_BINARY_DIR "/bin"));
        useTemporaryHome();
        useWidgetFileDialogs();
        ensureTestApplication();
        viewtest::window();
    }
};
::testing::Environment* const sliceDlgTestApplication =
    ::testing::AddGlobalTestEnvironment(new SliceDlgTestApplication);

} // namespace
