#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Runs a program as a child whose standard output comes back line by line; its standard
// error goes to ours and its standard input is empty. The child is killed when this process
// dies, however it dies.
class ChildProcess {
public:
    // Runs program (looked up in PATH) with the arguments, calling onLine with every line of
    // its standard output (without the line feed). Returns the exit code, 128 + the signal
    // when a signal ended it, or -1 with a message when it could not be started.
    static int run(const std::string& program, const std::vector<std::string>& args,
                   const std::function<void(const std::string&)>& onLine, std::string& error);

    // The running child's process id, 0 when none runs; read by signal handlers.
    static pid_t running();
};
