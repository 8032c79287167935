/*
 * Fills a table of folder paths, indexed by PathId, and creates the writable folders while doing
 * so. The first call of instance() or path() runs the constructor, which derives every path from
 * three base folders and then touches the disk. The program folder given to setProgramDir waits in
 * a function-local static that only this first construction reads, so a later call leaves the
 * process-wide table as it is.
 */
#include "appcore/AppPaths.h"

#include "appcore/PathUtil.h"

#include "com/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <sys/stat.h>

namespace {

// The version of the firmware catalogue, which names the downloaded-firmware folder.
const char kFirmwareMagic[] = "2.00";

QString& programDirOverride() {
    static QString dir;
    return dir;
}

// The work folder: the printer library's private work folder in tempDir, so that the library
// and the application agree on it.
QString makeWorkDir(const QString& tempDir) {
    std::string warning;
    // The library takes the path as bytes in the local file name encoding; encodeName and
    // decodeName convert both ways, so non-ASCII user names survive.
    const std::string dir =
        com::private_work_folder(QFile::encodeName(tempDir).toStdString(), &warning);
    if (!warning.empty())
        qWarning("%s", warning.c_str());
    return QFile::decodeName(QByteArray::fromStdString(dir));
}

void makeUserDir(const QString& dir) {
    std::string cause;
    if (com::make_private_dir(QFile::encodeName(dir).toStdString(), true, &cause) ==
        com::DirState::Unsafe)
        qWarning("Folder %s is not private: %s", qUtf8Printable(dir), cause.c_str());
}

} // namespace

AppPaths& AppPaths::instance() {
    // Never deleted, so paths can still be asked for during static destruction. The test is
    // isNull, so a non-null empty override counts as given.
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
    // Reads paths_[ConfigDir], which must be filled by now; the folder becomes "firmware2.00"
    // inside it.
    paths_[DownloadFirmwareDir] =
        joinPath(paths_[ConfigDir], QStringLiteral("firmware") + QLatin1String(kFirmwareMagic));
    paths_[HomeDir] = homeDir;
    paths_[DocumentsDir] =
        joinPath(homeDir, QStringLiteral("Documents"), QStringLiteral("Ulmasquire"));

    // The parent goes first, as DownloadFirmwareDir lies inside ConfigDir.
    makeUserDir(paths_[ConfigDir]);
    makeUserDir(paths_[DownloadFirmwareDir]);
    paths_[WorkDir] = makeWorkDir(tempDir);
    // The documents folder is the user's to share; it is only made when missing.
    if (!QDir(paths_[DocumentsDir]).exists())
        ::mkdir(QFile::encodeName(paths_[DocumentsDir]).constData(), 0700);
}
