#pragma once

#include <QDir>
#include <QStringList>
#include <csignal>
#include <grp.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a write in a child process after prepare() has set the child up; returns 0 when write()
// gave 0, 1 when it gave anything else, 2 when prepare() failed and -1 when the child did
// not finish normally.
template <typename Prepare, typename Write> int writeInChild(Prepare prepare, Write write) {
    const pid_t child = fork();
    if (child == 0) {
        if (!prepare())
            _exit(2);
        _exit(write() == 0 ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Runs a write in a child process whose files may not grow past limit bytes, so that the
// write fails part-way as on a full disk.
template <typename Write> int writeWithFileSizeLimit(rlim_t limit, Write write) {
    return writeInChild(
        [limit] {
            // Past the limit a write then fails with EFBIG instead of killing the process.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit cap{limit, limit};
            return setrlimit(RLIMIT_FSIZE, &cap) == 0;
        },
        write);
}

// Runs a write in a child process without the superuser's rights (as the user nobody when
// the tests run as root), so that folder and file modes bind it as they bind a user.
template <typename Write> int writeUnprivileged(Write write) {
    return writeInChild(
        [] {
            const uid_t nobody = 65534;
            return geteuid() != 0 ||
                   (setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0);
        },
        write);
}

// The names in a folder, hidden ones included.
inline QStringList folderEntries(const std::string& folder) {
    return QDir(QString::fromStdString(folder))
        .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}
