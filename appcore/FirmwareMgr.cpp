/*
 * Lists firmware files from two folders and runs a background loop that downloads newer ones. The
 * constructor fills the shipped list and its versions before it starts the thread, and nothing
 * changes them later, so the loop and firmwareList read them without a lock. A round goes from the
 * fetched document through parseFirmwareInfo, which picks the entries, to downloadFirmware and
 * downloadEntry, which fetch, check and save them. Callers and the loop share m_machineType,
 * m_wake and m_quit under m_lock, while m_stopping is atomic because a fetch reads it without that
 * lock.
 */
#include "appcore/FirmwareMgr.h"

#include "appcore/AppPaths.h"
#include "appcore/AppSettings.h"
#include "appcore/BuiltinTables.h"
#include "appcore/HttpGet.h"
#include "appcore/PathUtil.h"
#include "appcore/UiStateMgr.h"

#include "geometry/AtomicFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QReadLocker>
#include <QSettings>
#include <QSystemSemaphore>
#include <QTemporaryFile>
#include <QWriteLocker>
#include <algorithm>

namespace {

// The last segment of url's path, decoded; an encoded "/" in it stays part of it.
QString lastSegment(const QUrl& url) {
    // The path is cut while still encoded: "/a/b%2Fc.bin" gives "b/c.bin", whose slash
    // plainFileName then refuses. Decoding first would give "c.bin" and hide it.
    const QString path = url.path(QUrl::FullyEncoded);
    return QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
}

// The last segment of url when it is a plain file name that may be written into a folder:
// not empty, no separator, no leading dot (which also refuses "." and ".."), no control
// character. Empty otherwise.
QString plainFileName(const QUrl& url) {
    const QString name = lastSegment(url);
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')))
        return QString();
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QString();
    }
    return name;
}

// A row outside the table gives an empty name, for which run() does a round without entries.
QString machineTypeName(int row) {
    const auto& types = BuiltinTables::machineTypes();
    return row >= 0 && size_t(row) < types.size() ? types[size_t(row)].name : QString();
}

// Undoes an acquire when the scope ends.
struct SemaphoreHold {
    // Held by reference, so the semaphore must be declared before the hold and outlive it.
    QSystemSemaphore& semaphore;
    ~SemaphoreHold() { semaphore.release(); }
};

} // namespace

FirmwareMgr::Config FirmwareMgr::applicationConfig() {
    Config config;
    config.firmwareDir = AppPaths::path(FirmwareDir);
    config.downloadDir = AppPaths::path(DownloadFirmwareDir);
    config.language = AppSettings::generalSettings().language;
    config.baseUrl = qEnvironmentVariable(kBaseUrlVariable);
    config.machineType = AppSettings::historySettings().machineId;
    return config;
}

// The delegated constructor has already moved this object to its own thread, where run() has no
// event loop. A queued call would never be delivered, hence the direct connection.
FirmwareMgr::FirmwareMgr() : FirmwareMgr(applicationConfig()) {
    connect(UiStateMgr::instance(), &UiStateMgr::machineTypeChanged, this,
            &FirmwareMgr::onChangeMachineType, Qt::DirectConnection);
}

// The marker is the UTF-8 byte order mark and a tag, 18 bytes in all. The literal is split because
// the "F" of the tag is a hexadecimal digit and would otherwise be read as part of the last
// escape.
FirmwareMgr::FirmwareMgr(const Config& config)
    : m_introMarker(QByteArrayLiteral("\xEF\xBB\xBF"
                                      "FIRMWARE_INTRO:")),
      m_machineType(config.machineType), m_config(config) {
    for (const MachineType& type : BuiltinTables::machineTypes())
        scanFirmwareDir(m_config.firmwareDir, type.name, m_firmwares);
    // Later files of a type overwrite earlier ones: "1.1.bin" and then "1.2.bin" leave "1.2" as
    // the shipped version.
    for (const FirmwareFile& file : m_firmwares)
        m_versions[file.machineType] = QFileInfo(file.firmwarePath).completeBaseName();

    // m_infoUrl stays empty unless the address is usable, and run() takes an empty one as the
    // order to end at once.
    const QUrl url = serviceUrl(m_config.baseUrl, kInfoPath);
    if (isWebAddress(url))
        m_infoUrl = url;
    else if (!url.isEmpty())
        qWarning("%s: \"%s\" is not an http or https address; firmware is not updated",
                 kBaseUrlVariable, qUtf8Printable(m_config.baseUrl));
    moveToThread(this);
    // Starting comes last, because run() reads the members set above.
    start();
}

