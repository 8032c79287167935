/*
 * Starts a program with fork and exec, passes its standard output to a callback on the calling
 * thread and then waits for its end. One pipe carries the output; a second tells a failed exec
 * from a program that itself exits with 127. The child's id is kept in one process-wide variable
 * from the fork until the child is reaped, so it can stand for only one run at a time.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t g_child = 0;

} // namespace

pid_t ChildProcess::running() {
    return g_child;
}

int ChildProcess::run(const std::string& program, const std::vector<std::string>& args,
                      const std::function<void(const std::string&)>& onLine, std::string& error) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return -1;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    // A failed exec reports its errno through this pipe, which closes on a successful exec.
    int execFds[2];
    if (pipe2(execFds, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        error = std::string("cannot start '") + program + "': " + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        close(execFds[0]);
        close(execFds[1]);
        return -1;
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers only a parent that dies after the prctl; one that died between
        // fork and prctl shows as a changed parent id.
        if (getppid() != parent) {
            _exit(127);
        }
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) {
            dup2(devNull, 0);
        }
        dup2(fds[1], 1);
        execvp(argv[0], argv.data());
        const int err = errno;
        (void)!write(execFds[1], &err, sizeof err);
        _exit(127);
    }
    g_child = pid;
    // While our own copies of the write ends stay open, the reads below would never see the end of
    // either pipe.
    close(fds[1]);
    close(execFds[1]);
    int execErr = 0;
    ssize_t got;
    while ((got = read(execFds[0], &execErr, sizeof execErr)) < 0 && errno == EINTR) {
    }
    close(execFds[0]);

    std::string pending;
    char buf[1 << 14];
    for (;;) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        pending.append(buf, static_cast<std::size_t>(n));
        std::size_t start = 0, end;
        while ((end = pending.find('\n', start)) != std::string::npos) {
            onLine(pending.substr(start, end - start));
            start = end + 1;
        }
        // Keeps an unfinished line for the next read: "ab\ncd" delivers "ab" and leaves "cd".
        pending.erase(0, start);
    }
    if (!pending.empty()) {
        onLine(pending);
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    g_child = 0;
    // A successful exec closes the pipe, so the read gets 0 bytes; a full int means exec failed.
    // Tested only here so that the failed child is reaped too.
    if (got == sizeof execErr) {
        error = "cannot start '" + program + "': " + std::strerror(execErr);
        return -1;
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}
