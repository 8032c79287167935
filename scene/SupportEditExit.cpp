/*
 * Keeps one process-wide handler, replaced by each setHandler call; notify does nothing while it
 * is empty.
 */
#include "scene/SupportEditExit.h"

namespace {
std::function<void()>& handler() {
    static std::function<void()> registered;
    return registered;
}
} // namespace

void SupportEditExit::setHandler(std::function<void()> handler_) {
    handler() = std::move(handler_);
}

void SupportEditExit::notify() {
    if (handler())
        handler()();
}
