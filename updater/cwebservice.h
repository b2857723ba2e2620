// The updater's HTTP client: the version query and the package download, on
// one QNetworkAccessManager of the GUI thread.
//
// Every outcome is reported through a signal, success or failure; a failure
// (time-out, network or TLS error, HTTP error status, a location that is not
// http or https) is an empty map and is the last report of its request. The
// version query is answered once, decoded as JSON, when it has finished. A
// download reports each chunk ("data"), its progress and an end marker
// ("data" with the last bytes, "Finished": true). The download asks for the
// bytes unencoded, so what is written is exactly what the server holds.
//
// Time limit: a version query must end within the limit; a download fails
// when no data arrives for that long, but one that keeps flowing is never cut
// off. The limit is 30 s; tests shorten it.
//
// Process-wide, created on first use and never deleted; GUI thread only.
// Receivers are connected directly and run inside the emitting slot.
#pragma once

#include <QHash>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QVariant>

class QNetworkAccessManager;
class QTimer;

namespace updater {

class CWebService : public QObject
{
    Q_OBJECT
public:
    enum RequestType { Download = 0, VersionQuery = 1 };

    static CWebService *instance();

    // Sends one request. Type 0 is a GET of `url` with fixed headers (the
    // caller's headers are not sent); any other type a POST with an empty body,
    // the JSON content type and each header percent-encoded. `params` travels
    // with the request and is never sent.
    void callService(
        int type, const QString &url, const QVariant &params, const QMap<QString, QString> &headers);

    // Ends every download in flight; each reports its failure (an empty map)
    // as any failed download does.
    void abortDownloads();

    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

signals:
    void signal_response_getpackageversion(const QVariantMap &reply);
    void signal_response_downloaddocment(const QVariantMap &reply);
    void signal_response_downloadprogress(qint64 received, qint64 total);

private slots:
    void slotReadyRead();
    void slotFinished();
    void slotUpdateDataReadProgress(qint64 received, qint64 total);
    void slotError(QNetworkReply::NetworkError code);
    void slotSslErrors(const QList<QSslError> &errors);
    void onTimeOut();

private:
    CWebService();

    void setRequestHeaders(QNetworkRequest &request, const QMap<QString, QString> &headers) const;
    void watchReply(QNetworkReply *reply);
    void restartWatch(QNetworkReply *reply);
    void removeReplyTimer(QNetworkReply *reply);
    // Reports the failure of a request and drops its reply: nothing further
    // is reported for it.
    void failReply(QNetworkReply *reply);
    void emitResponse(int type, const QVariantMap &reply);

    QNetworkAccessManager *m_manager = nullptr;
    QHash<QTimer *, QNetworkReply *> m_timers;
    int m_timeoutMs = 30000;
};

} // namespace updater
