#pragma once

#include "appcore/HttpGet.h"

#include <QByteArray>
#include <QReadWriteLock>
#include <QString>
#include <QThread>
#include <QUrl>
#include <QWaitCondition>
#include <atomic>

// The update check's own thread: sleeps until a check is requested, then GETs the appInfo
// document from the update service and reports the outcome with checkDone. A check answers
// every request made before it reports. Destroying the object abandons a check in progress
// and ends the thread before anything of it goes.
class _CheckUpdateThd : public QThread {
    Q_OBJECT

public:
    static constexpr const char* kAppInfoPath = "/3dapp/public/Dravonteck-Ulmasquire/appInfo";

    // A check fails when nothing arrives for idleTimeoutMs (30 s), or when the fetch takes
    // longer than fetchTimeoutMs in all (60 s) or brings more than maxBodyBytes (1 MiB).
    struct Config : HttpLimits {
        Config() {
            fetchTimeoutMs = 60000;
            maxBodyBytes = qint64(1) << 20;
        }
        QString baseUrl; // the update service; empty or not http(s): every check fails unasked
    };
    // The base address from FirmwareMgr::kBaseUrlVariable.
    static Config applicationConfig();

    // Starts the thread, which sleeps until the first request.
    explicit _CheckUpdateThd(const Config& config = applicationConfig());
    ~_CheckUpdateThd() override;

    // Asks for a check; a check already requested or running answers this request as well.
    void request();
    // Reads an appInfo document: false when it lacks win32Ver or win32Url, or when it offers
    // a newer version at an address that is not http(s). Otherwise true, with *url the
    // download address when win32Ver is greater than appVersion() as text, else empty.
    static bool parseReply(const QByteArray& reply, QString* url);

    // Test seams: whether a check is requested or running; the checks reported so far.
    bool isRequested();
    int checks() const { return m_checks.load(); }
    // Test seam: the idle timeout of the checks that start from now on.
    void setIdleTimeoutMs(int ms) { m_idleTimeoutMs.store(ms); }

signals:
    // Emitted on the thread after each check: whether a newer version exists, whether the
    // check failed (no service, a network or HTTP error, no document), the download address.
    void checkDone(bool newer, bool failed, const QString& url);

protected:
    void run() override;

private:
    // GETs the document into body; false, with a warning naming the address and the cause,
    // when it failed.
    bool fetch(QByteArray& body);

    bool m_requested = false;
    QReadWriteLock m_lock;
    QWaitCondition m_wakeCondition;
    bool m_quit = false; // under m_lock

    const Config m_config;
    QUrl m_url; // empty without a usable base address
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_checks{0};
    std::atomic<int> m_idleTimeoutMs;
};
