/*
 * Between fork and exec, gives the child its own group and parent-death signal.
 */
#include "engine/GroupProcess.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace engine {

void GroupProcess::setupChildProcess() {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent_)
        ::_exit(127);
}

} // namespace engine
