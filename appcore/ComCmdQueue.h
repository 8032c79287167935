#pragma once

#include <QSharedPointer>
#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <vector>

class ComCmd;
class ComStartPrint;

// The pending printer commands, lower priority numbers first and equal priorities in arrival
// order, with the cancel flag of the print upload. Used from any thread.
class ComCmdQueue {
public:
    using CmdPtr = QSharedPointer<ComCmd>;

    // Queues command; with unique, a command is dropped (destroyed) while one of the same
    // type waits, and false is returned. Wakes a waiting taker.
    bool put(ComCmd* command, int priority, bool unique);
    // The front command: at once when one waits, else the first put within waitMs; null when
    // none came. Taking a print command clears the cancel flag, so that a cancel request made
    // before it was taken (whose command was dropped then) cannot stop it.
    CmdPtr take(int waitMs);
    // Removes every command and returns them, so that the caller destroys them without the lock.
    std::vector<CmdPtr> clear();
    // Raises the cancel flag for the print running now and removes the queued print
    // commands, which the caller ends as aborted.
    std::vector<QSharedPointer<ComStartPrint>> cancelPrints();
    // The flag that the running print's upload watches.
    const std::atomic<bool>* cancelFlag() const { return &cancel_; }
    int size() const;

private:
    struct Entry {
        CmdPtr command;
        int priority;
    };

    mutable std::mutex mutex_;
    std::condition_variable put_;
    std::list<Entry> entries_;
    std::atomic<bool> cancel_{false};
};
