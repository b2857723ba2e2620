// CSendManager: the first step of sending cloud-drive documents to contacts:
// asks the service to put the documents into the send-and-receive store. The
// picker that asked listens to the web service's signal_response_sendonlinefile
// itself and passes the returned records on.
//
// Process-wide, moved to a thread of its own that runs no work; its requests
// are made on the caller's thread (the GUI thread). It holds no state.
#pragma once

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

private:
    CSendManager() = default;
};
