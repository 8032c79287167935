#pragma once

#include <QProcess>

namespace engine {

// The child process of a slicing program. It runs in a process group of its own, so that a
// kill of the group also ends whatever the program started itself.
class GroupProcess : public QProcess {
protected:
    void setupChildProcess() override;
};

} // namespace engine
