#pragma once

#include "com/Com.h"

#include <cstdint>

namespace com {

// Reports an upload's progress at most once per 500 ms: the percentage of percentMax done
// and the speed since the last report.
class UploadProgress {
public:
    UploadProgress(FileProgressCallback callback, void* argument, int percentMax, int64_t total);
    // bytes have been sent in all.
    void sent(int64_t bytes);

private:
    static constexpr uint64_t kIntervalMs = 500;

    FileProgressCallback callback_;
    void* argument_;
    int percentMax_;
    int64_t total_;
    uint64_t lastTick_;
    int64_t lastBytes_ = 0;
};

} // namespace com
