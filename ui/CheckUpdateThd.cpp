/*
 * Runs update checks on a background thread that sleeps until request() sets a flag under the
 * lock. A check downloads a small INI text, compares its version with the application's, and
 * reports through checkDone. The constructor fixes the address before starting the thread, so the
 * thread reads it without locking. The destructor wakes or interrupts the thread and blocks until
 * it has ended.
 */
#include "ui/CheckUpdateThd.h"

#include "ui/AboutDlg.h"
#include "ui/core/FirmwareMgr.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>
#include <QTimer>

namespace {

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The value as written: INI reading splits an unquoted value at its commas into a list,
// which would drop an address with a comma in it.
QString wholeValue(const QSettings& ini, const QString& key) {
    const QVariant value = ini.value(key);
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

_CheckUpdateThd::_CheckUpdateThd(const Config& config) : m_config(config) {
    QString base = m_config.baseUrl.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (!base.isEmpty()) {
        const QUrl url(base + QLatin1String(kAppInfoPath), QUrl::StrictMode);
        if (isWebAddress(url))
            m_url = url;
        else
            qWarning("%s: \"%s\" is not an http or https address; updates are not checked",
                     FirmwareMgr::kBaseUrlVariable, qUtf8Printable(m_config.baseUrl));
    }
    // Gives this object the new thread's affinity, so that the destructor's queued call runs there
    // and not in the creating thread.
    moveToThread(this);
    start();
}

_CheckUpdateThd::~_CheckUpdateThd() {
    {
        QWriteLocker locker(&m_lock);
        m_quit = true;
        m_stopping.store(true);
        m_wakeCondition.wakeAll();
    }
    // Runs on the thread, in the event loop of a fetch in progress (or of one about to start,
    // which the quit flag was read too early to prevent).
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_reply)
                m_reply->abort();
        },
        Qt::QueuedConnection);
    wait();
}

// A request made while a check is pending or running is merged into it, as the flag is still set.
void _CheckUpdateThd::request() {
    QWriteLocker locker(&m_lock);
    if (!m_requested) {
        // Waking before setting the flag is fine: the woken thread needs the lock to go on, and by
        // then the flag is true.
        m_wakeCondition.wakeAll();
        m_requested = true;
    }
}

bool _CheckUpdateThd::isRequested() {
    QReadLocker locker(&m_lock);
    return m_requested;
}

void _CheckUpdateThd::run() {
    // Made and deleted on this thread, which its replies belong to.
    QNetworkAccessManager manager;
    for (;;) {
        {
            QReadLocker locker(&m_lock);
            // The wait releases the lock while sleeping; the loop tests the flags again because a
            // wakeup may be spurious.
            while (!m_requested && !m_quit)
                m_wakeCondition.wait(&m_lock);
            if (m_quit)
                return;
        }
        QByteArray body;
        QString url;
        // With no usable address the check fails at once, without network traffic.
        const bool failed = m_url.isEmpty() || !fetch(manager, body) || !parseReply(body, &url);
        if (m_stopping.load())
            return;
        if (failed)
            url.clear();
        ++m_checks;
        // A newer version with an address gives (true, false, url), no update (false, false,
        // empty), a failure (false, true, empty).
        emit checkDone(!failed && !url.isEmpty(), failed, url);
        QWriteLocker locker(&m_lock);
        m_requested = false;
    }
}

bool _CheckUpdateThd::fetch(QNetworkAccessManager& manager, QByteArray& body) {
    QNetworkRequest request(m_url);
    // This limit restarts whenever data arrives, so a slow trickle could go on indefinitely; the
    // deadline below bounds the whole fetch.
    request.setTransferTimeout(m_config.idleTimeoutMs);
    QNetworkReply* reply = manager.get(request);
    m_reply = reply;
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    bool tooLarge = false;
    connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        // The total is -1 when the server declares no length, so the bytes received are tested
        // too.
        if (received > m_config.maxBodyBytes || total > m_config.maxBodyBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    bool late = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, reply, [&] {
        late = true;
        reply->abort();
    });
    deadline.start(m_config.fetchTimeoutMs);
    // A quit sent before exec() has no effect, so waiting on a finished reply would hang.
    if (!reply->isFinished())
        loop.exec();
    // An abort still queued by the destructor must not reach the deleted reply.
    m_reply = nullptr;

    // An abort also sets OperationCanceledError, so the flags tell the size and deadline cases
    // from the idle timeout.
    const bool ok = !tooLarge && !late && reply->error() == QNetworkReply::NoError;
    if (ok) {
        body = reply->readAll();
    } else if (!m_stopping.load()) {
        QString cause;
        if (tooLarge)
            cause = QStringLiteral("more than %1 bytes").arg(m_config.maxBodyBytes);
        else if (late)
            cause = QStringLiteral("not complete within %1 ms").arg(m_config.fetchTimeoutMs);
        else if (reply->error() == QNetworkReply::OperationCanceledError)
            cause = QStringLiteral("nothing received for %1 ms").arg(m_config.idleTimeoutMs);
        else
            cause = reply->errorString();
        qWarning("Update check: %s cannot be fetched: %s", qUtf8Printable(m_url.toString()),
                 qUtf8Printable(cause));
    }
    delete reply;
    return ok;
}

// Returns true with an empty url when there is no update; false means the reply was unusable.
bool _CheckUpdateThd::parseReply(const QByteArray& reply, QString* url) {
    QTemporaryFile file;
    // QSettings reads by file name, so the bytes must have left the buffer first.
    if (!file.open() || file.write(reply) != reply.size() || !file.flush()) {
        qWarning("Update check: cannot write %s: %s", qUtf8Printable(file.fileName()),
                 qUtf8Printable(file.errorString()));
        return false;
    }
    file.close();
    const QSettings ini(file.fileName(), QSettings::IniFormat);
    const QString versionKey = QStringLiteral("win%1Ver").arg(32);
    const QString urlKey = QStringLiteral("win%1Url").arg(32);
    if (!ini.contains(versionKey) || !ini.contains(urlKey))
        return false;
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
        url->clear();
    }
    return true;
}
