/*
 * Holds the installed backend in one process-wide slot behind a mutex, so that installing and
 * fetching may happen on different threads.
 */
#include "scene/SupportEditBackend.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& backendLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<SupportEditBackend>& backendSlot() {
    static std::shared_ptr<SupportEditBackend> backend;
    return backend;
}

} // namespace

void SupportEditBackend::install(std::shared_ptr<SupportEditBackend> backend) {
    std::lock_guard<std::mutex> guard(backendLock());
    backendSlot() = std::move(backend);
}

std::shared_ptr<SupportEditBackend> SupportEditBackend::installed() {
    std::lock_guard<std::mutex> guard(backendLock());
    // The returned copy keeps the backend alive even if another replaces it meanwhile.
    return backendSlot();
}
