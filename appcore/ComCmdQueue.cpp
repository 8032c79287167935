/*
 * Keeps the list sorted on insertion, so that taking a command only pops the front. One mutex
 * covers the list and the changes of the cancel flag, while the atomic itself can be read without
 * it. Removed commands leave as shared pointers, so that the caller can finish or destroy them
 * after the lock is released.
 */
#include "appcore/ComCmdQueue.h"

#include "appcore/ComCmd.h"

#include <chrono>

bool ComCmdQueue::put(ComCmd* command, int priority, bool unique) {
    CmdPtr owned(command);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (unique) {
            for (const Entry& entry : entries_)
                if (entry.command->isSameType(command))
                    return false; // owned destroys the newcomer after the lock is released
        }
        // After the last entry of the same or a more urgent priority; the front when none.
        auto at = entries_.end();
        // With priorities 0, 3 and 5 queued, a new 3 steps back over the 5 and goes in before it.
        while (at != entries_.begin() && std::prev(at)->priority > priority)
            --at;
        entries_.insert(at, Entry{owned, priority});
    }
    put_.notify_one();
    return true;
}

ComCmdQueue::CmdPtr ComCmdQueue::take(int waitMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    put_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return !entries_.empty(); });
    if (entries_.empty())
        return {};
    CmdPtr command = entries_.front().command;
    entries_.pop_front();
    // Still under the lock, so a cancelPrints call comes either before this take and removes the
    // print, or after it and leaves the flag raised.
    if (dynamic_cast<ComStartPrint*>(command.data()))
        cancel_.store(false);
    return command;
}

std::vector<ComCmdQueue::CmdPtr> ComCmdQueue::clear() {
    std::vector<CmdPtr> removed;
    std::lock_guard<std::mutex> lock(mutex_);
    for (Entry& entry : entries_)
        removed.push_back(std::move(entry.command));
    entries_.clear();
    return removed;
}

std::vector<QSharedPointer<ComStartPrint>> ComCmdQueue::cancelPrints() {
    std::vector<QSharedPointer<ComStartPrint>> removed;
    std::lock_guard<std::mutex> lock(mutex_);
    cancel_.store(true);
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (auto print = it->command.dynamicCast<ComStartPrint>()) {
            removed.push_back(print);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    return removed;
}

int ComCmdQueue::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return int(entries_.size());
}
