#include "ViewTestEnvironment.h"

namespace {

::testing::Environment* const printerTestApplication =
    ::testing::AddGlobalTestEnvironment(new ViewTestEnvironment);

} // namespace
