#include "ViewTestEnvironment.h"

namespace {

::testing::Environment* const sliceTestApplication =
    ::testing::AddGlobalTestEnvironment(new ViewTestEnvironment);

} // namespace
