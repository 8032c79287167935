#include "FileDialogAnswerer.h"
#include "ViewTestEnvironment.h"
#include "appcore/AppPaths.h"

namespace {

// The built program's folder, whose engine folder holds the stand-in slicing programs, and
// Qt's own file dialogs, which the tests answer.
::testing::Environment* const sliceDlgTestApplication =
    ::testing::AddGlobalTestEnvironment(new ViewTestEnvironment([] {
        AppPaths::setProgramDir(QStringLiteral(ULM_BINARY_DIR "/bin"));
        useWidgetFileDialogs();
    }));

} // namespace
