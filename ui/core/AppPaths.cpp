#include "ui/core/AppPaths.h"

#include "ui/core/PathUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The version of the firmware catalogue, which names the downloaded-firmware folder.
const char kFirmwareMagic[] = "2.00";

QString& programDirOverride() {
    static QString dir;
    return dir;
}

enum class DirState { Private, Missing, Unsafe };

// Creates dir (one level) with mode 0700, or checks an existing one: it must be a folder
// owned by the effective user (a symbolic link is refused unless followLinks), and its mode
// is tightened to 0700. The checks and the chmod go through one descriptor, so the entry
// cannot be swapped between them.
DirState makePrivateDir(const QString& dir, bool followLinks, QString* cause) {
    const QByteArray name = QFile::encodeName(dir);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        *cause = QString::fromLocal8Bit(std::strerror(errno));
        return DirState::Missing;
    }
    const int fd = ::open(name.constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        *cause = QString::fromLocal8Bit(std::strerror(errno));
        return DirState::Unsafe;
    }
    struct stat st;
    DirState state = DirState::Private;
    if (::fstat(fd, &st) != 0) {
        *cause = QString::fromLocal8Bit(std::strerror(errno));
        state = DirState::Unsafe;
    } else if (st.st_uid != ::geteuid()) {
        *cause = QStringLiteral("owned by user %1").arg(st.st_uid);
        state = DirState::Unsafe;
    } else if ((st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
        *cause = QString::fromLocal8Bit(std::strerror(errno));
        state = DirState::Unsafe;
    }
    ::close(fd);
    return state;
}

// The work folder: tempDir/.Ulmasquire-<uid>, or, when that name is taken by something the
// user does not own, a fresh folder with an unpredictable name beside it.
QString makeWorkDir(const QString& tempDir) {
    const QString dir = joinPath(tempDir, QStringLiteral(".Ulmasquire-%1").arg(::geteuid()));
    QString cause;
    const DirState state = makePrivateDir(dir, false, &cause);
    if (state != DirState::Unsafe)
        return dir;
    QByteArray pattern = QFile::encodeName(dir + QStringLiteral("-XXXXXX"));
    if (::mkdtemp(pattern.data())) {
        const QString fresh = QFile::decodeName(pattern);
        qWarning("Work folder %s is not private (%s); using %s", qUtf8Printable(dir),
                 qUtf8Printable(cause), qUtf8Printable(fresh));
        return fresh;
    }
    qWarning("Work folder %s is not private (%s) and no private one could be made: %s",
             qUtf8Printable(dir), qUtf8Printable(cause), std::strerror(errno));
    return dir;
}

void makeUserDir(const QString& dir) {
    QString cause;
    if (makePrivateDir(dir, true, &cause) == DirState::Unsafe)
        qWarning("Folder %s is not private: %s", qUtf8Printable(dir), qUtf8Printable(cause));
}

} // namespace

AppPaths& AppPaths::instance() {
    static AppPaths* paths =
        new AppPaths(programDirOverride().isNull() ? QCoreApplication::applicationDirPath()
                                                   : programDirOverride(),
                     QDir::homePath(), QDir::tempPath());
    return *paths;
}

QString AppPaths::path(int id) {
    return instance().paths_[id];
}

void AppPaths::setProgramDir(const QString& dir) {
    programDirOverride() = dir;
}

AppPaths::AppPaths(const QString& programDir, const QString& homeDir, const QString& tempDir) {
    paths_[ConfigDir] = joinPath(homeDir, QStringLiteral(".Cindovane"));
    paths_[DataDir] = joinPath(programDir, QStringLiteral("data"));
    paths_[DocDir] = joinPath(programDir, QStringLiteral("doc"));
    paths_[EngineDir] = joinPath(programDir, QStringLiteral("engine"));
    paths_[ExampleDir] = joinPath(programDir, QStringLiteral("example"));
    paths_[FirmwareDir] = joinPath(programDir, QStringLiteral("firmware"));
    paths_[DownloadFirmwareDir] =
        joinPath(paths_[ConfigDir], QStringLiteral("firmware") + QLatin1String(kFirmwareMagic));
    paths_[HomeDir] = homeDir;
    paths_[DocumentsDir] =
        joinPath(homeDir, QStringLiteral("Documents"), QStringLiteral("Ulmasquire"));

    makeUserDir(paths_[ConfigDir]);
    makeUserDir(paths_[DownloadFirmwareDir]);
    paths_[WorkDir] = makeWorkDir(tempDir);
    // The documents folder is the user's to share; it is only made when missing.
    if (!QDir(paths_[DocumentsDir]).exists())
        ::mkdir(QFile::encodeName(paths_[DocumentsDir]).constData(), 0700);
}
