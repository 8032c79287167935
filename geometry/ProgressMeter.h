#pragma once

#include "geometry/Progress.h"

#include <cstdint>

// Turns a count of finished records into whole-percent progress calls: a call each time the
// whole percentage grows (at most 99 while running) and 100 once through finish().
class ProgressMeter {
public:
    ProgressMeter(ProgressCallback callback, void* user, uint64_t total);

    void advance() {
        if (++done_ >= next_)
            report();
    }
    void finish();

private:
    void report();
    void scheduleNext();

    ProgressCallback callback_;
    void* user_;
    uint64_t total_;
    uint64_t done_ = 0;
    uint64_t next_ = UINT64_MAX;
    int last_ = 0;
};
