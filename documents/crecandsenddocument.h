// CRecAndSendDocument: the model of the documents the user sent and
// received. For now it saves sent or received documents into a folder of
// the user's own documents (request 177); the sent and received pages
// handle its reply. Callable from the GUI thread.
#pragma once

#include <QObject>
#include <QVariant>

class CRecAndSendDocument : public QObject
{
    Q_OBJECT
public:
    static CRecAndSendDocument *instance();

    // {"ids": the documents, "parentId": the target folder}.
    void saveToMyDocument(const QVariant &params);

signals:
    void signal_response_recivedDocument();

private:
    CRecAndSendDocument() = default;
};
