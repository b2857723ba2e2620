// CYunpanPageWidget: the main window's cloud-drive page "我的云盘" (page 5):
// one folder of the user's own documents at a time under the path bar, the
// tool row (recycle bin, refresh, new, upload), and every file operation of
// the list's bar and the rows' hover buttons, mostly by opening the dialog
// that owns it. Lists page in 30 at a time as the list is scrolled to its
// bottom.
//
// Documents and folders are never opened inside a signal handler: the
// handler records the one id to open and the page opens it at its next
// paint. Every activation after the first returns to the root folder.
// GUI thread only; the hub's answers arrive queued and its caches are read
// through its copying accessors.
#pragma once

#include <apps/stackpages/idocpagebase.h>

#include <app/mainpages/imainpage.h>

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace Ui {
class CYunpanPageWidget;
}
class CCreateFileWidget;
class CDirNavigateWidget;
class CMyDocExplorerWidget;

class CYunpanPageWidget : public QWidget, public IDocPageBase, public IMainPage
{
    Q_OBJECT
public:
    explicit CYunpanPageWidget(QWidget *parent = nullptr);
    ~CYunpanPageWidget() override;

    void navigate(NavigateParam &param) override;
    void setMode(qint64 folderId) override;
    void activate(int argument) override;
    void loadDocuments(qint64 documentId) override;

    void refresh();
    void openDocument(qint64 id, bool reload);
    qint64 currentFolderId() const { return m_currentFolderId; }
    bool isActivated() const { return m_activated; }
    CMyDocExplorerWidget *explorer() const;
    CDirNavigateWidget *pathBar() const;

private slots:
    void onBtnClicked(int operation);
    void onHoverBtnClicked(int operation, qlonglong id);
    void onResponseGetDocument(qlonglong folderId);
    void onResponseDeleteDocment(qlonglong folderId);
    void onFileDbClicked(qlonglong id);
    void onTreeFloderClicked(qlonglong id);
    void onDirPathClicked(qlonglong id);
    void onBtnUlClicked();
    void onBtnCreateFolderClicked();
    void onBtnRefreshClicked();
    void onBtnRecycleBinClicked();
    void onWarnSelectOk(const QList<qint64> &ids);
    void onRenameFinished(const QVariant &map);
    void onReachedBottom();
    void onResponseSendToFriend();
    void onResponseMoveMyDocument(qlonglong folderId, bool ok);
    void onResponseCopyTo(const QVariant &tag, const QVariant &data);
    void onCombineWidgetClose();
    void onResponseGetFolderPath(qlonglong id);
    void onRetry();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QList<qint64> checkedIds(QPoint *top = nullptr) const;
    void scheduleOpen(qint64 id);
    void download(const QList<qint64> &ids, const QPoint &from);
    void confirmDelete(const QString &title, const QList<qint64> &ids);
    void openShareLinks(const QList<qint64> &ids);
    void onRequestEnded(int type, const QVariant &tag, const QString &message);

    std::unique_ptr<Ui::CYunpanPageWidget> ui;
    bool m_activated = false;
    qint64 m_pendingOpenId = -1;
    bool m_openPending = false;
    // Where the page that failed to load started (0: the first page).
    int m_failedStart = 0;
    QPointer<CCreateFileWidget> m_createPopup;
};
