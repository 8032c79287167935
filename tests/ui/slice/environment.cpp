#include "GlTestContext.h"
#include "TemporaryHome.h"
#include "ViewTestUtil.h"

#include <gtest/gtest.h>

namespace {

// The widgets' application, a temporary home and the process's view, made before any test
// runs: a plain QCoreApplication made first by a helper would leave the widgets without one,
// and the job thread, which starts once, must start with the view's context.
class SliceTestApplication : public ::testing::Environment {
public:
    void SetUp() override {
        useTemporaryHome();
        ensureTestApplication();
        viewtest::window();
    }
};
::testing::Environment* const sliceTestApplication =
    ::testing::AddGlobalTestEnvironment(new SliceTestApplication);

} // namespace