FirmwareMgr::~FirmwareMgr() {
    {
        // Both flags are set under the lock, so the loop cannot test m_quit, miss the wake-up and
        // then sleep on.
        QWriteLocker locker(&m_lock);
        m_quit = true;
        m_stopping.store(true);
        m_wakeCondition.wakeAll();
    }
    // Waits with the lock released, since run() needs it to see m_quit; holding it here would
    // block both threads.
    wait();
}

void FirmwareMgr::onChangeMachineType(int machineType) {
    QWriteLocker locker(&m_lock);
    // The latest request wins: changes to row 2 and then row 3 before the loop takes them give one
    // round, for row 3. With m_wake already set, the loop needs no second wake-up.
    m_machineType = machineType;
    if (!m_wake) {
        m_wakeCondition.wakeAll();
        m_wake = true;
    }
}

void FirmwareMgr::run() {
    if (m_infoUrl.isEmpty())
        return;
    for (;;) {
        QByteArray reply;
        QString error;
        if (!httpGet(m_infoUrl, reply, &error)) {
            // A fetch cut short by the destructor is no failure worth logging.
            if (!m_stopping.load())
                qWarning("Firmware information %s cannot be fetched: %s",
                         qUtf8Printable(m_infoUrl.toString()), qUtf8Printable(error));
            return;
        }
        // The request is taken here, after the fetch and before the work, so that a change
        // during the work is not lost: it sets m_wake again and the wait below falls through.
        int machineType;
        {
            QWriteLocker locker(&m_lock);
            // Catches a stop that arrived although the fetch still succeeded.
            if (m_quit)
                return;
            m_wake = false;
            machineType = m_machineType;
        }
        const QString name = machineTypeName(machineType);
        const QList<FirmwareInfo> entries =
            name.isEmpty() ? QList<FirmwareInfo>() : parseFirmwareInfo(reply, name);
        if (downloadFirmware(entries))
            emit firmwareDownloaded();
        // Counted after the downloads and the signal, also when nothing was saved.
        m_rounds.fetch_add(1);

        // A read lock is enough, as the flags are only tested here. The wait releases it while
        // asleep and takes it again before returning, and the loop guards against a wake-up
        // without a request. The locker's scope ends with the round, so the next fetch runs
        // unlocked.
        QReadLocker locker(&m_lock);
        while (!m_wake && !m_quit)
            m_wakeCondition.wait(&m_lock);
        if (m_quit)
            return;
    }
}

// Appends to list without clearing it, which lets the constructor gather all types in one list. A
// missing folder adds nothing.
void FirmwareMgr::scanFirmwareDir(const QString& dir, const QString& machineType,
                                  QList<FirmwareFile>& list) const {
    // Sorted by name, so that the last file of a type, whose name counts as its version, is
    // the same on every run.
    const QDir folder(joinPath(dir, machineType));
    const QFileInfoList files = folder.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        if (file.suffix() != QLatin1String("bin"))
            continue;
        const QString base = file.completeBaseName();
        // For "1.2.bin" and the language "de_DE" this tries "1.2_de_DE.intro", then
        // "1.2_en_US.intro". With neither present the firmware is left out, and so does not count
        // as a version either.
        QString intro = folder.filePath(base + QStringLiteral("_%1.intro").arg(m_config.language));
        if (!QFileInfo::exists(intro)) {
            intro = folder.filePath(base + QStringLiteral("_en_US.intro"));
            if (!QFileInfo::exists(intro))
                continue;
        }
        list.append(FirmwareFile{machineType, file.absoluteFilePath(), intro});
    }
}

