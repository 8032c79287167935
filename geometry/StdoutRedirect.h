#pragma once

#include <cstdio>
#include <unistd.h>

// While it lives, whatever the process writes on standard output goes to the target
// descriptor instead; the caller may close the target once this is made. Standard output
// is flushed on the way in and out, so nothing buffered lands on the wrong side.
class StdoutRedirect {
public:
    explicit StdoutRedirect(int target) {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        dup2(target, STDOUT_FILENO);
    }
    ~StdoutRedirect() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
    }
    StdoutRedirect(const StdoutRedirect&) = delete;
    StdoutRedirect& operator=(const StdoutRedirect&) = delete;

private:
    int saved_;
};
