/*
 * Holds an exclusive flock on one file per folder while the process lives, and probes the locks of
 * other processes to decide which leftovers may go. fileName() takes the lock through markAlive()
 * as it hands out a name, and cleanup() asks isAlive() about each file it finds. dir_ and locks_
 * are shared under mutex_, which is not recursive: dir() must not be called while it is held.
 */
#include "engine/TempFileMgr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString lockPath(const QString& dir, const QString& pidText) {
    return dir + "/DV_" + pidText;
}

QString ownPid() {
    return QString::number(::getpid());
}

// Whether fd still names the file at path (a removed lock file cannot keep anyone alive).
bool isLinked(int fd, const QByteArray& path) {
    // Inode and device together identify a file. A name that is gone or now belongs to a newer
    // file gives false.
    struct stat byFd;
    struct stat byPath;
    return ::fstat(fd, &byFd) == 0 && ::stat(path.constData(), &byPath) == 0 &&
           byFd.st_ino == byPath.st_ino && byFd.st_dev == byPath.st_dev;
}

} // namespace

TempFileMgr& TempFileMgr::instance() {
    static TempFileMgr manager;
    return manager;
}

TempFileMgr::~TempFileMgr() {
    // Closing releases the locks. The lock files stay on disk until some process's cleanup()
    // removes them.
    for (const auto& entry : locks_)
        ::close(entry.second);
}

QString TempFileMgr::dir() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dir_;
}

void TempFileMgr::setDir(const QString& dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    dir_ = dir;
}

QString TempFileMgr::fileName(const QString& name) {
    const QFileInfo info(name);
    // With process 42, "part.v2.stl" becomes "part_42.stl": the middle piece is dropped, and so is
    // any directory in name.
    const QString base = info.baseName();
    const QString suffix = info.suffix();
    QString result = dir() + "/" + base + "_" + ownPid();
    if (!suffix.isEmpty())
        result += "." + suffix;
    markAlive();
    return result;
}

bool TempFileMgr::markAlive() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (locks_.count(dir_))
        return true;
    const QByteArray path = QFile::encodeName(lockPath(dir_, ownPid()));
    // A cleaner may remove a dead namesake's file between our open and our lock: then the
    // lock is on a removed file, and we take it again on the new one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // A flock belongs to the open file, which child processes would share. Without O_CLOEXEC a
        // started program could keep the lock after this process has died.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_EX) != 0) {
            ::close(fd);
            return false;
        }
        if (isLinked(fd, path)) {
            locks_[dir_] = fd;
            return true;
        }
        ::close(fd);
    }
    return false;
}

bool TempFileMgr::isAlive(const QString& pidText) const {
    if (pidText == ownPid())
        return true;
    bool number = false;
    // Text that is no number counts as a dead process, so cleanup("part") also removes
    // "part_old.stl".
    pidText.toLongLong(&number);
    if (!number)
        return false;
    const QByteArray path = QFile::encodeName(lockPath(dir(), pidText));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A shared lock is refused only while someone holds the exclusive one, so two probes do not
    // mistake each other for an owner. errno is read before close can change it.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

void TempFileMgr::cleanup(const QString& prefix) {
    const QString folder = dir();
    const QDir listing(folder);
    const QStringList entries = listing.entryList({prefix + "*"}, QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        // "part_42.stl" gives "part_42" here and "42" below, the reverse of what fileName()
        // builds.
        const QString base = entry.section('.', 0, 0);
        const QString pidText = base.section('_', -1);
        if (!isAlive(pidText))
            QFile::remove(folder + "/" + entry);
    }
    // Lock files of ended processes; removed while locked, so no live owner loses its file.
    const QStringList locks = listing.entryList({"DV_*"}, QDir::Files | QDir::Hidden);
    for (const QString& entry : locks) {
        const QString pidText = entry.mid(3);
        if (pidText == ownPid())
            continue;
        const QByteArray path = QFile::encodeName(folder + "/" + entry);
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Getting the lock proves that no owner holds this file. The link check keeps a newer
        // file, made under the same name since the open, from being unlinked instead.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && isLinked(fd, path))
            ::unlink(path.constData());
        ::close(fd);
    }
}
