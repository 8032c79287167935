/*
 * Fetches one web address and blocks the caller until the reply ends. httpGet makes a plain call
 * out of Qt's asynchronous reply by running a local event loop, while a size check, a deadline
 * timer and a poll of the stop flag can each abort the reply. An abort also finishes the reply,
 * which quits the loop, and the flags set beside it let the cause be named afterwards.
 */
#include "appcore/HttpGet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

// How often a fetch looks at its stop flag.
constexpr int kStopCheckMs = 20;

} // namespace

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QUrl serviceUrl(const QString& base, const char* path) {
    QString root = base.trimmed();
    // A base of "a//" with the path "/b" gives "a/b"; a base of slashes alone ends up empty.
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    if (root.isEmpty())
        return {};
    return QUrl(root + QLatin1String(path), QUrl::StrictMode);
}

bool httpGet(const QUrl& url, const HttpLimits& limits, const std::atomic<bool>& stopping,
             QByteArray& body, QString* error) {
    if (!isWebAddress(url)) {
        if (error)
            *error = QStringLiteral("not an http or https address");
        return false;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(limits.idleTimeoutMs);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop,
                     [&](qint64 received, qint64 total) {
                         // total is -1 while the length is unknown, so the bytes received have to
                         // be checked as well.
                         if (received > limits.maxBodyBytes || total > limits.maxBodyBytes) {
                             tooLarge = true;
                             reply->abort();
                         }
                     });
    bool late = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        late = true;
        reply->abort();
    });
    deadline.start(limits.fetchTimeoutMs);
    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, reply, [&] {
        if (stopping.load())
            reply->abort();
    });
    stopCheck.start(kStopCheckMs);
    // quit has no effect on a loop that is not running yet, so after an early finish exec would
    // have nothing left to end it.
    if (!reply->isFinished())
        loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Any abort shows up as OperationCanceledError. Size, stop flag and deadline are therefore
    // ruled out first below, and only then does a cancelled reply mean the idle timeout.
    const bool ok = !tooLarge && !late && reply->error() == QNetworkReply::NoError && status == 200;
    if (ok)
        body = reply->readAll();
    else if (!error || stopping.load())
        ;
    else if (tooLarge)
        *error = QStringLiteral("more than %1 bytes").arg(limits.maxBodyBytes);
    else if (late)
        *error = QStringLiteral("not complete within %1 ms").arg(limits.fetchTimeoutMs);
    else if (reply->error() == QNetworkReply::OperationCanceledError)
        *error = QStringLiteral("nothing received for %1 ms").arg(limits.idleTimeoutMs);
    else if (reply->error() != QNetworkReply::NoError)
        *error = reply->errorString();
    else
        *error = QStringLiteral("HTTP status %1").arg(status);
    delete reply;
    return ok;
}
