/*
 * Asks the update service for an INI reply on a thread of its own and reports through checkDone
 * whether it names a newer version. run() sleeps until request() sets m_requested, then calls
 * fetch() and parseReply(), and clears the flag after the emit, so requests made during a check
 * fold into it. m_lock guards the request and quit flags.
 */
#include "ui/dialogs/CheckUpdateThd.h"

#include "appcore/FirmwareMgr.h"
#include "appcore/HttpGet.h"
#include "ui/dialogs/AboutDlg.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>

namespace {

// The value as written: INI reading splits an unquoted value at its commas into a list,
// which would drop an address with a comma in it.
QString wholeValue(const QSettings& ini, const QString& key) {
    const QVariant value = ini.value(key);
    // A value written as a,b arrives as the list "a", "b" and is joined to "a,b" again.
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

} // namespace

_CheckUpdateThd::Config _CheckUpdateThd::applicationConfig() {
    Config config;
    config.baseUrl = qEnvironmentVariable(FirmwareMgr::kBaseUrlVariable);
    return config;
}

_CheckUpdateThd::_CheckUpdateThd(const Config& config)
    : m_config(config), m_idleTimeoutMs(config.idleTimeoutMs) {
    const QUrl url = serviceUrl(m_config.baseUrl, kAppInfoPath);
    // Unless the address passes, m_url stays empty, and run() reports each check as failed without
    // a fetch.
    if (isWebAddress(url))
        m_url = url;
    else if (!url.isEmpty())
        qWarning("%s: \"%s\" is not an http or https address; updates are not checked",
                 FirmwareMgr::kBaseUrlVariable, qUtf8Printable(m_config.baseUrl));
    moveToThread(this);
    // Started last, because run() reads m_url without the lock.
    start();
}

_CheckUpdateThd::~_CheckUpdateThd() {
    {
        QWriteLocker locker(&m_lock);
        m_quit = true;
        // m_quit ends the wait in run(); m_stopping is what a fetch in progress is given to watch.
        m_stopping.store(true);
        m_wakeCondition.wakeAll();
    }
    // Outside the lock's scope: run() needs the lock to see m_quit, so waiting with it held would
    // deadlock.
    wait();
}

void _CheckUpdateThd::request() {
    QWriteLocker locker(&m_lock);
    if (!m_requested) {
        // Waking before the flag is set loses nothing: the waiter must take the lock, held here,
        // before it tests the flag.
        m_wakeCondition.wakeAll();
        m_requested = true;
    }
}

bool _CheckUpdateThd::isRequested() {
    QReadLocker locker(&m_lock);
    return m_requested;
}

void _CheckUpdateThd::run() {
    for (;;) {
        {
            QReadLocker locker(&m_lock);
            while (!m_requested && !m_quit)
                m_wakeCondition.wait(&m_lock);
            if (m_quit)
                return;
        }
        QByteArray body;
        QString url;
        const bool failed = m_url.isEmpty() || !fetch(body) || !parseReply(body, &url);
        // A check cut short by the destructor emits nothing.
        if (m_stopping.load())
            return;
        if (failed)
            url.clear();
        ++m_checks;
        emit checkDone(!failed && !url.isEmpty(), failed, url);
        QWriteLocker locker(&m_lock);
        m_requested = false;
    }
}

bool _CheckUpdateThd::fetch(QByteArray& body) {
    QString cause;
    HttpLimits limits = m_config;
    // The current timeout replaces the one copied from the configuration.
    limits.idleTimeoutMs = m_idleTimeoutMs.load();
    if (httpGet(m_url, limits, m_stopping, body, &cause))
        return true;
    if (!m_stopping.load())
        qWarning("Update check: %s cannot be fetched: %s", qUtf8Printable(m_url.toString()),
                 qUtf8Printable(cause));
    return false;
}

bool _CheckUpdateThd::parseReply(const QByteArray& reply, QString* url) {
    // QSettings reads INI text from a named file, not from memory; the temporary file is removed
    // when this object goes.
    QTemporaryFile file;
    if (!file.open() || file.write(reply) != reply.size() || !file.flush()) {
        qWarning("Update check: cannot write %s: %s", qUtf8Printable(file.fileName()),
                 qUtf8Printable(file.errorString()));
        return false;
    }
    file.close();
    const QSettings ini(file.fileName(), QSettings::IniFormat);
    // Gives the keys "win32Ver" and "win32Url"; a reply without both counts as a failed check.
    const QString versionKey = QStringLiteral("win%1Ver").arg(32);
    const QString urlKey = QStringLiteral("win%1Url").arg(32);
    if (!ini.contains(versionKey) || !ini.contains(urlKey))
        return false;
    // Compared as text, where the first differing character decides: parts of equal width order as
    // numbers do, but "9" ranks above "10". An equal version is not newer.
    if (appVersion() < wholeValue(ini, versionKey)) {
        *url = wholeValue(ini, urlKey);
        // The address goes to the desktop's handler: only a web page may be opened from it.
        if (!url->isEmpty() && !isWebAddress(QUrl(*url))) {
            qWarning("Update check: the download address \"%s\" is not an http or https address",
                     qUtf8Printable(*url));
            url->clear();
            return false;
        }
    } else {
        // An empty address with a true result means up to date; run() then emits newer as false.
        url->clear();
    }
    return true;
}
