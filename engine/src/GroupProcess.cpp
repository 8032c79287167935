/*
 * Makes the child the leader of a new process group before its program is executed.
 */
#include "engine/src/GroupProcess.h"

#include <unistd.h>

namespace engine {

void GroupProcess::setupChildProcess() {
    ::setpgid(0, 0);
}

} // namespace engine
