#pragma once

#include "GlTestContext.h"

#include <gtest/gtest.h>
#include <memory>

// A test suite that draws into one Width x Height context, made before its first test and
// dropped after its last.
template <int Width, int Height = Width> class GlSuiteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gl_ = std::make_unique<GlTestContext>(Width, Height); }
    static void TearDownTestSuite() { gl_.reset(); }

    static inline std::unique_ptr<GlTestContext> gl_;
};
