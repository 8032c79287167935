#pragma once

#include "GlTestContext.h"
#include "TemporaryHome.h"
#include "ViewTestUtil.h"

#include <functional>
#include <gtest/gtest.h>
#include <utility>

// The widgets' application, a temporary home and the process's view, made before any test
// runs: a plain QCoreApplication made first by a helper would leave the widgets without one,
// and the job thread, which starts once, must start with the view's context. first runs
// before the application is made (a program folder, Qt's own file dialogs).
class ViewTestEnvironment : public ::testing::Environment {
public:
    explicit ViewTestEnvironment(std::function<void()> first = {}) : first_(std::move(first)) {}

    void SetUp() override {
        if (first_)
            first_();
        useTemporaryHome();
        ensureTestApplication();
        viewtest::window();
    }

private:
    std::function<void()> first_;
};
