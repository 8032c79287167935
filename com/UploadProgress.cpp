/*
 * Turns running byte totals into throttled callbacks: sent measures the time and bytes since the
 * last report and, past the interval, passes on a percentage and a speed in KiB per second.
 */
#include "com/UploadProgress.h"

#include "com/Platform.h"

namespace com {

UploadProgress::UploadProgress(FileProgressCallback callback, void* argument, int percentMax,
                               int64_t total)
    : callback_(callback), argument_(argument), percentMax_(percentMax), total_(total),
      lastTick_(tick_count()) {}

void UploadProgress::sent(int64_t bytes) {
    const uint64_t now = tick_count();
    const uint64_t elapsed = now - lastTick_;
    if (elapsed <= kIntervalMs)
        return;
    if (callback_ && argument_ && total_ > 0) {
        // Multiplying first keeps the fraction: 500 of 1000 bytes with percentMax 90 give 45.
        const int percent = int(bytes * percentMax_ / total_);
        const double speed = (double(bytes - lastBytes_) / 1024.0) / (double(elapsed) / 1000.0);
        callback_(percent, float(speed), argument_);
    }
    lastTick_ = now;
    lastBytes_ = bytes;
}

} // namespace com
