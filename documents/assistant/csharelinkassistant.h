// CShareLinkAssistant: the controller behind the share-link list of the file
// assistant. It asks the share centre for the links page by page, has the
// list rebuilt when a page or a password answer is cached, and carries out
// the list's buttons: downloading what the selected links share (one
// download, packed when there are several documents) and cancelling links.
// A click on a link's name opens its page (an http(s) address under the
// configured web address only) or previews its document. GUI thread only.
#pragma once

#include <documents/cassistantbase.h>

#include <QPointer>

class CShareLinkExplorerWidget;

class CShareLinkAssistant : public CAssistantBase
{
    Q_OBJECT
public:
    static constexpr int kDownloadOperation = 0;
    static constexpr int kCancelOperation = 18;

    explicit CShareLinkAssistant(QObject *parent = nullptr);

    void goToRoot() override { }

    void setListWidget(CShareLinkExplorerWidget *list, QObject *unused = nullptr);
    // Shows the root of the list and asks for the first page; `category`
    // is the host's (4 for share links) and changes nothing.
    void reload(int category);

    // The address of a link's page when it is an http(s) address under the
    // configured web address; empty otherwise.
    static QString linkPageAddress(const QString &url);

public slots:
    void onBtnClicked(int operation);
    void onReachedBottom();
    void onResponseGetShareLinkList();
    void onResponseGetShareDoc(qint64 id);
    void onResponseUpdateShareLink(qint64 id);
    void onResponseUpdateShareLinkRefused(qint64 id);
    void onFilenameClicked(qint64 id);
    void onFilenameDbClicked(qint64 id);

private:
    void downloadSelected();

    QPointer<CShareLinkExplorerWidget> m_list;
    qint64 m_shareId = 0;
};
