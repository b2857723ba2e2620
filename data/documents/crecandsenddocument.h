// CRecAndSendDocument: the model of the documents the user sent and received,
// and the two yes/no questions the document pages ask the service about a
// selection before they act on it.
//
// Sent and received entries: the file assistant's lists store the entries
// they show here (top level by entry id, entries inside a folder by folder
// and entry id), and the permission rules and the save dialog look them up.
// Saving such documents into a folder of the user's own drive is request 177;
// the sent and received pages handle its reply.
//
// The questions: whether a selection holds documents of other people
// (checkContainsOther, before a delete or a move) and whether the user holds
// an authority over it (checkCopyFiles, before a download, copy, share or
// send). Each carries the asker's operation ("ywid") and page number
// ("pagetype") to the service and back; every answer goes to every listener,
// and a page acts only on its own page number. A failed or unanswered
// question is never an answer: it arrives as signal_checkrefused with the
// text to show, and the asking page does not go on.
//
// Threads: made and asked on the GUI thread; the web service's replies reach
// it queued on that thread. The entry maps are guarded by a mutex and read
// only through copying accessors.
#pragma once

#include <core/records/messagerecords.h>
#include <data/documents/cdocumentbase.h>

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QVariant>

class CRecAndSendDocument : public CDocumentBase
{
    Q_OBJECT
public:
    static CRecAndSendDocument *instance();

    // Sent or received documents saved into a folder of the drive: the body
    // {"ids", "parentId"}, ids as decimal texts.
    void saveToMyDocument(const QList<qint64> &ids, qint64 parentId);

    // The contains-other question for `ids` (sent unchanged, also empty).
    void checkContainsOther(const QList<qint64> &ids, int ywid, int pagetype);
    // The authority question for `ids` (the body, as decimal texts; also
    // empty); auType travels as decimal text.
    void checkCopyFiles(const QList<qint64> &ids, int ywid, int auType, int pagetype);

    // The entries a sent or received list shows: the top level replaces the
    // top-level entries, a folder's list replaces that folder's entries.
    void storeTopLevel(const QList<ReceivedFileRecord> &entries);
    void storeFolder(qint64 folderId, const QList<ReceivedFileRecord> &entries);
    // With folderId 0 the top-level entry `entryId`, else that entry inside
    // the folder; a copy, false when absent.
    bool findTitle(qint64 folderOrEntryId, qint64 entryId, ReceivedFileRecord &out) const;
    bool findRecord(qint64 id, qint64 secondId, ReceivedFileRecord &out) const
    {
        return findTitle(id, secondId, out);
    }

    // Empties the entry maps (tests).
    void resetForTesting();

signals:
    void signal_response_recivedDocument();
    // The service's answer to a question (true: go on).
    void signal_response_checkcontainsother(int ywid, int pagetype, bool answer);
    void signal_response_checkcopyfiles(int ywid, int pagetype, bool answer);
    // A question failed or got no answer; `message` is for the user.
    void signal_checkrefused(int ywid, int pagetype, const QString &message);

private slots:
    void onCheckContainsOther(const QVariant &tag, const QVariantMap &reply);
    void onCheckCopyFiles(const QVariant &tag, const QVariantMap &reply);
    void onRequestFailed(int type, const QVariant &tag, int code);

private:
    CRecAndSendDocument();

    mutable QMutex m_lock;
    QHash<qint64, ReceivedFileRecord> m_topLevel;
    QHash<QPair<qint64, qint64>, ReceivedFileRecord> m_inFolders;
};
