#pragma once

#include <QProcess>

#include <unistd.h>

namespace engine {

// The child process of a slicing program. It runs in a process group of its own, so that a
// kill of the group also ends whatever the program started itself, and dies with the thread
// that started it, so that a program never outlives a killed or crashed caller.
class GroupProcess : public QProcess {
protected:
    void setupChildProcess() override;

private:
    // Read in the child, where getppid() tells whether the parent died before the child
    // could ask to die with it.
    const pid_t parent_ = ::getpid();
};

} // namespace engine
