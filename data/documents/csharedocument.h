// CShareDocument: the document kind of shared documents (kind 2 of the
// document hub): the first level of the documents the user shared and of
// those shared with the user, sharing documents with people and cancelling
// shares.
//
// Stateless beyond the base; any thread (see CDocumentBase).
#pragma once

#include <data/documents/cdocumentbase.h>

class CShareDocument : public CDocumentBase
{
    Q_OBJECT
public:
    static constexpr int kKind = 2;
    static constexpr qint64 kRootId = -13;

    CShareDocument();

    // which 0: the user's own shares; any other value: shares with the user.
    void requestShareFirstLevel(int which) override;
    void shareDocuments(const SendDocumentsRequest &request) override;
    void cancelShare(const QList<qint64> &shareIds) override;
};