void FirmwareMgr::firmwareList(const QString& machineType, QList<FirmwareFile>& list) const {
    QList<FirmwareFile> downloaded;
    scanFirmwareDir(m_config.downloadDir, machineType, downloaded);
    // The scan is in ascending order of name, the caller gets the downloads in descending order.
    std::reverse(downloaded.begin(), downloaded.end());
    list.clear();
    // A type without shipped firmware gives an empty string, below which no name sorts, so its
    // downloads are all listed.
    const QString shipped = m_versions.value(machineType);
    for (const FirmwareFile& file : downloaded) {
        // Names are compared as text, not as numbers: against a shipped "1.2", "1.3" is listed and
        // a downloaded "1.2" is not.
        if (QFileInfo(file.firmwarePath).completeBaseName() > shipped)
            list.append(file);
    }
    for (const FirmwareFile& file : m_firmwares) {
        if (file.machineType == machineType)
            list.append(file);
    }
}

bool FirmwareMgr::httpGet(const QUrl& url, QByteArray& body, QString* error) {
    // The qualifier is needed because the member hides the free function of the same name.
    // m_config is passed for its HttpLimits base.
    return ::httpGet(url, m_config, m_stopping, body, error);
}

QList<FirmwareInfo> FirmwareMgr::parseFirmwareInfo(const QByteArray& reply,
                                                   const QString& machineType) const {
    QList<FirmwareInfo> entries;
    // QSettings reads from a file name only, so the reply takes a detour through a temporary file.
    // It is removed when this object is destroyed, which happens after ini is gone.
    QTemporaryFile file;
    if (!file.open() || file.write(reply) != reply.size() || !file.flush())
        return entries;
    file.close();
    QSettings ini(file.fileName(), QSettings::IniFormat);
    const QString shipped = m_versions.value(machineType);
    // Sections are numbered from general0 without gaps; the first one that lacks a field ends the
    // reading.
    for (int i = 0;; ++i) {
        ini.beginGroup(QStringLiteral("general%1").arg(i));
        const QString magic = ini.value(QStringLiteral("magic")).toString();
        FirmwareInfo info;
        info.machineType = ini.value(QStringLiteral("machineType")).toString();
        info.sha1 = ini.value(QStringLiteral("sha1")).toString();
        info.firmwareUrl = ini.value(QStringLiteral("firmwareUrl")).toString();
        info.introUrls = ini.value(QStringLiteral("introUrl")).toStringList();
        // An empty "introUrl" value can arrive as a list with one empty string, which would pass
        // the isEmpty test below.
        info.introUrls.removeAll(QString());
        ini.endGroup();
        if (magic.isEmpty() || info.machineType.isEmpty() || info.sha1.isEmpty() ||
            info.firmwareUrl.isEmpty() || info.introUrls.isEmpty())
            break;
        const QString remote = QFileInfo(lastSegment(resolve(info.firmwareUrl))).completeBaseName();
        // A section of another format version or machine type is passed over, not taken as the
        // end. With "1.2" shipped, a URL ending in "1.3.bin" is accepted and one ending in
        // "1.2.bin" is not.
        if (magic == firmwareMagic() && info.machineType == machineType && shipped < remote)
            entries.append(info);
    }
    return entries;
}

QUrl FirmwareMgr::resolve(const QString& url) const {
    // With the document at "/a/info", "fw/1.3.bin" becomes "/a/fw/1.3.bin"; an absolute URL stays
    // as it is.
    return m_infoUrl.resolved(QUrl(url));
}

