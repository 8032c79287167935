#pragma once

#include "appcore/FirmwareInfo.h"
#include "appcore/HttpGet.h"
#include "appcore/Singleton.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QReadWriteLock>
#include <QString>
#include <QThread>
#include <QUrl>
#include <QWaitCondition>
#include <atomic>

// Knows the firmware files of every machine type and keeps the downloaded ones up to date.
// The shipped files are scanned once, at construction. The manager's own thread then fetches
// the firmware information document from the update service, downloads the firmware files
// that are newer than the shipped ones for the current machine type (with their introduction
// texts, every firmware file checked by its SHA-1 digest), announces a download with
// firmwareDownloaded, and sleeps until the machine type changes. A failed fetch of the
// document ends the thread. Downloads of all running instances are serialised by a system
// semaphore. Without an update address nothing is fetched at all.
class FirmwareMgr : public QThread, public Singleton<FirmwareMgr> {
    Q_OBJECT

public:
    static constexpr const char* kSemaphoreKey = "LM7bwsqwpenEoappwdo";
    static constexpr const char* kInfoPath = "/3dapp/public/Dravonteck-Ulmasquire/firmwareInfo";
    // The environment variable that holds the update service's base address, such as
    // "http://127.0.0.1:8080"; no address is built in.
    static constexpr const char* kBaseUrlVariable = "ULMASQUIRE_UPDATE_BASE_URL";

    // The limits of every fetch are the defaults of HttpLimits.
    struct Config : HttpLimits {
        QString firmwareDir; // shipped firmware, one subfolder per machine type name
        QString downloadDir; // downloaded firmware, likewise
        QString language;    // the locale whose introduction texts are listed
        QString baseUrl;     // the update service; empty: nothing is fetched
        int machineType = 0; // row of BuiltinTables::machineTypes for the first fetch
        QString semaphoreKey = QString::fromLatin1(kSemaphoreKey);
    };
    // The application's: the firmware folders of AppPaths, the language setting, the stored
    // machine type and the base address from kBaseUrlVariable.
    static Config applicationConfig();

    // The singleton's, with applicationConfig; follows UiStateMgr's machine type (the slot runs
    // on the thread that changes it).
    FirmwareMgr();
    // Scans the shipped firmware and starts the thread.
    explicit FirmwareMgr(const Config& config);
    // Stops the thread: a sleep or a fetch ends at once, a wait for the semaphore only when
    // the other holder lets go. Only a FirmwareMgr made outside the singleton is destroyed.
    ~FirmwareMgr() override;

    // The firmware files of machineType: the downloaded ones newer than the shipped one,
    // newest first, then the shipped ones. Reads the download folder again at every call.
    void firmwareList(const QString& machineType, QList<FirmwareFile>& list) const;

    // Test seam: the fetch rounds completed (document fetched, downloads tried).
    int rounds() const { return m_rounds.load(); }

signals:
    // Emitted on the manager's thread after a round that saved at least one firmware file.
    void firmwareDownloaded();

public slots:
    // Asks for a new round for machineType (a row of BuiltinTables::machineTypes); runs on
    // the caller's thread. A request during a round is kept and answered by the next one.
    void onChangeMachineType(int machineType);

protected:
    void run() override;

private:
    void scanFirmwareDir(const QString& dir, const QString& machineType,
                         QList<FirmwareFile>& list) const;
    // GETs url into body; false for a failure, a status other than 200, a time limit or an
    // oversized body, and for any scheme but http and https, with the cause in error.
    bool httpGet(const QUrl& url, QByteArray& body, QString* error = nullptr);
    QList<FirmwareInfo> parseFirmwareInfo(const QByteArray& reply,
                                          const QString& machineType) const;
    // Whether at least one firmware file was saved.
    bool downloadFirmware(const QList<FirmwareInfo>& entries);
    // Fetches and checks one entry's files, then saves them, the firmware file last.
    bool downloadEntry(const FirmwareInfo& entry);
    // Replaces path with data (without the marker when stripMarker) through a temporary file.
    bool saveFile(const QString& path, const QByteArray& data, bool stripMarker);
    // A URL of the document, resolved against the document's own address.
    QUrl resolve(const QString& url) const;

    QMap<QString, QString> m_versions;
    QByteArray m_introMarker;
    QList<FirmwareFile> m_firmwares;
    bool m_wake = false;
    QReadWriteLock m_lock;
    QWaitCondition m_wakeCondition;
    // Under m_lock, with m_wake.
    int m_machineType = 0;
    bool m_quit = false;

    const Config m_config;
    QUrl m_infoUrl;
    // Read by a fetch in progress, which it ends.
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_rounds{0};
};
