/*
 * Keeps advance() cheap by working out in advance the record count at which the next percent is
 * due.
 */
#include "geometry/ProgressMeter.h"

ProgressMeter::ProgressMeter(ProgressCallback callback, void* user, uint64_t total)
    : callback_(callback), user_(user), total_(total) {
    scheduleNext();
}

void ProgressMeter::finish() {
    if (callback_)
        callback_(100, user_);
    next_ = UINT64_MAX;
}

void ProgressMeter::report() {
    const uint64_t percent = done_ * 100 / total_;
    const int capped = percent > 99 ? 99 : static_cast<int>(percent);
    if (capped > last_) {
        last_ = capped;
        callback_(last_, user_);
    }
    scheduleNext();
}

// The first record count whose whole percentage exceeds the last one reported.
void ProgressMeter::scheduleNext() {
    // With a total of zero report() is never reached, so its division is safe from zero.
    if (!callback_ || total_ == 0 || last_ >= 99) {
        next_ = UINT64_MAX;
        return;
    }
    // Rounds up: for 250 records the first call comes at (250 + 99) / 100 = 3.
    next_ = ((last_ + 1) * total_ + 99) / 100;
}