bool FirmwareMgr::downloadFirmware(const QList<FirmwareInfo>& entries) {
    if (entries.isEmpty())
        return false;
    // Open keeps the count of a semaphore that another instance has already made; the 1 applies
    // only when it is created here.
    QSystemSemaphore semaphore(m_config.semaphoreKey, 1, QSystemSemaphore::Open);
    if (!semaphore.acquire()) {
        qWarning("Firmware downloads cannot be serialised: %s",
                 qUtf8Printable(semaphore.errorString()));
        return false;
    }
    // Made only after a successful acquire, so that each release has its acquire.
    SemaphoreHold hold{semaphore};
    bool saved = false;
    for (const FirmwareInfo& entry : entries) {
        if (m_stopping.load())
            break;
        // A failed entry does not keep the others from being tried.
        if (downloadEntry(entry))
            saved = true;
    }
    return saved;
}

bool FirmwareMgr::downloadEntry(const FirmwareInfo& entry) {
    // Reported on the log only: the user hears of successes alone.
    auto skip = [&](const QString& url, const QString& cause) {
        qWarning("Firmware %s is not downloaded: %s", qUtf8Printable(url), qUtf8Printable(cause));
        return false;
    };
    const QString folder = joinPath(m_config.downloadDir, entry.machineType);
    if (!QDir().mkpath(folder))
        return skip(entry.firmwareUrl, QStringLiteral("cannot make folder ") + folder);
    const QUrl firmwareUrl = resolve(entry.firmwareUrl);
    const QString firmwareName = plainFileName(firmwareUrl);
    if (firmwareName.isEmpty())
        return skip(entry.firmwareUrl, QStringLiteral("no plain file name"));
    const QString firmwarePath = joinPath(folder, firmwareName);
    // Tested with the semaphore held, so a file that another instance saved during the wait is
    // seen here. It is not counted as saved by this round.
    if (QFileInfo::exists(firmwarePath))
        return false;

    // Everything is fetched and checked before anything is written, and the firmware file,
    // whose presence marks the entry as done, is written last.
    QList<QPair<QString, QByteArray>> intros;
    for (const QString& introUrl : entry.introUrls) {
        const QUrl url = resolve(introUrl);
        const QString name = plainFileName(url);
        if (name.isEmpty())
            return skip(introUrl, QStringLiteral("no plain file name"));
        // Under any other name a text could plant a file the firmware list offers (a
        // ".bin" whose digest nobody checked).
        if (!name.endsWith(QLatin1String(".intro")) || name == QLatin1String(".intro"))
            return skip(introUrl, QStringLiteral("not named as an introduction (.intro)"));
        QByteArray text;
        QString error;
        if (!httpGet(url, text, &error))
            return skip(introUrl, error);
        if (!text.startsWith(m_introMarker))
            return skip(introUrl, QStringLiteral("no introduction marker"));
        intros.append({joinPath(folder, name), text});
    }
    QByteArray firmware;
    QString error;
    if (!httpGet(firmwareUrl, firmware, &error))
        return skip(entry.firmwareUrl, error);
    // toHex gives lower case, so the expected digest is lowered as well.
    const QByteArray digest = QCryptographicHash::hash(firmware, QCryptographicHash::Sha1).toHex();
    if (QString::fromLatin1(digest) != entry.sha1.toLower())
        return skip(entry.firmwareUrl, QStringLiteral("SHA-1 digest %1 where %2 is expected")
                                           .arg(QString::fromLatin1(digest), entry.sha1));
    for (const auto& intro : intros) {
        // saveFile has logged the cause. Without the firmware file the entry is not marked as
        // done, and a later round tries it again.
        if (!saveFile(intro.first, intro.second, true))
            return false;
    }
    return saveFile(firmwarePath, firmware, false);
}

bool FirmwareMgr::saveFile(const QString& path, const QByteArray& data, bool stripMarker) {
    // A text of 118 bytes is written as 100, from offset 18 on. The minimum keeps the length below
    // from going negative for data shorter than the marker.
    const int skip = stripMarker ? int(std::min(data.size(), m_introMarker.size())) : 0;
    AtomicFile file(QFile::encodeName(path).toStdString());
    if (!file.open() || !file.write(data.constData() + skip, size_t(data.size() - skip)) ||
        !file.commit()) {
        qWarning("Cannot save %s: %s", qUtf8Printable(path), file.error().c_str());
        return false;
    }
    return true;
}
