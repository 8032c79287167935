#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>

class QUrl;

// The bounds of one fetch from the update service.
struct HttpLimits {
    int idleTimeoutMs = 30000;   // nothing received for this long ends the fetch
    int fetchTimeoutMs = 600000; // the whole fetch
    qint64 maxBodyBytes = qint64(64) << 20;
};

// Whether url is a valid http or https address with a host.
bool isWebAddress(const QUrl& url);

// The address of path (starting with a slash) on the service at base, a root address with
// or without trailing slashes; an empty address when base is blank or only slashes.
QUrl serviceUrl(const QString& base, const char* path);

// GETs url with a network manager of its own, running an event loop on the calling thread until
// the reply ends. True with body on an HTTP 200 reply within the limits. Otherwise false, with
// *error (when given) naming the cause: not an http or https address, too large, too slow,
// idle, a network error or another status. stopping, polled every few milliseconds, aborts the
// fetch; *error is then left empty.
bool httpGet(const QUrl& url, const HttpLimits& limits, const std::atomic<bool>& stopping,
             QByteArray& body, QString* error = nullptr);
