// CShareCenter: the user's share links. Creates links, lists them page by
// page, lists the documents of a link and of the folders inside it, switches
// a link's password on or off and cancels links; keeps what it loaded in two
// caches that the share-link pages and the permission rules read.
//
// A cancelled link stays in the cache until the service confirms the cancel;
// on a refusal, or when the cancel got no answer at all, it stays, and the
// pages are told either way.
//
// Threads: the centre lives on a thread of its own, where the replies arrive.
// Requests, paging and readers are called on the GUI thread. m_lock guards
// the link cache, the link total, the shared-document cache and the pending
// cancels; readers copy out under it.
#pragma once

#include <core/records/documentrecords.h>
#include <data/documents/documentrequests.h>

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QVariant>
#include <QVariantMap>

class CShareCenter : public QObject
{
    Q_OBJECT
public:
    // The process-wide centre with its thread, made on first use (GUI
    // thread); it joins the process-wide objects.
    static CShareCenter *instance();

    void createShareLink(const ShareLinkRequest &request);
    void getShareLinkListByRange(int start, int pageSize);
    void getShareDocByRange(qint64 arcId, int start, int pageSize);
    void getShareLinkFilesByRange(qint64 shareId, int start, int pageSize);
    void updateShareLinkState(qint64 shareId, bool isPas);
    void cancelShareList(const QList<qint64> &ids);

    void getShareLinkList();
    void loadMoreShareLinks();
    void loadMoreShareLinkFiles(qint64 shareId);
    void loadMoreShareDocs(qint64 arcId);
    bool hasMoreShareLinks() const;
    bool hasMoreShareLinkFiles(qint64 shareId) const;
    bool hasMoreShareDocs(qint64 arcId) const;

    bool findShareLink(qint64 id, ShareLinkNode &out) const;
    bool findShareDoc(qint64 id, DocumentNode &out) const;
    QMap<qint64, ShareLinkNode> shareLinks() const;
    bool childrenOf(qint64 id, QList<DocumentNode> &out) const;
    // True while a cancel of the link waits for the service's answer.
    bool isCancelPending(qint64 id) const;

public slots:
    void onResponseCreateShareLink(const QVariant &tag, const QVariantMap &data);
    void onResponseGetShareLinkList(const QVariant &tag, const QVariantMap &data);
    void onResponseGetShareDocByRange(const QVariant &tag, const QVariantMap &data);
    void onResponseGetShareLinkFilesDocByRange(const QVariant &tag, const QVariantMap &data);
    void onResponseDeleteShareLink(const QVariant &tag, const QVariantMap &data);
    void onResponseUpdateShareLink(const QVariant &tag, const QVariantMap &data);

signals:
    // A request of this manager got no answer (network failure, time-out):
    // its kind, the caller's tag and the network error code.
    void signal_request_failed(int type, const QVariant &tag, int code);
    // A request was answered, but refused (the service's text) or in a form
    // that is not the answer (no text): its kind and the caller's tag.
    void signal_request_refused(int type, const QVariant &tag, const QString &message);
    void signal_response_getsharelinklist();
    void signal_response_getsharedoc(qint64 id);
    void signal_response_createsharelink(qint64 id);
    void signal_response_updatesharelink(qint64 id);
    void signal_response_createsharelinkErr(const QString &message);
    // A cancel was answered: the links are gone (ok) or still there (refused).
    void signal_response_cancelsharelist(const QList<qint64> &ids, bool ok);
    // Every answer to createShareLink, with the request's own map as `tag`,
    // so that a dialog takes only the answer to its own request: the new
    // link's id, or not ok with the service's text (empty when the answer
    // held no link).
    void signal_response_createsharelinkAnswered(
        const QVariant &tag, bool ok, qint64 id, const QString &message);
    // The service refused to switch the link's password; the cache keeps the old state.
    void signal_response_updatesharelinkRefused(qint64 id);

private:
    CShareCenter() = default;
    void init();
    void clearCaches();

    mutable QMutex m_lock;
    QMap<qint64, ShareLinkNode> m_links;
    qint64 m_linkTotal = 0;
    QMap<qint64, DocumentNode> m_docs;
    QMap<qint64, int> m_pendingCancels; // link id -> cancels waiting for an answer
};
