// CSendManager: the first step of sending cloud-drive documents to contacts:
// asks the service to put the documents into the send-and-receive store and
// hands the stored records back (signal_documentsSent) to the picker that
// asked, which passes them on.
//
// Process-wide, moved to a thread of its own, where the answers are read and
// from where the signals are emitted (receivers on the GUI thread get them
// queued); its requests are made on the caller's thread (the GUI thread). It
// holds no state.
#pragma once

#include <core/records/documentrecords.h>

#include <QList>
#include <QObject>
#include <QVariant>

class CSendManager : public QObject
{
    Q_OBJECT
public:
    static CSendManager *instance();

    // Nothing for an empty list. The tag comes back with the reply, so that
    // the picker that sent takes only its own.
    // The ids go as the JSON body, decimal texts.
    void sendDocuments(const QList<qint64> &ids, const QVariant &tag = 0);

signals:
    // The answer to sendDocuments, with the tag it was sent with: ok false
    // for a refusal (with the service's text, empty when it gave none) or an
    // answer without its list; the stored records otherwise.
    void signal_documentsSent(
        const QString &tag, bool ok, const QList<DocumentRecord> &records, const QString &message);
    // sendDocuments got no answer at all.
    void signal_sendLost(const QString &tag);

private:
    CSendManager() = default;
};
